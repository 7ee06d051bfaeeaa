// SCRIPTISOLATION = SCOPE runs the example working directories to the same
// log as a new context per script run.
#include <gtest/gtest.h>

#include <string>

#include "e2e/harness.h"

namespace quenlix_test {
namespace {

// The log of `dir` run with its test cases as they are and then with
// SCRIPTISOLATION = SCOPE put first.
void ExpectTheSameLog(const Workdir& dir) {
  const std::string cases = dir.Read("TestCases/SimpleTestCases.txt");
  ASSERT_EQ(0, dir.Run(600).status);  // builds the dictionary
  RunResult by_context = dir.Run(600);
  ASSERT_EQ(0, by_context.status);
  const std::string log = dir.Read("QuenlixOutput.txt");
  dir.Write("TestCases/SimpleTestCases.txt",
            "SCRIPTISOLATION = SCOPE\n" + cases);
  RunResult by_scope = dir.Run(600);
  EXPECT_EQ(0, by_scope.status);
  EXPECT_EQ(by_context.out, by_scope.out);
  EXPECT_EQ(log, dir.Read("QuenlixOutput.txt"));
  EXPECT_NE(std::string::npos, log.find("valid predicate"));
}

TEST(ScopeIsolationTest, BasicExampleGivesTheSameLog) {
  Workdir dir;
  dir.CopyFrom("examples/basic");
  ExpectTheSameLog(dir);
}

TEST(ScopeIsolationTest, EnglishKitGivesTheSameLog) {
  Workdir dir;
  if (!MakeEnglishKit(dir)) {
    GTEST_SKIP() << "no WordNet database for the English kit's lexicon";
  }
  ExpectTheSameLog(dir);
}

}  // namespace
}  // namespace quenlix_test
