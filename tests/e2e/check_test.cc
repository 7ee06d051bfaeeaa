// quenlix-check on working directories with one fault each: the report
// line it prints, byte for byte, and its exit status.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/harness.h"

namespace quenlix_test {
namespace {

// Paths are relative to the working directory. The constants are used to write or remove these
// files, while the expected reports spell the names out as literals, so a renamed file has to be
// changed in both places.
const char kTestCases[] = "TestCases/SimpleTestCases.txt";
const char kGrammar[] = "SyntaxTransform.txt";
const char kSource[] = "streams.txt";

// A small working directory with nothing to report.
void WriteCleanData(const Workdir& dir) {
  // The three words feed one chain: DET and NOUN build the NP of the grammar below, NP and VERB
  // build SENTENCE, the default target. Losing one word therefore sets off reports about rules,
  // test cases and scripts as well. VERB(PRESENT) carries a datum in parentheses and must still
  // count as VERB, or the S rule would be reported as never applying.
  dir.Write(kSource, "the:x:DET\ncat:x:NOUN\nruns:x:VERB(PRESENT)\n");
  // The NP rule has to stand before the S rule, because the bottom-up parser applies rules in file
  // order and the opposite order is reported. The line breaks written as CR LF, the comment line,
  // the comment after a rule and the optional group are all forms the checker must accept
  // silently.
  dir.Write(kGrammar,
            "# a sentence\r\nNP: [DET] [NOUN] -> NP\r\n"
            "S: [NP] [VERB] ([NP]) -> SENTENCE  # optional object\r\n");
  dir.Write(kTestCases,
            "PUNCTUATIONPOS = PUNCT\r\nDETECTPUNCTUATION = .\r\n"
            "# the only test case\r\n{\r\nID = 1\r\n"
            "CONTENT = The cat runs.\r\nOUTPUTTOKENS = TRUE\r\n}\r\n");
  // Every script here needs something that can trigger it, or the checker says it never runs: CAT
  // and THE CAT consist of dictionary words, NP is a part of speech the grammar builds, and S is
  // the name of a rule.
  dir.Write("Conceptual Analysis/CAT.js", "curPredicate;\n");
  dir.Write("Conceptual Analysis/THE CAT.js", "curPredicate;\n");
  dir.Write("Conceptual Analysis/POS scripts/NP.js", "curPredicate;\n");
  dir.Write("Conceptual Analysis/Permutation scripts/S.js", "1;\n");
  // Hooks.js and Common.js form a valid include one level deep. Several rows of ScriptFaults
  // overwrite just one of the two, so a report can appear for the other file too.
  dir.Write("Conceptual Analysis/Functions/Hooks.js",
            "uses(Common.js);\nfunction entityJunction(a, b) { return a; }\n");
  dir.Write("Conceptual Analysis/Functions/Common.js", "var common = 1;\n");
}

// Runs the checker instead of the main program on the directory. No dictionary has to be built
// beforehand, since the checker works from the source text. The result holds the exit status and
// the standard and error output separately.
RunResult Check(const Workdir& dir, const std::string& arguments = "") {
  return dir.RunProgram(QUENLIX_CHECK_BINARY, arguments);
}

// This is the baseline of the table tests: they replace one file of the clean data and expect
// exactly the lines that the replacement causes. When this test fails, their rows can be expected
// to fail with it, so look here first.
TEST(CheckTest, CleanDataGivesOnlyTheSummary) {
  Workdir dir;
  WriteCleanData(dir);
  RunResult r = Check(dir);
  EXPECT_EQ("0 errors, 0 warnings\n", r.out);
  EXPECT_EQ(0, r.status);
}

// The example is also the starting point of the later tests on words without a token, script
// failures and scope isolation, which add their own faults to it.
TEST(CheckTest, BasicExampleRunsClean) {
  Workdir dir;
  dir.CopyFrom("examples/basic");
  RunResult r = Check(dir);
  EXPECT_EQ("0 errors, 0 warnings\n", r.out);
  EXPECT_EQ(0, r.status);
}

TEST(CheckTest, EnglishKitRunsClean) {
  Workdir dir;
  // The skip leaves the test at once, so the checker is not run on a directory for which the kit
  // could not be made.
  if (!MakeEnglishKit(dir)) {
    GTEST_SKIP() << "no WordNet database for the English kit's lexicon";
  }
  RunResult r = Check(dir);
  EXPECT_EQ("0 errors, 0 warnings\n", r.out);
  EXPECT_EQ(0, r.status);
}

TEST(CheckTest, ReadsNothingItWouldWrite) {
  Workdir dir;
  WriteCleanData(dir);
  // The result is dropped on purpose: what counts is which files exist afterwards.
  // QuenlixOutput.txt, for instance, is where the main program leaves a copy of its output, and a
  // check must not create or replace it.
  Check(dir);
  for (const char* written :
       {"POSDictionary", "POSDictionary_flat.txt", "temp.txt",
        "QuenlixOutput.txt", "_article_testcases_streams", "LineNumbers.txt"}) {
    EXPECT_FALSE(dir.Exists(written)) << written;
  }
}

// One row is one change to otherwise clean data. The members are plain pointers that own nothing,
// so the text they point to has to outlive the ExpectReports call that reads the row.
struct Fault {
  const char* file;     // written over the clean data
  // Null and the empty string mean different things: null takes the file away, while an empty
  // string leaves an empty file, which for a script has a report of its own.
  const char* content;  // null removes the file
  const char* report;   // every line printed before the summary
  const char* summary;
};

// A new Workdir is filled for every row, so a file removed or overwritten by one fault does not
// affect the next. The checks are EXPECTs, which lets the remaining rows run after a mismatch, and
// the messages name the row's file and content.
void ExpectReports(const std::vector<Fault>& faults) {
  for (const Fault& fault : faults) {
    Workdir dir;
    WriteCleanData(dir);
    if (fault.content == nullptr) {
      dir.Remove(fault.file);
    } else {
      dir.Write(fault.file, fault.content);
    }
    RunResult r = Check(dir);
    // Report and summary are joined and compared with the whole output, so an additional line, a
    // missing one or a different order fails the row.
    EXPECT_EQ(std::string(fault.report) + fault.summary, r.out)
        << fault.file << " with:\n"
        << (fault.content ? fault.content : "");
    // The expected exit status is derived from the summary: text starting with "0 " means no
    // errors. "0 errors, 6 warnings" gives status 0, while "1 error, 1 warning" gives 1. Warnings
    // alone therefore never make a row expect failure.
    const bool errors = std::string(fault.summary).compare(0, 2, "0 ") != 0;
    EXPECT_EQ(errors ? 1 : 0, r.status) << fault.report;
  }
}

// A count of one is written in the singular and zero in the plural. Rows with other combinations
// spell out their summary themselves.
const char kOneError[] = "1 error, 0 warnings\n";
const char kOneWarning[] = "0 errors, 1 warning\n";

// The content replaces the whole test-case file, so reported line numbers count from the start of
// the row's own text. A fault in a setting is placed at its line, an unclosed block at its opening
// brace, and a repeated ID at the closing brace of the later test case.
TEST(CheckTest, TestCaseFaults) {
  ExpectReports({
      {kTestCases, "{\nID=1\n}\n",
       "TestCases/SimpleTestCases.txt:2: error: not a setting: write KEY = "
       "value, with a blank on each side of \"=\"\n",
       kOneError},
      {kTestCases, "{\nOUTPUTTOKENS = true\n}\n",
       "TestCases/SimpleTestCases.txt:2: error: OUTPUTTOKENS \"true\" reads "
       "as FALSE: a flag is true only for TRUE\n",
       kOneError},
      {kTestCases, "{\nEXPLAIN = yes\n}\n",
       "TestCases/SimpleTestCases.txt:2: error: EXPLAIN \"yes\" reads as "
       "FALSE: a flag is true only for TRUE\n",
       kOneError},
      {kTestCases, "{\nMAXSYNTAXPERMUTATIONS = ten\n}\n",
       "TestCases/SimpleTestCases.txt:2: error: MAXSYNTAXPERMUTATIONS \"ten\" "
       "reads as 0\nTestCases/SimpleTestCases.txt:2: warning: "
       "MAXSYNTAXPERMUTATIONS 0: the Earley parser builds nothing (-1 means no "
       "limit)\n",
       "1 error, 1 warning\n"},
      {kTestCases, "{\nMAXCONCEPTUALANALYSIS = 3x\n}\n",
       "TestCases/SimpleTestCases.txt:2: error: MAXCONCEPTUALANALYSIS \"3x\" "
       "reads as 3\n",
       kOneError},
      {kTestCases, "{\nid = 1\n}\n",
       "TestCases/SimpleTestCases.txt:2: error: unknown key \"id\": keys are "
       "upper case (ID)\n",
       kOneError},
      {kTestCases, "{\nOUTPUTPREDICATE = TRUE\n}\n",
       "TestCases/SimpleTestCases.txt:2: error: unknown key "
       "\"OUTPUTPREDICATE\"\n",
       kOneError},
      {kTestCases, "{ ID = 1\n}\n",
       "TestCases/SimpleTestCases.txt:1: error: a brace must stand alone on "
       "its line\nTestCases/SimpleTestCases.txt:2: error: no block is open: "
       "this brace closes nothing\n",
       "2 errors, 0 warnings\n"},
      {kTestCases, "{\nID = 1\n}\n}\n",
       "TestCases/SimpleTestCases.txt:4: error: no block is open: this brace "
       "closes nothing\n",
       kOneError},
      {kTestCases, "{\nID = 1\n{\nID = 2\n}\n",
       "TestCases/SimpleTestCases.txt:1: error: this block is never closed, "
       "so it is no test case\n",
       kOneError},
      {kTestCases, "{\nID = 1\n}",
       "TestCases/SimpleTestCases.txt:1: error: this block is never closed, "
       "so it is no test case\nTestCases/SimpleTestCases.txt:3: error: not "
       "read: the last line has no line break\n",
       "2 errors, 0 warnings\n"},
      {kTestCases, "\t {\nID = 1\n}\n",
       "TestCases/SimpleTestCases.txt:1: error: not read as a brace: blanks "
       "are trimmed before tabs, so a blank after a tab stays\n"
       "TestCases/SimpleTestCases.txt:3: error: no block is open: this brace "
       "closes nothing\n",
       "2 errors, 0 warnings\n"},
      {kTestCases, "Test cases of the cat\n{\nID = 1\n}\n",
       "TestCases/SimpleTestCases.txt:1: warning: ignored: neither a brace nor "
       "a KEY = value line\n",
       kOneWarning},
      {kTestCases, "PARSING = earley\n{\nID = 1\n}\n",
       "TestCases/SimpleTestCases.txt:1: error: PARSING \"earley\" selects "
       "the bottom-up parser: only \"multi-dim-earley\" selects the Earley "
       "parser\n",
       kOneError},
      {kTestCases, "{\nID = 1\nFAILUREREASON = 2\n}\n{\nID = 1\n}\n",
       "TestCases/SimpleTestCases.txt:7: warning: the ID 1 is also the ID of "
       "the test case closed at line 4\n",
       kOneWarning},
      {kTestCases, "ID = T9\nFAILUREREASON = 2\n{\nID = 5\n}\n",
       "TestCases/SimpleTestCases.txt:2: error: FAILUREREASON is completed "
       "with the ID in force on its line, T9, not with the ID 5 of the test "
       "case closed at line 5\n",
       kOneError},
      {kTestCases, "{\nFAILUREREASON = all\n}\n",
       "TestCases/SimpleTestCases.txt:2: warning: FAILUREREASON \"all\" names "
       "no sequence number\n",
       kOneWarning},
      {kTestCases, "POSTPROCESSING = Filter\n{\nID = 1\n}\n",
       "TestCases/SimpleTestCases.txt:1: error: POSTPROCESSING: no script "
       "\"Conceptual Analysis/Post-processing/Filter.js\" (or it is empty): "
       "every predicate is dropped\n",
       kOneError},
      {kTestCases, "{\nDISAMBIGUATION = Best\n}\n",
       "TestCases/SimpleTestCases.txt:2: error: DISAMBIGUATION: no script "
       "\"Conceptual Analysis/Disambiguation/Best.js\" (or it is empty): the "
       "last predicate offered wins\n",
       kOneError},
      {kTestCases, "{\nMAXCONCEPTUALANALYSIS = 0\n}\n",
       "TestCases/SimpleTestCases.txt:2: warning: MAXCONCEPTUALANALYSIS 0: no "
       "tree is analysed\n",
       kOneWarning},
      {kTestCases,
       "{\nMAXSYNTAXPERMUTATIONS = 0\n}\n{\nMAXSYNTAXPERMUTATIONS = -1\n}\n",
       "TestCases/SimpleTestCases.txt:2: warning: MAXSYNTAXPERMUTATIONS 0: the "
       "Earley parser builds nothing (-1 means no limit)\n",
       kOneWarning},
      {kTestCases, "{\nSCRIPTTIMEOUT = 0\n}\n{\nSCRIPTTIMEOUT = 500\n}\n",
       "TestCases/SimpleTestCases.txt:2: warning: SCRIPTTIMEOUT 0: script runs "
       "have no time limit, a script that never ends stops the run\n",
       kOneWarning},
      {kTestCases, "{\nSCRIPTTIMEOUT = 2s\n}\n",
       "TestCases/SimpleTestCases.txt:2: error: SCRIPTTIMEOUT \"2s\" reads as "
       "2\n",
       kOneError},
      {kTestCases, "DETECTPUNCTUATION = .!\n{\nID = 1\n}\n{\nID = 2\n}\n",
       "TestCases/SimpleTestCases.txt:1: warning: DETECTPUNCTUATION has no "
       "effect in the test case closed at line 4: it has no PUNCTUATIONPOS\n",
       kOneWarning},
      {kTestCases,
       "PUNCTUATIONPOS = PUNCT\nDETECTPUNCTUATION = .s\n{\nID = 1\n}\n",
       "TestCases/SimpleTestCases.txt:2: warning: DETECTPUNCTUATION holds "
       "\"s\": every such character becomes a punctuation token, also inside "
       "words\n",
       kOneWarning},
      {kTestCases, "{\nTARGETPOS = CLAUSE\n}\n",
       "TestCases/SimpleTestCases.txt:2: error: TARGETPOS: no rule builds "
       "[CLAUSE] and no token has it: the analysis finds no tree\n",
       kOneError},
      {kTestCases, nullptr,
       "TestCases/SimpleTestCases.txt: warning: no test-case "
       "file: nothing to run\n",
       kOneWarning},
  });
}

TEST(CheckTest, DictionarySourceFaults) {
  ExpectReports({
      {kSource, "the:x:DET\ncat:NOUN\nruns:x:VERB\n",
       "streams.txt:2: warning: skipped: a dictionary line has three fields, "
       "WORD:unused:POS\n"
       "SyntaxTransform.txt:2: warning: [NOUN] is no dictionary part of "
       "speech and no rule builds it: the rule never applies\n"
       "SyntaxTransform.txt:3: warning: [NP] is built only by rules that "
       "never apply: the rule never applies\n"
       "TestCases/SimpleTestCases.txt:8: warning: test case 1 (TARGETPOS "
       "SENTENCE by default): no rule builds [SENTENCE] and no token has it: "
       "the analysis finds no tree\n"
       "Conceptual Analysis/CAT.js: warning: never runs: \"CAT\" is no "
       "dictionary word\n"
       "Conceptual Analysis/THE CAT.js: warning: never runs: \"THE CAT\" is "
       "no dictionary word\n",
       "0 errors, 6 warnings\n"},
      {kSource, "the:x:DET\n:x:NOUN\ncat:x:NOUN\nruns:x:VERB\n",
       "streams.txt:2: warning: skipped: empty word\n", kOneWarning},
      {kSource, "the:x:DET\ncat:x:NOUN\nruns:x:VERB\nx:x:A & B(PAST)\n",
       "streams.txt:4: warning: skipped: the part-of-speech name \"A & B\" "
       "holds \" & \" or \" | \", which separate the parts of a node "
       "description\n",
       kOneWarning},
      {kSource, "the:x:DET\ncat:x:NOUN\nruns:x:VERB\nrun:x:(PAST)\n",
       "streams.txt:4: warning: skipped: no part-of-speech name\n",
       kOneWarning},
      {kSource, "the:x:DET\ncat:x:NOUN\nruns:x:VERB\nran:x:VERB(PAST\n",
       "streams.txt:4: warning: \"VERB(PAST\" is taken as the part-of-speech "
       "name: a datum is written POS(DATUM)\n",
       kOneWarning},
      {kSource, "the:x:DET\ncat:x:NOUN\nruns:x:VERB\nran:x:VERB \n",
       "streams.txt:4: warning: the part-of-speech name \"VERB \" keeps its "
       "blanks: it is not \"VERB\"\n",
       kOneWarning},
      {kSource,
       "the:x:DET\ncat:x:NOUN\nruns:x:VERB\nset:x:A\nset:x:B\nset:x:C\n"
       "SET:x:D\nset:x:E\nset:y:A\nset:x:F\n",
       "streams.txt:10: warning: dropped: SET has five parts of speech "
       "already, the most a word can hold\n",
       kOneWarning},
      {kSource, nullptr,
       "article_testcases_streams.txt: error: no dictionary source "
       "(\"streams.txt\" or \"article_testcases_streams.txt\"): the "
       "dictionary is empty and no sentence gives a token\n",
       kOneError},
      {kSource, "the:x:DET\ncat:x:NOUN\nruns:x:VERB\ndog:x:NOUN",
       "streams.txt:4: error: not read: the last line has no line break\n",
       kOneError},
  });
}

TEST(CheckTest, FallbackDictionarySourceIsChecked) {
  Workdir dir;
  WriteCleanData(dir);
  dir.Write("article_testcases_streams.txt", dir.Read(kSource) + "x:y\n");
  dir.Remove(kSource);
  EXPECT_EQ(
      "article_testcases_streams.txt:4: warning: skipped: a dictionary line "
      "has three fields, WORD:unused:POS\n0 errors, 1 warning\n",
      Check(dir).out);
}

TEST(CheckTest, GrammarFaults) {
  const std::string rules =
      "NP: [DET] [NOUN] -> NP\nS: [NP] [VERB] -> SENTENCE\n";
  const std::string more = rules + "VP: [VERB] [NP] -> NP\n";
  // Lines the flattening skips for giving too many rules: sixteen optional
  // groups (65,536 rules), and seven groups of four alternatives (16,384);
  // twelve optional groups give 4,096 and are kept.
  std::string sixteen = "NP:";
  for (int i = 0; i < 16; ++i) sixteen += " ([DET])";
  std::string seven = "NP:";
  for (int i = 0; i < 7; ++i) seven += " [DET | NOUN | VERB | NP]";
  // Twelve optional groups lie exactly on the limit: doubling twelve times gives 4096, and just a
  // line giving more than 4096 rules is skipped. This guards against the comparison being off by
  // one.
  std::string twelve = "NP:";
  for (int i = 0; i < 12; ++i) twelve += " ([DET])";
  const std::string too_many =
      "error: skipped: the line gives more than 4096 rules (each optional "
      "group doubles them, each group of alternatives multiplies them)\n";
  const std::string kept_lines = rules + twelve + " [NOUN] -> NP\n";
  const std::string skipped_lines = rules + sixteen + " [NOUN] -> NP\n" +
                                    seven + " -> NP\n" + twelve +
                                    " [NOUN] -> NP\n";
  // Many rows take c_str() of a string built on the spot. Such temporaries live until the end of
  // this full expression, which covers the call. Storing the rows in a variable first and passing
  // that afterwards would leave the pointers dangling.
  ExpectReports({
      {kGrammar, kept_lines.c_str(), "", "0 errors, 0 warnings\n"},
      {kGrammar, skipped_lines.c_str(),
       ("SyntaxTransform.txt:3: " + too_many +
        "SyntaxTransform.txt:4: " + too_many)
           .c_str(),
       "2 errors, 0 warnings\n"},
      {kGrammar, (rules + "NP [DET] [NOUN] NP\n").c_str(),
       "SyntaxTransform.txt:3: warning: ignored: neither a rule (name: [A] "
       "[B] -> C) nor MAXRECURSIVITY: n\n",
       kOneWarning},
      {kGrammar, (rules + "Note: no rules below\n").c_str(),
       "SyntaxTransform.txt:3: warning: ignored: \"Note\" is not "
       "MAXRECURSIVITY and the line holds no \"->\"\n",
       kOneWarning},
      {kGrammar, ("MAXRECURSIVITY: three\n" + rules).c_str(),
       "SyntaxTransform.txt:1: error: MAXRECURSIVITY \"three\" reads as 0\n"
       "SyntaxTransform.txt:1: warning: MAXRECURSIVITY 0: the bottom-up "
       "parser applies none of the rules after this line\n",
       "1 error, 1 warning\n"},
      {kGrammar, (rules + "VP: [VERB] [NP] -> [VP]\n").c_str(),
       "SyntaxTransform.txt:3: error: the right side is written without "
       "brackets (\"-> NP\", not \"-> [NP]\")\n",
       kOneError},
      {kGrammar, (rules + "VP: VERB NP -> VP\n").c_str(),
       "SyntaxTransform.txt:3: error: skipped: the left side holds no "
       "bracketed element\n",
       kOneError},
      {kGrammar, (rules + "VP: [VERB] [NP] ->\n").c_str(),
       "SyntaxTransform.txt:3: error: skipped: the right side names no part "
       "of speech\n",
       kOneError},
      {kGrammar, (rules + "VP: VERB [NP] -> NP\n").c_str(),
       "SyntaxTransform.txt:3: warning: ignored on the left side: \"VERB\" "
       "(only bracketed elements count)\n",
       kOneWarning},
      {kGrammar, (rules + "VP: [VERB] ([NP] -> NP\n").c_str(),
       "SyntaxTransform.txt:3: warning: unbalanced parentheses: an optional "
       "group is written ([ADJ])\n",
       kOneWarning},
      {kGrammar, (rules + "VP: [VERB] [NP -> NP\n").c_str(),
       "SyntaxTransform.txt:3: error: unbalanced brackets\n", kOneError},
      {kGrammar, (rules + "AP: [ADV] [ADJ] -> NP\n").c_str(),
       "SyntaxTransform.txt:3: warning: [ADV] is no dictionary part of "
       "speech and no rule builds it: the rule never applies\n"
       "SyntaxTransform.txt:3: warning: [ADJ] is no dictionary part of "
       "speech and no rule builds it: the rule never applies\n",
       "0 errors, 2 warnings\n"},
      {kGrammar, (rules + "AP: [DET] [NOUN] -> AP\n").c_str(),
       "SyntaxTransform.txt:3: warning: [AP] is in no rule's left side and no "
       "test case's TARGETPOS: what this rule builds is never used\n",
       kOneWarning},
      {kGrammar, "S: [NP] [VERB] -> SENTENCE\nNP: [DET] [NOUN] -> NP\n",
       "SyntaxTransform.txt:1: warning: [NP] is first built at line 2: the "
       "bottom-up parser applies the rules in file order, so this rule never "
       "applies there\n",
       kOneWarning},
      {kGrammar, (rules + "S2: [NP] [VERB] -> SENTENCE").c_str(),
       "SyntaxTransform.txt:3: error: not read: the last line has no line "
       "break\n",
       kOneError},
      {kGrammar, (more + "[NOUN & \"a:b\"] [NP] -> X\n").c_str(),
       "SyntaxTransform.txt:4: error: the rule name ends at the first \":\", "
       "which stands inside the left side here\n",
       kOneError},
  });
}

TEST(CheckTest, RuleOrderMattersOnlyForTheBottomUpParser) {
  Workdir dir;
  WriteCleanData(dir);
  // The same grammar with S before NP earns a warning in GrammarFaults. Here the only test case
  // selects the Earley parser, for which the order has no meaning, so the checker has to look at
  // the parser settings before it judges rule order.
  dir.Write(kGrammar, "S: [NP] [VERB] -> SENTENCE\nNP: [DET] [NOUN] -> NP\n");
  // The content is no dictionary word, yet nothing is printed: words that give no token are listed
  // under --coverage, not by a plain check.
  dir.Write(kTestCases,
            "PARSING = multi-dim-earley\n{\nID = 1\nCONTENT = x\n}\n");
  EXPECT_EQ("0 errors, 0 warnings\n", Check(dir).out);
}

TEST(CheckTest, ScriptFaults) {
  // An include fault can show up at both ends. When Common.js asks for a missing More.js, the
  // error is at Common.js, and Hooks.js gets a warning because its include has includes of its
  // own. Hooks.js including itself twice gives three warnings, one per statement and one for the
  // repetition. The byte-order mark is a note, which neither total counts.
  ExpectReports({
      {"Conceptual Analysis/POS scripts/NP.js",
       "var p = curPredicate;\nif (p { }\n",
       "Conceptual Analysis/POS scripts/NP.js:2:7: error: SyntaxError: "
       "Unexpected token '{': the program treats the script as missing\n",
       kOneError},
      {"Conceptual Analysis/Functions/Common.js", "var = 1;\n",
       "Conceptual Analysis/Functions/Common.js:1:5: error: SyntaxError: "
       "Unexpected token '=': every function call that loads it fails\n",
       kOneError},
      {"Conceptual Analysis/POS scripts/ADVERB.js", "1;\n",
       "Conceptual Analysis/POS scripts/ADVERB.js: warning: never runs: "
       "\"ADVERB\" is no part of speech of the dictionary, the grammar or the "
       "test cases\n",
       kOneWarning},
      {"Conceptual Analysis/cat.js", "1;\n",
       "Conceptual Analysis/cat.js: warning: never runs: words are spelled in "
       "upper case, so the script is looked for as \"Conceptual "
       "Analysis/CAT.js\"\n",
       kOneWarning},
      {"Conceptual Analysis/HORSE.js", "1;\n",
       "Conceptual Analysis/HORSE.js: warning: never runs: \"HORSE\" is no "
       "dictionary word\n",
       kOneWarning},
      {"Conceptual Analysis/what$questionmark$.js", "1;\n",
       "Conceptual Analysis/what$questionmark$.js: warning: never runs: "
       "\"what?\" is no dictionary word\n",
       kOneWarning},
      {"Conceptual Analysis/Permutation scripts/VP.js", "1;\n",
       "Conceptual Analysis/Permutation scripts/VP.js: warning: never runs: "
       "no rule is named \"VP\"\n",
       kOneWarning},
      {"Conceptual Analysis/Functions/Hooks.js",
       "\n\nuses(Common);\nfunction entityJunction(a, b) { return a; }\n",
       "Conceptual Analysis/Functions/Hooks.js:3: error: uses(Common);: "
       "\"Conceptual Analysis/Functions/Common\" is missing or empty, so the "
       "statement stays in the text and fails when it runs (includes are "
       "named in full: uses(Common.js);)\n",
       kOneError},
      {"Conceptual Analysis/Functions/Common.js", "uses(More.js);\n",
       "Conceptual Analysis/Functions/Common.js:1: error: uses(More.js);: "
       "\"Conceptual Analysis/Functions/More.js\" is missing or empty, so the "
       "statement stays in the text and fails when it runs\n"
       "Conceptual Analysis/Functions/Hooks.js:1: warning: uses(Common.js);: "
       "\"Conceptual Analysis/Functions/Common.js\" has includes of its own, "
       "which are not expanded: includes go one level deep\n",
       "1 error, 1 warning\n"},
      {"Conceptual Analysis/Functions/Hooks.js",
       "uses(Hooks.js);\nuses(Hooks.js);\n"
       "function entityJunction(a, b) { return a; }\n",
       "Conceptual Analysis/Functions/Hooks.js:1: warning: "
       "uses(Hooks.js);: the script includes itself: each statement is "
       "replaced by one copy of it, whose own uses statements stay and fail "
       "when it runs\n"
       "Conceptual Analysis/Functions/Hooks.js:2: warning: "
       "uses(Hooks.js);: the script includes itself: each statement is "
       "replaced by one copy of it, whose own uses statements stay and fail "
       "when it runs\n"
       "Conceptual Analysis/Functions/Hooks.js:2: warning: uses(Hooks.js);: "
       "repeated (first at line 1): the file is put in again here\n",
       "0 errors, 3 warnings\n"},
      {"Conceptual Analysis/Functions/Common.js", "uses(Hooks.js);\n",
       "Conceptual Analysis/Functions/Common.js:1: warning: uses(Hooks.js);: "
       "\"Conceptual Analysis/Functions/Hooks.js\" includes this script back, "
       "which is not expanded: includes go one level deep\n"
       "Conceptual Analysis/Functions/Hooks.js:1: warning: uses(Common.js);: "
       "\"Conceptual Analysis/Functions/Common.js\" includes this script "
       "back, which is not expanded: includes go one level deep\n",
       "0 errors, 2 warnings\n"},
      {"Conceptual Analysis/Functions/Hooks.js",
       "uses(Common.js);\nfunction entityJunction(a, b) { return a; }\n"
       "uses(Common.js);\n",
       "Conceptual Analysis/Functions/Hooks.js:3: warning: uses(Common.js);: "
       "repeated (first at line 1): the file is put in again here\n",
       kOneWarning},
      {"Conceptual Analysis/CAT.js",
       "\xEF\xBB\xBF"
       "curPredicate;\n",
       "Conceptual Analysis/CAT.js: note: starts with a UTF-8 byte-order "
       "mark, which is skipped; the rest is read byte for byte\n",
       "0 errors, 0 warnings\n"},
      {"Conceptual Analysis/POS scripts/NP.js", "",
       "Conceptual Analysis/POS scripts/NP.js: warning: empty: the program "
       "treats it as missing\n",
       kOneWarning},
      {"Conceptual Analysis/Old/NP.js", "1;\n",
       "Conceptual Analysis/Old: warning: not a script folder: nothing here "
       "is read\n",
       kOneWarning},
      {"Conceptual Analysis/POS scripts/NP.txt", "1;\n",
       "Conceptual Analysis/POS scripts/NP.txt: warning: not read: script "
       "files end in .js\n",
       kOneWarning},
  });
}

TEST(CheckTest, CompileErrorsOfIncludedFilesNameTheirOwnLine) {
  Workdir dir;
  WriteCleanData(dir);
  dir.Write("Conceptual Analysis/Functions/Hooks.js", "uses(lib.txt);\n");
  dir.Write("Conceptual Analysis/Functions/lib.txt", "var a = 1;\nvar = 2;\n");
  EXPECT_EQ(
      "Conceptual Analysis/Functions/lib.txt:2:5: error: SyntaxError: "
      "Unexpected token '=': every function call that loads it fails\n"
      "1 error, 0 warnings\n",
      Check(dir).out);
}

TEST(CheckTest, UnknownArgument) {
  Workdir dir;
  RunResult r = Check(dir, "--bogus");
  // Status 2 keeps a wrong command line apart from status 1, which stands for errors found in the
  // data. The message goes to the error stream, so standard output stays empty for anything that
  // reads the reports.
  EXPECT_EQ(2, r.status);
  EXPECT_EQ("", r.out);
  EXPECT_NE(std::string::npos, r.err.find("unknown argument \"--bogus\""));
}

}  // namespace
}  // namespace quenlix_test

