// The English kit (examples/english, its lexicon made from WordNet) on
// sentences that took the parsers to their limits: a long sentence that
// needs a large Earley parse, and ten coordinated clauses.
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

// Ten clauses joined by "and": the bottom-up parser's lattice holds every
// bracketing of them (about 1 GB, some seconds), and the run goes on with
// the next test case as if nothing had happened. The Earley parser, on
// this sentence, builds to its memory budget (about 6 GB) before it stops,
// too much for a test.
TEST_F(EnglishKitTest, TenCoordinatedClausesEndAndTheNextCaseIsAnalysed) {
  const std::string sentence =
      "John ran and Mary sat and Tom ate and Sue slept and Peter read and "
      "Anna sang and Paul swam and Jane cried and Mark laughed and Kate "
      "smiled.";
  RunResult r = Run("{\nID = C29\nCONTENT = " + sentence +
                    "\n}\n{\nID = after\nCONTENT = John went home.\n}\n");
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ("", r.err);
  EXPECT_EQ(std::string::npos, r.out.find("The parse stopped")) << r.out;
  EXPECT_EQ(std::string::npos, r.out.find("Out of memory")) << r.out;
  const std::size_t after = r.out.find("(ID:after)");
  ASSERT_NE(std::string::npos, after) << r.out;
  EXPECT_EQ("PTRANS[ACTOR:JOHN\n       TIME:PAST]", LastChosen(r.out, after))
      << r.out;
  EXPECT_EQ(0u, r.out.compare(r.out.size() - 7, 7, "\nDone.\n"));
}

}  // namespace
}  // namespace quenlix_test
