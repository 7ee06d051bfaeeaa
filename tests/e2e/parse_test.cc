// End-to-end runs that parse: both parsers over a small grammar, the
// numbered rule listing and the console-only trace.
#include <gtest/gtest.h>

#include <string>

#include "e2e/harness.h"

namespace quenlix_test {
namespace {

const char kGrammar[] =
    "# determiners and nouns\r\n"
    "NP: [DET] [NOUN] -> NP\r\n"
    "S: [NP] [VERB] -> SENTENCE   # a whole sentence\r\n";

// The offsets count characters of "the dog barks", ends included: DOG covers 4 to 6. The bridge is
// where the next word starts, so THE DOG has 8, and it is 0 when nothing follows. The index is
// that of the first word, which is why NP and SENTENCE share 0 with THE.
const char kParsed[] =
    "\nTokens after syntactic analysis:\n\n"
    "[DET & \"THE\"], from 0, to: 2, bridge: 4, index: 0\n"
    "[NP & \"THE DOG\"], from 0, to: 6, bridge: 8, index: 0\n"
    "[SENTENCE & \"THE DOG BARKS\"], from 0, to: 12, bridge: 0, index: 0\n"
    "[NOUN & \"DOG\"], from 4, to: 6, bridge: 8, index: 1\n"
    "[VERB & \"BARKS\"], from 8, to: 12, bridge: 0, index: 2\n";

// The settings follow the common lines, so they can override them or open the test case blocks. A
// failed ASSERT leaves only this helper, and the calling test goes on.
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
  // Case B names no parser and gets the bottom-up one; case E switches to Earley. Both must print
  // the same listing.
  Prepare(dir,
          "{\r\nID = B\r\n}\r\n"
          "{\r\nID = E\r\nPARSING = multi-dim-earley\r\n}\r\n");
  // With the listing deleted, the last check passes only if a run that finds its dictionary
  // already built writes it again.
  dir.Remove("LineNumbers.txt");
  RunResult r = dir.Run();
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(std::string("\nEvaluating: \"the dog barks\" (ID:B)\n") + kParsed +
                "\nEvaluating: \"the dog barks\" (ID:E)\n" + kParsed +
                "\nDone.\n",
            r.out);
  EXPECT_EQ(r.out, dir.Read("QuenlixOutput.txt"));
  // The flat grammar loses the comments but keeps the three blanks that stood before the trailing
  // one.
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
  // The count is taken before the line is applied: three words at first, then four constituents
  // once NP has joined them.
  const std::string first = "1 of 2. line \"NP\" (3 so far)";
  const std::string second = "2 of 2. line \"S\" (4 so far)";
  // Each character is wiped by a backspace, a blank and another backspace, so every progress text
  // is expected to be erased in place before the next one appears.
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
  EXPECT_EQ("\nEvaluating: \"the dog barks\" (ID:B)\n\nDone.\n",
            dir.Read("QuenlixOutput.txt"));
}

TEST(ParseRunTest, EarleyLimitsEndRunawayParses) {
  std::string phrases = "the man saw the man";
  // Every added phrase can attach to any of several earlier ones, so twenty of them give far more
  // parses than the limit allows.
  for (int i = 0; i < 20; ++i) phrases += " with the man";
  // A thousand binary rules over eight parts of speech, the same each run.
  std::string random_rules;
  // Unsigned arithmetic wraps without error, and the letter comes from the bits above the lowest
  // 16, as the low bits of such a generator repeat quickly. From state 1 the next state is
  // 1103527590; shifted it is 16838, modulo 8 it is 6, and the letter is G.
  unsigned state = 1;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return std::string(1, static_cast<char>('A' + (state >> 16) % 8));
  };
  for (int i = 0; i < 1000; ++i) {
    random_rules += "[" + next() + "] [" + next() + "] -> " + next() + "\n";
  }
  std::string random_words, random_sentence;
  // The words draw on the same generator after the rules, so changing the number of rules also
  // changes the words' parts of speech.
  for (int i = 0; i < 9; ++i) {
    random_words += "w" + std::to_string(i) + ":x:" + next() + "\n";
    random_sentence += (i > 0 ? " w" : "w") + std::to_string(i);
  }
  struct Case {
    const char* what;
    std::string words, grammar, sentence, stop;
  };
  // The cases cover two separate limits. In the first, LOOP makes an NP out of an NP again and
  // again, and without a verb no SENTENCE can end the parse. The thousand rules pile up items
  // before they reach the constituent limit.
  const Case cases[] = {
      {"left recursion without a complete parse",
       "the:x:DET\ncat:x:NOUN\nsaw:x:VERB\n",
       "NP: [DET] [NOUN] -> NP\nLOOP: [NP] -> NP\n"
       "S: [NP] [VERB] [NP] -> SENTENCE\n",
       "the cat.", "50000 constituents"},
      {"an ambiguity doubling with every phrase",
       "the:x:DET\nman:x:NOUN\nsaw:x:VERB\nwith:x:PREP\n",
       "NP: [DET] [NOUN] -> NP\nPP: [PREP] [NP] -> PP\nNPP: [NP] [PP] -> NP\n"
       "VPP: [VP] [PP] -> VP\nVP: [VERB] [NP] -> VP\n"
       "S: [NP] [VP] -> SENTENCE\n",
       phrases, "50000 constituents"},
      {"many rules", random_words, random_rules, random_sentence,
       "1000000 items"},
  };
  for (const Case& c : cases) {
    Workdir dir;
    dir.Write("streams.txt", c.words);
    dir.Write("SyntaxTransform.txt", c.grammar);
    dir.Write("TestCases/SimpleTestCases.txt",
              "PUNCTUATIONPOS = P\nDETECTPUNCTUATION = .\n"
              "MAXSYNTAXPERMUTATIONS = -1\nPARSING = multi-dim-earley\n"
              "{\nCONTENT = " +
                  c.sentence + "\n}\n");
    ASSERT_EQ(0, dir.Run().status) << c.what;  // builds the dictionary
    RunResult r = dir.Run();
    EXPECT_EQ(0, r.status) << c.what;
    // Reaching a limit is a normal end: the message takes the place of results, Done still follows
    // and the exit status is 0.
    EXPECT_EQ("\nEvaluating: \"" + c.sentence +
                  "\" (ID:NONE)\nThe parse stopped at its limit of " + c.stop +
                  ".\n\nDone.\n",
              r.out)
        << c.what;
  }
}

}  // namespace
}  // namespace quenlix_test