namespace quenlix_test {
namespace {

// Test case 1 parses "The cat sleeps" into [SENTENCE [NP THE CAT] SLEEPS].
// The noun phrase's part-of-speech script ends its calculation, so the word
// script of CAT never runs; the word script of SLEEPS calls a function
// script, which runs with its include.
void WriteCoverageData(const Workdir& dir) {
  dir.Write(kSource, "the:x:DET\ncat:x:NOUN\nsleeps:x:VERB\nbig:x:ADJ\n");
  dir.Write(kGrammar,
            "NP: [DET] [NOUN] -> NP\nAP: [ADJ] [NOUN] -> NP\n"
            "S: [NP] [VERB] -> SENTENCE\n");
  // The first test case names its feedback script, which therefore counts as used. The second is
  // switched off inside its own block, so its sentence must contribute nothing to the coverage.
  dir.Write(kTestCases,
            "OUTPUTTOKENS = TRUE\n{\nID = 1\nCONTENT = The cat sleeps\n"
            "FEEDBACK = Report\n}\n"
            "{\nID = 2\nCONTENT = big cat\nENABLED = FALSE\n}\n");
  dir.Write("Conceptual Analysis/POS scripts/NP.js", "1;\n");
  dir.Write("Conceptual Analysis/POS scripts/VERB.js", "1;\n");
  dir.Write("Conceptual Analysis/Permutation scripts/AP.js", "1;\n");
  dir.Write("Conceptual Analysis/CAT.js",
            "curPredicate.setPredicate('PP[CLASS:CAT]');\n");
  // The predicate text is a call: Make selects Functions/Make.js and cat the function in it. That
  // function reads a variable set in the included Parts.js, so one word script causes both
  // function files to count as run.
  dir.Write("Conceptual Analysis/SLEEPS.js",
            "curPredicate.setPredicate('Make.cat()');\n");
  dir.Write("Conceptual Analysis/Functions/Make.js",
            "uses(Parts.js);\n"
            "function cat() { return 'PP[CLASS:' + kind + ']'; }\n");
  dir.Write("Conceptual Analysis/Functions/Parts.js", "var kind = 'CAT';\n");
  // No include and no call mentions Spare.js, and likewise no DISAMBIGUATION setting names
  // Unused.js below. Both have to be listed as never run although nothing is wrong with them.
  dir.Write("Conceptual Analysis/Functions/Spare.js", "var spare = 1;\n");
  dir.Write("Feedback/Report.js", "1;\n");
  dir.Write("Conceptual Analysis/Disambiguation/Unused.js", "1;\n");
}

TEST(CoverageTest, ListsWhatNoEnabledTestCaseUsed) {
  Workdir dir;
  WriteCoverageData(dir);
  RunResult r = dir.RunProgram(QUENLIX_CHECK_BINARY, "--coverage");
  // The usual check comes first and ends with its summary; the coverage notes follow. The closing
  // totals agree with the list: one rule, the five scripts CAT, Unused, Spare, VERB and AP, and
  // the part of speech ADJ.
  EXPECT_EQ(
      "0 errors, 0 warnings\n"
      "SyntaxTransform.txt:2: note: the rule AP: [ADJ] [NOUN] -> NP built no "
      "node\n"
      "Conceptual Analysis/CAT.js: note: never ran\n"
      "Conceptual Analysis/Disambiguation/Unused.js: note: never ran\n"
      "Conceptual Analysis/Functions/Spare.js: note: never ran\n"
      "Conceptual Analysis/POS scripts/VERB.js: note: never ran\n"
      "Conceptual Analysis/Permutation scripts/AP.js: note: never ran\n"
      "streams.txt:4: note: no token had the part of speech ADJ\n"
      "Coverage of 1 test case: 1 rule, 5 scripts and 1 part of speech "
      "unused\n",
      r.out);
  // Unused rules and scripts are notes, so they do not change the exit status. The test cases are
  // really run to find them, but the output file of the main program must not appear.
  EXPECT_EQ(0, r.status);
  EXPECT_FALSE(dir.Exists("QuenlixOutput.txt"));
}

TEST(CoverageTest, EnablingTheSecondTestCaseUsesTheRestOfTheGrammar) {
  Workdir dir;
  WriteCoverageData(dir);
  // TARGETPOS = NP lets "big cat" succeed without a verb. The rewritten file also drops the
  // FEEDBACK setting, so Report.js, used in the previous test, now joins the unused scripts and
  // raises their count from five to six.
  dir.Write(kTestCases,
            "{\nID = 1\nCONTENT = The cat sleeps\n}\n"
            "{\nID = 2\nCONTENT = big cat\nTARGETPOS = NP\n}\n");
  RunResult r = dir.RunProgram(QUENLIX_CHECK_BINARY, "--coverage");
  // A rule that builds a node does not imply that its script ran: no rule is unused any more, yet
  // Permutation scripts/AP.js is still listed. CAT.js stays on the list as well.
  EXPECT_EQ(
      "0 errors, 0 warnings\n"
      "Conceptual Analysis/CAT.js: note: never ran\n"
      "Conceptual Analysis/Disambiguation/Unused.js: note: never ran\n"
      "Conceptual Analysis/Functions/Spare.js: note: never ran\n"
      "Conceptual Analysis/POS scripts/VERB.js: note: never ran\n"
      "Conceptual Analysis/Permutation scripts/AP.js: note: never ran\n"
      "Feedback/Report.js: note: never ran\n"
      "Coverage of 2 test cases: 0 rules, 6 scripts and 0 parts of speech "
      "unused\n",
      r.out);
}

}  // namespace
}  // namespace quenlix_test

