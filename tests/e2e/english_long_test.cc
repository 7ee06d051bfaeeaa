// The English kit (examples/english, its lexicon made from WordNet) on a
// sentence that took the parsers to their limits: a long sentence that
// needs a large Earley parse.
#include <gtest/gtest.h>

#include <string>

#include "e2e/harness.h"

namespace quenlix_test {
namespace {

// The last predicate chosen for the test case that starts at `from`.
std::string LastChosen(const std::string& out, std::size_t from) {
  const std::string heading = "valid predicate following post-processing:\n\n";
  const std::size_t next = out.find("\nEvaluating: ", from + 1);
  const std::size_t at = out.rfind(heading, next);
  if (at == std::string::npos || at < from) return "";
  const std::size_t start = at + heading.size();
  return out.substr(start, out.find("\n\n", start) - start);
}

class EnglishKitTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!Workdir()
             .RunProgram("test", "-f /usr/share/wordnet/index.verb")
             .status == 0) {
      GTEST_SKIP() << "no WordNet database: install wordnet-base";
    }
    dir_.CopyFrom("examples/english");
    dir_.Remove("streams.txt");
    RunResult made = dir_.RunProgram(
        "bash", std::string(QUENLIX_SOURCE_DIR) + "/tools/english/setup.sh .");
    ASSERT_EQ(0, made.status) << made.err;
    // The kit's own settings, before its first test case.
    const std::string cases = dir_.Read("TestCases/SimpleTestCases.txt");
    settings_ = cases.substr(0, cases.find("\n{") + 1);
  }

  RunResult Run(const std::string& cases) {
    dir_.Write("TestCases/SimpleTestCases.txt", settings_ + cases);
    return dir_.Run(600);
  }

  Workdir dir_;
  std::string settings_;
};

// The first complete parse of this sentence comes after about 290,000
// constituents; the kit's scripts then find Mary's telling John.
TEST_F(EnglishKitTest, TwentyOneWordsGiveTheirActWithTheEarleyParser) {
  const std::string sentence =
      "Mary told John that Tom saw the man with the telescope in the park "
      "and Peter said that Sue knew it.";
  RunResult r =
      Run("PARSING = multi-dim-earley\nMAXSYNTAXPERMUTATIONS = 200\n{\nID = "
          "L21\nCONTENT = " +
          sentence + "\n}\n");
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ(std::string::npos, r.out.find("The parse stopped")) << r.out;
  const std::string chosen = LastChosen(r.out, r.out.find("(ID:L21)"));
  EXPECT_NE(std::string::npos, chosen.find("MTRANS[ACTOR:MARY")) << r.out;
  EXPECT_NE(std::string::npos, chosen.find("TO:JOHN")) << r.out;
  EXPECT_NE(std::string::npos, chosen.find("ATTEND[ACTOR:TOM")) << r.out;
}

}  // namespace
}  // namespace quenlix_test
