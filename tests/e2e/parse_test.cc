// End-to-end runs that parse: both parsers over a small grammar, the
// numbered rule listing and the console-only trace.
#include <gtest/gtest.h>

#include <string>

#include "e2e/harness.h"

namespace quenlix_test {
namespace {

// The comments and CRLF line ends are part of the test: the flattened copy must lose the first
// line and the trailing comment, yet keep the three spaces before that comment.
const char kGrammar[] =
    "# determiners and nouns\r\n"
    "NP: [DET] [NOUN] -> NP\r\n"
    "S: [NP] [VERB] -> SENTENCE   # a whole sentence\r\n";

// Positions are character offsets in "the dog barks", and bridge is where the next word starts, 0
// after the last. A constituent takes from and index from its first part, to and bridge from its
// last: NP joins THE (0 to 2) and DOG (4 to 6, bridge 8) into 0 to 6, bridge 8, index 0. The list
// is grouped by starting word.
const char kParsed[] =
    "\nTokens after syntactic analysis:\n\n"
    "[DET & \"THE\"], from 0, to: 2, bridge: 4, index: 0\n"
    "[NP & \"THE DOG\"], from 0, to: 6, bridge: 8, index: 0\n"
    "[SENTENCE & \"THE DOG BARKS\"], from 0, to: 12, bridge: 0, index: 0\n"
    "[NOUN & \"DOG\"], from 4, to: 6, bridge: 8, index: 1\n"
    "[VERB & \"BARKS\"], from 8, to: 12, bridge: 0, index: 2\n";

// `settings` follows the shared lines, so it can override them, as the trace test does with
// OUTPUTSYNTAXTOKENS, and it carries the test cases themselves.
void Prepare(const Workdir& dir, const std::string& settings) {
  dir.Write("streams.txt", "the:x:DET\r\ndog:x:NOUN\r\nbarks:x:VERB\r\n");
  dir.Write("SyntaxTransform.txt", kGrammar);
  dir.Write(
      "TestCases/SimpleTestCases.txt",
      "CONTENT = the dog barks\r\nOUTPUTSYNTAXTOKENS = TRUE\r\n" + settings);
  ASSERT_EQ(0, dir.Run().status);  // builds the dictionary
}

TEST(ParseRunTest, BothParsersBuildTheSameConstituents) {
  Workdir dir;
  Prepare(dir,
          "{\r\nID = B\r\n}\r\n"
          "{\r\nID = E\r\nPARSING = multi-dim-earley\r\n}\r\n");
  // The first run may have left this file; with it gone, the listing read below must come from the
  // second run.
  dir.Remove("LineNumbers.txt");
  RunResult r = dir.Run();
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(std::string("\nEvaluating: \"the dog barks\" (ID:B)\n") + kParsed +
                "\nEvaluating: \"the dog barks\" (ID:E)\n" + kParsed +
                "\nDone.\n",
            r.out);
  EXPECT_EQ(r.out, dir.Read("QuenlixOutput.txt"));
  EXPECT_EQ("NP: [DET] [NOUN] -> NP\r\nS: [NP] [VERB] -> SENTENCE   \r\n",
            dir.Read("POSDictionary_flat.txt"));
  EXPECT_EQ("0. NP: [DET][NOUN] -> [NP]\r\n1. S: [NP][VERB] -> [SENTENCE]\r\n",
            dir.Read("LineNumbers.txt"));
}

TEST(ParseRunTest, TraceReachesTheConsoleOnly) {
  Workdir dir;
  Prepare(dir,
          "SYNTACTICANALYSISTRACE = TRUE\r\nOUTPUTSYNTAXTOKENS = FALSE\r\n"
          "{\r\nID = B\r\n}\r\n");
  RunResult r = dir.Run();
  // The count is of tokens held when the rule is tried: three words at first, then four once NP
  // has been built.
  const std::string first = "1 of 2. line \"NP\" (3 so far)";
  const std::string second = "2 of 2. line \"S\" (4 so far)";
  // Each character is wiped by a backspace, a space and another backspace, so the 28 characters of
  // `first` need 28 such triples.
  auto erase = [](const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) out += "\b \b";
    return out;
  };
  EXPECT_EQ(
      "\nEvaluating: \"the dog barks\" (ID:B)\n"
      "\nBottom-up Syntactic trace:\n\n" +
          first + erase(first) + second + erase(second) + "\nDone.\n",
      r.out);
  // The log keeps the evaluation line and the ending, but neither the trace nor its heading.
  EXPECT_EQ("\nEvaluating: \"the dog barks\" (ID:B)\n\nDone.\n",
            dir.Read("QuenlixOutput.txt"));
}

// MOTHER-IN-LAW, IN-LAW, IN and LAW are all words, so their tokens overlap.
// Each is followed by what comes after its own last character, never by a
// word inside it: when IN and LAW bridged back into MOTHER-IN-LAW, the
// bottom-up parser chained the same words round and round and built without
// end. Both parsers read the word whole and as MOTHER IN LAW, and end.
TEST(ParseRunTest, OverlappingHyphenatedWordEndsAtOnce) {
  Workdir dir;
  dir.Write("streams.txt",
            "john:x:NAME\nsaw:x:VERB\nher:x:DET\nmother:x:NOUN\n"
            "mother-in-law:x:NOUN\nin-law:x:NOUN\nin:x:PREP\nlaw:x:NOUN\n");
  dir.Write("SyntaxTransform.txt",
            "NP: [DET] [NOUN] -> NP\nNP: [NAME] -> NP\n"
            "MAXRECURSIVITY: 20\nPP: [PREP] [NOUN | NP] -> PP\n"
            "MAXRECURSIVITY: 20\nNP: [NOUN | NP] [PP] -> NP\n"
            "VP: [VERB] [NP] -> VP\nS: [NP] [VP] ([PUNCT]) -> SENTENCE\n");
  // With no test cases, this run serves only to build the dictionary from the word list and
  // grammar.
  dir.Write("TestCases/SimpleTestCases.txt", "");
  ASSERT_EQ(0, dir.Run().status);  // builds the dictionary
  // Settings above the first brace hold for both cases. Only B asks for the tokens, so E's
  // expected output goes straight to the trees.
  dir.Write("TestCases/SimpleTestCases.txt",
            "PUNCTUATIONPOS = PUNCT\nDETECTPUNCTUATION = .\n"
            "OUTPUTSYNTAXPERMUTATIONS = TRUE\n"
            "CONTENT = John saw her mother-in-law.\n"
            "{\nID = B\nOUTPUTTOKENS = TRUE\n}\n"
            "{\nID = E\nPARSING = multi-dim-earley\n}\n");
  // A parser that builds without end is stopped after 60 seconds and fails the status check
  // instead of hanging the test.
  const RunResult r = dir.Run(60);
  ASSERT_EQ(0, r.status) << r.err;
  // The five readings, in the order both parsers must give them: the word whole and in parts with
  // the full stop, the same two without it, since [PUNCT] is optional, and last a sentence that
  // stops at MOTHER. IN-LAW is a token but is in no tree, as no rule joins a noun phrase to a noun
  // after it.
  auto trees = [](const std::string& id) {
    const std::string whole = "{NP: HER[DET] MOTHER-IN-LAW[NOUN] }";
    const std::string parts =
        "{NP: {NP: HER[DET] MOTHER[NOUN] } {PP: IN[PREP] LAW[NOUN] } }";
    const std::string start = ". {SENTENCE: {NP: JOHN[NAME] } {VP: SAW[VERB] ";
    return id + ":1" + start + whole + " } .[PUNCT] } \n" + id + ":2" + start +
           parts + " } .[PUNCT] } \n" + id + ":3" + start + whole + " } } \n" +
           id + ":4" + start + parts + " } } \n" + id + ":5" + start +
           "{NP: HER[DET] MOTHER[NOUN] } } } \n";
  };
  // MOTHER ends at 18 and bridges over the hyphen at 19 to IN at 20. MOTHER-IN-LAW, IN-LAW and LAW
  // all end at 25, so they share bridge 26, the full stop, and index 5, that of their last part.
  EXPECT_EQ(
      "\nEvaluating: \"John saw her mother-in-law.\" (ID:B)\n"
      "\nTokens before syntactic analysis:\n\n"
      "[NAME & \"JOHN\"], from 0, to: 3, bridge: 5, index: 0\n"
      "[VERB & \"SAW\"], from 5, to: 7, bridge: 9, index: 1\n"
      "[DET & \"HER\"], from 9, to: 11, bridge: 13, index: 2\n"
      "[NOUN & \"MOTHER\"], from 13, to: 18, bridge: 20, index: 3\n"
      "[NOUN & \"MOTHER-IN-LAW\"], from 13, to: 25, bridge: 26, index: 5\n"
      "[NOUN & \"IN-LAW\"], from 20, to: 25, bridge: 26, index: 5\n"
      "[PREP & \"IN\"], from 20, to: 21, bridge: 23, index: 4\n"
      "[NOUN & \"LAW\"], from 23, to: 25, bridge: 26, index: 5\n"
      "[PUNCT & \".\"], from 26, to: 26, bridge: 0, index: 6\n"
      "\n" +
          trees("B") +
          "\nEvaluating: \"John saw her mother-in-law.\" (ID:E)\n\n" +
          trees("E") + "\nDone.\n",
      r.out);
}

}  // namespace
}  // namespace quenlix_test