namespace quenlix_test {
namespace {

// Words that give no token, by test case, each once and in sentence order;
// a word inside a token (a multi-word one) counts as given. A number gives
// a token only when NUMBERPOS is set.
TEST(CoverageTest, WordsThatGiveNoToken) {
  Workdir dir;
  dir.CopyFrom("examples/basic");
  dir.Write(kTestCases,
            "PUNCTUATIONPOS = PUNCT\nDETECTPUNCTUATION = .\n"
            "{\nID = xyzzy\nCONTENT = John gave xyzzy Mary a book.\n}\n"
            "{\nID = clean\nCONTENT = Mary gave John a book.\n}\n"
            "{\nID = twice\nCONTENT = Xyzzy gave plugh xyzzy, 2 plugh.\n}\n"
            "{\nID = number\nNUMBERPOS = NUM\nCONTENT = Mary gave 2 books\n}\n"
            "{\nID = off\nENABLED = FALSE\nCONTENT = John gave frob.\n}\n");
  RunResult r = Check(dir, "--coverage");
  // The example brings coverage notes of its own, so the expected lines are searched for one by
  // one instead of comparing the whole output.
  for (const char* line :
       {"TestCases/SimpleTestCases.txt:6: note: test case xyzzy: no token "
        "for xyzzy\n",
        "TestCases/SimpleTestCases.txt:14: note: test case twice: no token "
        "for Xyzzy, plugh, xyzzy, 2\n",
        "TestCases/SimpleTestCases.txt:19: note: test case number: no token "
        "for books\n",
        "; 6 words gave no token"}) {
    EXPECT_NE(std::string::npos, r.out.find(line)) << line << "\n" << r.out;
  }
  // Neither a test case whose words all give tokens nor a disabled one may be mentioned, so "frob"
  // must not turn up anywhere.
  EXPECT_EQ(std::string::npos, r.out.find("test case clean")) << r.out;
  EXPECT_EQ(std::string::npos, r.out.find("frob")) << r.out;
  EXPECT_FALSE(dir.Exists("QuenlixOutput.txt"));
}

// Scripts that fail while the test cases run are listed by place, with
// their count of runs; nothing is told on the error stream.
TEST(CoverageTest, ScriptFailuresByPlace) {
  Workdir dir;
  dir.CopyFrom("examples/basic");
  // The script compiles and fails when it runs, so it takes --coverage to find it. The call stands
  // after a tab, which counts as one column; the place is therefore 2:2.
  dir.Write("Conceptual Analysis/A.js", "// broken\n\tnoSuchThing();\n");
  dir.Write(kTestCases,
            "{\nID = 1\nCONTENT = Mary gave John a book.\n}\n"
            "{\nID = 2\nCONTENT = John gave Mary a book.\n}\n");
  RunResult r = Check(dir, "--coverage");
  // The number of runs is left out of the comparison by checking the text before and after it
  // separately, since it depends on how often the analysis calls the script.
  EXPECT_NE(std::string::npos,
            r.out.find("Conceptual Analysis/A.js:2:2: note: failed in "))
      << r.out;
  EXPECT_NE(std::string::npos,
            r.out.find(" runs: ReferenceError: noSuchThing is not defined\n"))
      << r.out;
  // Both sentences contain "a" and hit the same statement. Failures are grouped by file, line and
  // column, so they make up one place.
  EXPECT_NE(std::string::npos, r.out.find(" script failures in 1 place\n"))
      << r.out;
  EXPECT_EQ("", r.err);
}

}  // namespace
}  // namespace quenlix_test

