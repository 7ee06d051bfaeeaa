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

const char kParsed[] =
    "\nTokens after syntactic analysis:\n\n"
    "[DET & \"THE\"], from 0, to: 2, bridge: 4, index: 0\n"
    "[NP & \"THE DOG\"], from 0, to: 6, bridge: 8, index: 0\n"
    "[SENTENCE & \"THE DOG BARKS\"], from 0, to: 12, bridge: 0, index: 0\n"
    "[NOUN & \"DOG\"], from 4, to: 6, bridge: 8, index: 1\n"
    "[VERB & \"BARKS\"], from 8, to: 12, bridge: 0, index: 2\n";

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
  const std::string first = "1 of 2. line \"NP\" (3 so far)";
  const std::string second = "2 of 2. line \"S\" (4 so far)";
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

}  // namespace
}  // namespace quenlix_test
