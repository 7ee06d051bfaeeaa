// End-to-end runs of the conceptual analysis: candidate trees, the
// predicate listings, post-processing, disambiguation, feedback and the
// sequence key, each compared byte for byte with what the program prints.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/harness.h"

namespace quenlix_test {
namespace {

// "dog and cat" with TARGETPOS NP has three candidate trees: the whole
// phrase, then DOG and CAT (equal spans, lattice order). The dog's word
// script registers two senses, the cat's one; the conjunction has no script,
// so the whole phrase yields nothing.
void WriteFixture(const Workdir& dir) {
  dir.Write("streams.txt", "dog:x:NOUN\ncat:x:NOUN\nand:x:CONJ\n");
  dir.Write("SyntaxTransform.txt",
            "NP: [NOUN] -> NP\nNP: [NP] [CONJ] [NP] -> NP\n");
  dir.Write("Conceptual Analysis/DOG.js",
            "curNode.addInitializer(\"PP[CLASS:DOG]\");\n"
            "curNode.addInitializer(\"PP[CLASS:ANIMAL]\");\n");
  dir.Write("Conceptual Analysis/CAT.js",
            "curNode.addInitializer(\"PP[CLASS:CAT]\");\n");
  // The first run builds the dictionary and prints its report.
  ASSERT_EQ(0, dir.Run().status);
}

// Runs one test case "T9" on "dog and cat" with `settings` (KEY = value
// lines) and returns what it printed after its header, without "Done.".
std::string Analyse(const Workdir& dir, const std::string& settings,
                    const std::string& id = "T9") {
  dir.Write("TestCases/SimpleTestCases.txt",
            "TARGETPOS = NP\n" + settings + "{\nID = " + id +
                "\nCONTENT = dog and cat\n}\n");
  RunResult r = dir.Run();
  EXPECT_EQ(0, r.status) << r.out;
  EXPECT_EQ(r.out, dir.Read("QuenlixOutput.txt"));
  const std::string header = "\nEvaluating: \"dog and cat\" (ID:" + id + ")\n";
  const std::string done = "\nDone.\n";
  if (r.out.compare(0, header.size(), header) != 0 ||
      r.out.size() < done.size() ||
      r.out.compare(r.out.size() - done.size(), done.size(), done) != 0) {
    ADD_FAILURE() << r.out;
    return r.out;
  }
  return r.out.substr(header.size(),
                      r.out.size() - header.size() - done.size());
}

const char kTree1[] =
    "T9:1. {NP: {NP: DOG[NOUN] } AND[CONJ] {NP: CAT[NOUN] } } \n";
const char kTree2[] = "T9:2. {NP: DOG[NOUN] } \n";
const char kTree3[] = "T9:3. {NP: CAT[NOUN] } \n";

const char kDogList[] =
    "\nPP[CLASS:DOG]\n"
    "\nPP[CLASS:ANIMAL]\n"
    "\nAND[VALUE1:PP[CLASS:ANIMAL]\n    VALUE2:PP[CLASS:DOG]]\n"
    "\n";
const char kCatList[] = "\nPP[CLASS:CAT]\n\n";

// With EXPLAIN each listing is followed by where the roles of its
// predicates came from: the script line and the node it ran for (the word
// script of DOG runs first for the phrase DOG of the first tree); the
// junction of two senses without a Hooks script is the AND fallback's, and
// a Hooks script's junction is placed at its function.
TEST(AnalysisRunTest, ExplanationOfRoles) {
  Workdir dir;
  WriteFixture(dir);
  const std::string settings =
      "OUTPUTPREDICATES = TRUE\nEXPLAIN = TRUE\nMAXCONCEPTUALANALYSIS = 2\n"
      "POSTPROCESSING = Keep\n";
  dir.Write("Conceptual Analysis/Post-processing/Keep.js",
            "// keeps what it gets\ncurPredicate.setRoleFillerPair('SEEN', "
            "'YES');\n");
  const std::string junction =
      "  VALUE1: the junction's AND (no usable Hooks script) for the junction "
      "of NP \"DOG\" (rule NP)\n"
      "  VALUE1.CLASS: Conceptual Analysis/DOG.js:2 for NP \"DOG\" (rule NP)\n"
      "  VALUE2: the junction's AND (no usable Hooks script) for the junction "
      "of NP \"DOG\" (rule NP)\n"
      "  VALUE2.CLASS: Conceptual Analysis/DOG.js:1 for NP \"DOG\" (rule NP)\n";
  const std::string dog_and =
      "Where the roles of predicate 1 came from:\n"
      "  CLASS: Conceptual Analysis/DOG.js:1 for NP \"DOG\" (rule NP)\n"
      "\n"
      "Where the roles of predicate 2 came from:\n"
      "  CLASS: Conceptual Analysis/DOG.js:2 for NP \"DOG\" (rule NP)\n"
      "\n"
      "Where the roles of predicate 3 came from:\n" +
      junction + "\n";
  const std::string kept =
      "3 valid predicates following post-processing:\n"
      "\nPP[CLASS:DOG\n   SEEN:YES]\n"
      "\nPP[CLASS:ANIMAL\n   SEEN:YES]\n"
      "\nAND[SEEN:YES\n    VALUE1:PP[CLASS:ANIMAL]\n"
      "    VALUE2:PP[CLASS:DOG]]\n\n"
      "Where the roles of predicate 1 came from:\n"
      "  CLASS: Conceptual Analysis/DOG.js:1 for NP \"DOG\" (rule NP)\n"
      "  SEEN: Conceptual Analysis/Post-processing/Keep.js:2 for NP \"DOG\" "
      "(rule NP)\n"
      "\n"
      "Where the roles of predicate 2 came from:\n"
      "  CLASS: Conceptual Analysis/DOG.js:2 for NP \"DOG\" (rule NP)\n"
      "  SEEN: Conceptual Analysis/Post-processing/Keep.js:2 for NP \"DOG\" "
      "(rule NP)\n"
      "\n"
      "Where the roles of predicate 3 came from:\n"
      "  SEEN: Conceptual Analysis/Post-processing/Keep.js:2 for NP \"DOG\" "
      "(rule NP)\n" +
      junction + "\n";
  EXPECT_EQ(kDogList + dog_and + kept, Analyse(dir, settings));

  dir.Write("Conceptual Analysis/Functions/Hooks.js",
            "// either sense\n\nfunction entityJunction(current, previous) {\n"
            "  return 'OR[VALUE1:' + previous + '/VALUE2:' + current + ']';\n"
            "}\n");
  const std::string out = Analyse(dir, settings);
  EXPECT_NE(std::string::npos,
            out.find("  VALUE1: Conceptual Analysis/Functions/Hooks.js:3 for "
                     "the junction of NP \"DOG\" (rule NP)\n"
                     "  VALUE1.CLASS: Conceptual Analysis/DOG.js:1 for NP "
                     "\"DOG\" (rule NP)\n"))
      << out;
}

// The question the authors ask first: which script line set ACTOR, OBJECT
// and TO of "Mary gave John a book."?
TEST(AnalysisRunTest, ExplanationOfTheBasicExample) {
  Workdir dir;
  dir.CopyFrom("examples/basic");
  dir.Write("TestCases/SimpleTestCases.txt",
            "OUTPUTPREDICATES = TRUE\nPOSTPROCESSING = Complete\n"
            "DISAMBIGUATION = First\nEXPLAIN = TRUE\n"
            "{\nID = gave\nCONTENT = Mary gave John a book.\n}\n");
  const RunResult r = dir.Run();
  EXPECT_EQ(r.out, dir.Read("QuenlixOutput.txt"));
  const std::string explanation =
      "1 valid predicate following post-processing:\n"
      "\nATRANS[ACTOR:PP[NAME:MARY]\n       OBJECT:PP[CLASS:BOOK\n"
      "                 REF:INDEF]\n       TIME:PAST\n"
      "       TO:PP[NAME:JOHN]]\n\n"
      "Where the roles of predicate 1 came from:\n"
      "  ACTOR: Conceptual Analysis/GAVE.js:10 for VERB \"GAVE\"\n"
      "  ACTOR.NAME: Conceptual Analysis/POS scripts/NAME.js:2 for NAME "
      "\"MARY\"\n"
      "  OBJECT: Conceptual Analysis/GAVE.js:10 for VERB \"GAVE\"\n"
      "  OBJECT.CLASS: Conceptual Analysis/BOOK.js:2 for NOUN \"BOOK\"\n"
      "  OBJECT.REF: Conceptual Analysis/A.js:2 for DET \"A\"\n"
      "  TIME: Conceptual Analysis/GAVE.js:10 for VERB \"GAVE\"\n"
      "  TO: Conceptual Analysis/GAVE.js:10 for VERB \"GAVE\"\n"
      "  TO.NAME: Conceptual Analysis/POS scripts/NAME.js:2 for NAME "
      "\"JOHN\"\n\n";
  EXPECT_NE(std::string::npos, r.out.find(explanation)) << r.out;
}

TEST(AnalysisRunTest, SequenceLimits) {
  Workdir dir;
  WriteFixture(dir);
  // Without a disambiguation script the first predicate ends the analysis,
  // so the limits are seen with the scripts that give predicates removed.
  dir.Remove("Conceptual Analysis/DOG.js");
  dir.Remove("Conceptual Analysis/CAT.js");
  const std::string all = std::string("\n") + kTree1 + kTree2 + kTree3;
  struct Case {
    std::string settings;
    std::string expected;
  } cases[] = {
      {"", all},
      {"OUTPUTTRANSFORMLINE = TRUE\nMAXCONCEPTUALANALYSIS = 1\n",
       std::string("\n") + kTree1 + "\n[NP & \"DOG AND CAT\"]: NP\n" +
           "[NP & \"DOG\"]: NP\n[NOUN & \"DOG\"]: \n[CONJ & \"AND\"]: \n" +
           "[NP & \"CAT\"]: NP\n[NOUN & \"CAT\"]: \n\n"},
      {"MAXSYNTAXPERMUTATIONS = 2\n", std::string("\n") + kTree1 + kTree2},
      {"MAXSYNTAXPERMUTATIONS = -1\n", all},
      // 0 still analyses the first sequence: the limit is checked after it.
      {"MAXSYNTAXPERMUTATIONS = 0\n", std::string("\n") + kTree1},
      {"MAXCONCEPTUALANALYSIS = 0\n", ""},
      // A TARGETPOS that makes no usable pattern gives no candidates.
      {"TARGETPOS = &\n", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected,
              Analyse(dir, "OUTPUTSYNTAXPERMUTATIONS = TRUE\n" + c.settings))
        << c.settings;
  }
}

TEST(AnalysisRunTest, PredicateListingsAndPostProcessing) {
  Workdir dir;
  WriteFixture(dir);
  dir.Write("Conceptual Analysis/Post-processing/Reject.js",
            "curPredicate.abort();\n");
  dir.Write(
      "Conceptual Analysis/Post-processing/Dogs.js",
      "if (curPredicate.desc.indexOf(\"DOG\") < 0) curPredicate.abort();\n");
  dir.Write(
      "Conceptual Analysis/Post-processing/Animal.js",
      "if (curPredicate.desc != \"PP[CLASS:ANIMAL]\") curPredicate.abort();\n");
  struct Case {
    std::string settings;
    std::string expected;
  } cases[] = {
      // No post-processing: the list, then the same list as the valid ones;
      // the first predicate then ends the analysis.
      {"", std::string(kDogList) +
               "3 valid predicates following "
               "post-processing:\n" +
               kDogList},
      {"POSTPROCESSING = Dogs\n",
       std::string(kDogList) +
           "2 valid predicates following post-processing:\n"
           "\nPP[CLASS:DOG]\n"
           "\nAND[VALUE1:PP[CLASS:ANIMAL]\n    VALUE2:PP[CLASS:DOG]]\n\n"},
      // Scripts apply in order; the second sees what the first kept.
      {"POSTPROCESSING = Dogs\nPOSTPROCESSING = Animal\n",
       std::string(kDogList) + "Post-processing rejected all predicates.\n\n" +
           kCatList + "Post-processing rejected all predicates.\n\n"},
      {"POSTPROCESSING = Animal\n",
       std::string(kDogList) + "1 valid predicate following post-processing:\n"
                               "\nPP[CLASS:ANIMAL]\n\n"},
      // A missing post-processing script drops every predicate.
      {"POSTPROCESSING = Missing\n",
       std::string(kDogList) + "Post-processing rejected all predicates.\n\n" +
           kCatList + "Post-processing rejected all predicates.\n\n"},
      {"POSTPROCESSING = Reject\nOUTPUTPREDICATES = FALSE\n", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected,
              Analyse(dir, "OUTPUTPREDICATES = TRUE\n" + c.settings))
        << c.settings;
  }
}

TEST(AnalysisRunTest, DisambiguationAndFeedback) {
  Workdir dir;
  WriteFixture(dir);
  dir.Write("Conceptual Analysis/Disambiguation/Stop.js",
            "setResultPredicate(curPredicate);\ncurPredicate.abort();\n");
  dir.Write("Conceptual Analysis/Disambiguation/Last.js",
            "setResultPredicate(curPredicate);\n");
  dir.Write("Feedback/Report.js",
            "var r = getResultPredicate();\n"
            "print(r ? \"Result: \" + r.desc + \"\\n\" : \"No result\\n\");\n");
  struct Case {
    std::string settings;
    std::string expected;
  } cases[] = {
      // Aborting on the first predicate stops there.
      {"DISAMBIGUATION = Stop\n",
       "\n" + std::string(kTree1) + kTree2 + "Result: PP[CLASS:DOG]\n"},
      // A script that accepts every predicate lets the analysis go on to the
      // next tree; the last predicate offered is the last result set.
      {"DISAMBIGUATION = Last\n", "\n" + std::string(kTree1) + kTree2 + kTree3 +
                                      "Result: PP[CLASS:CAT]\n"},
      // A missing script also goes on with every tree.
      {"DISAMBIGUATION = Missing\n",
       "\n" + std::string(kTree1) + kTree2 + kTree3 + "No result\n"},
      // Without a disambiguation setting the first predicate is chosen.
      {"", "\n" + std::string(kTree1) + kTree2 + "No result\n"},
      // The feedback script runs when no tree is analysed.
      {"MAXCONCEPTUALANALYSIS = 0\n", "No result\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        c.expected,
        Analyse(dir, "OUTPUTSYNTAXPERMUTATIONS = TRUE\nFEEDBACK = Report\n" +
                         c.settings))
        << c.settings;
  }
}

TEST(AnalysisRunTest, FailureReasonsForOneSequence) {
  Workdir dir;
  WriteFixture(dir);
  const std::string failures =
      "FAILURE REASON (potential): The node 'AND' aborted (or did not "
      "populate curPredicate) when called with predicate PP[CLASS:DOG].\n"
      "FAILURE REASON (potential): The node 'AND' aborted (or did not "
      "populate curPredicate) when called with predicate PP[CLASS:CAT].\n";
  EXPECT_EQ(
      std::string("\n") + kTree1 + failures + kTree2,
      Analyse(dir, "OUTPUTSYNTAXPERMUTATIONS = TRUE\nFAILUREREASON = T9:1\n"));
  EXPECT_EQ(
      std::string("\n") + kTree1 + kTree2,
      Analyse(dir, "OUTPUTSYNTAXPERMUTATIONS = TRUE\nFAILUREREASON = T9:2\n"));
}

TEST(AnalysisRunTest, SequenceKeyOfAnIdWithQuotes) {
  Workdir dir;
  WriteFixture(dir);
  // Function scripts see curSequence of the run context; a POS script reads
  // its node's predicate through one.
  dir.Write("Conceptual Analysis/Functions/Seq.js",
            "function key() {\n  print(\"[\" + curSequence + \"]\\n\");\n"
            "  return \"PP[SEEN:YES]\";\n}\n");
  dir.Write("Conceptual Analysis/POS scripts/NP.js",
            "curPredicate.setPredicate(\"Seq.key()\");\n");
  EXPECT_EQ("[John's \"test\" \\n:1]\n",
            Analyse(dir, "", "John's \"test\" \\n"));
}

// The sequence line is traced as it runs: the key in single quotes, a quote
// of the ID escaped.
TEST(AnalysisRunTest, ScriptTraceOfASentence) {
  Workdir dir;
  dir.Write("streams.txt", "dog:x:NOUN\n");
  dir.Write("SyntaxTransform.txt", "NP: [NOUN] -> NP\n");
  dir.Write("Conceptual Analysis/DOG.js",
            "curNode.addInitializer(\"PP[CLASS:DOG]\");\n");
  ASSERT_EQ(0, dir.Run().status);
  struct Case {
    const char* id;
    const char* line;
  };
  const Case cases[] = {
      {"T", "curSequence = 'T:1';\n] -> T:1"},
      {"O'Neil", "curSequence = 'O\\'Neil:1';\n] -> O'Neil:1"},
  };
  for (const Case& c : cases) {
    dir.Write("TestCases/SimpleTestCases.txt",
              std::string("TARGETPOS = NP\nJAVASCRIPTTRACE = TRUE\n{\nID = ") +
                  c.id + "\nCONTENT = dog\n}\n");
    RunResult r = dir.Run();
    ASSERT_EQ(0, r.status);
    EXPECT_EQ(r.out, dir.Read("QuenlixOutput.txt"));
    // Two traced runs: the sequence line in the run context, then the word
    // script on the only leaf while the noun phrase is being calculated.
    EXPECT_EQ(
        std::string("\nEvaluating: \"dog\" (ID:") + c.id +
            ")\n"
            "  \ncurPredicate: undefined \ncurNode: undefined\n"
            "[\n\t" +
            c.line +
            ", curPredicate -> undefined\n"
            "\nNODE:[NP & \"DOG\"], NP \nREF:\"Conceptual Analysis/DOG.js\" "
            "\n"
            "curPredicate: UNSET[] \ncurNode: [NOUN & \"DOG\"], \n"
            "[\n\tcurNode.addInitializer(\"PP[CLASS:DOG]\");\n\t\n] -> 0, "
            "curPredicate -> UNSET[]\n"
            "\n\nDone.\n",
        r.out);
  }
}

// A word with a hundred thousand senses: the node keeps every one, and
// their chain of junctions, deeper than a predicate may nest, is the one
// result given up, with a reason for the sequence that asks. The next test
// case is analysed the same way.
TEST(AnalysisRunTest, AHundredThousandInitializers) {
  const int kSenses = 100000;
  Workdir dir;
  dir.Write("streams.txt", "dog:x:NOUN\n");
  dir.Write("SyntaxTransform.txt", "NP: [NOUN] -> NP\n");
  dir.Write("Conceptual Analysis/DOG.js",
            "for (var i = 0; i < " + std::to_string(kSenses) +
                "; ++i)\n"
                "  curNode.addInitializer('PP[CLASS:D' + i + ']');\n");
  ASSERT_EQ(0, dir.Run().status);
  dir.Write("TestCases/SimpleTestCases.txt",
            "TARGETPOS = NP\nOUTPUTPREDICATES = TRUE\nFAILUREREASON = T:1\n"
            "{\nID = T\nCONTENT = dog\n}\n{\nID = U\nCONTENT = dog\n}\n");
  std::string list;
  for (int i = 0; i < kSenses; ++i) {
    list += "\nPP[CLASS:D" + std::to_string(i) + "]\n";
  }
  list += "\n";
  const std::string senses = list + std::to_string(kSenses) +
                             " valid predicates following post-processing:\n" +
                             list;
  RunResult r = dir.Run();
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_TRUE(r.out ==
              "\nEvaluating: \"dog\" (ID:T)\n"
              "FAILURE REASON (potential): The interpretations of DOG joined "
              "at the node DOG nest deeper than 2000 levels.\n" +
                  senses + "\nEvaluating: \"dog\" (ID:U)\n" + senses +
                  "\nDone.\n")
      << r.out.substr(0, 400);
}

}  // namespace
}  // namespace quenlix_test