namespace quenlix_test {
namespace {

// With SCRIPTISOLATION = SCOPE in the test cases, the checker names the
// script lines that would run otherwise inside a function scope: a
// top-level var of a global the program reads, and assignments to names
// declared nowhere in the script. Declared names, parameters, members and
// text in strings, comments and regular expressions are left alone.
TEST(CheckTest, ScopeIsolationWarnings) {
  Workdir dir;
  dir.CopyFrom("examples/basic");
  const std::string script =
      "// probe\n"
      "var curPredicate = curPredicate;\n"
      "leaked = 1;\n"
      "function f(a) { a = 2; var b; b = 3; return a + b; }\n"
      "var s = \"x = 1\"; s = 2;\n"
      "curNode.x = 1; curPredicate = curPredicate;\n"
      "/* c = 1 */ if (leaked == 1) other = /=/.test('=');\n"
      "leaked = 2;\n";
  dir.Write("Conceptual Analysis/THE.js", script);
  // The first run has no SCRIPTISOLATION setting and must not mention SCOPE at all: the same
  // script lines are acceptable when runs do not share a context.
  RunResult by_context = Check(dir);
  EXPECT_EQ(std::string::npos, by_context.out.find("SCOPE")) << by_context.out;
  const std::string cases = dir.Read(kTestCases);
  // The setting goes in front of the original text, outside any block, so it is in force for the
  // test cases that follow. The original is kept in a variable because the last check needs it
  // again with another value.
  dir.Write(kTestCases, "SCRIPTISOLATION = SCOPE\n" + cases);
  RunResult r = Check(dir);
  const std::string tail =
      ": under SCRIPTISOLATION = SCOPE it cannot replace a standard global, "
      "and its global is gone after the run\n";
  EXPECT_EQ(
      "Conceptual Analysis/THE.js:2: warning: top-level var curPredicate: "
      "under SCRIPTISOLATION = SCOPE it is local to the run, not the global "
      "the program reads\n"
      "Conceptual Analysis/THE.js:3: warning: assignment to undeclared "
      "leaked" +
          tail +
          "Conceptual Analysis/THE.js:7: warning: assignment to undeclared "
          "other" +
          tail + "0 errors, 3 warnings\n",
      r.out);
  // The value is matched exactly, so lower case does not switch to the shared context. It has to
  // be an error instead of being silently taken as the default.
  dir.Write(kTestCases, "SCRIPTISOLATION = scope\n" + cases);
  EXPECT_NE(std::string::npos,
            Check(dir).out.find(
                "TestCases/SimpleTestCases.txt:1: error: SCRIPTISOLATION "
                "\"scope\" gives every script run a new context: only "
                "\"SCOPE\" shares one\n"));
}

}  // namespace
}  // namespace quenlix_test
