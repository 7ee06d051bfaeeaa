// End-to-end runs of the whole program in scratch working directories.
#include <gtest/gtest.h>

#include "e2e/harness.h"

namespace quenlix_test {
namespace {

TEST(RunTest, NoTestCasesPrintsDoneAndExits) {
  Workdir dir;
  RunResult r = dir.Run();
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("\nDone.\n", r.out);
  EXPECT_EQ(r.out, dir.Read("QuenlixOutput.txt"));
}

}  // namespace
}  // namespace quenlix_test
