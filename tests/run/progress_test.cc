/*
 * Compares the progress line with the text expected for given numbers of finished and total test
 * cases and elapsed milliseconds.
 */
#include "run/progress.h"

#include <gtest/gtest.h>

namespace quenlix {
namespace {

// 8 done in 2000 ms is 4.0 a second, so the other 64 need about 16 s.
TEST(ProgressTest, Texts) {
  struct Case {
    int done, total;
    std::int32_t elapsed_ms;
    const char* text;
  } cases[] = {
      {0, 72, 0, "0 of 72 test cases done"},
      {0, 72, 500, "0 of 72 test cases done"},
      {8, 72, 2000,
       "8 of 72 test cases done, 4.0 sentences/s, about 16 s left"},
      {1, 1000, 1000,
       "1 of 1000 test cases done, 1.0 sentences/s, about 17 min left"},
      {3, 3, 0, "3 of 3 test cases done, 3000.0 sentences/s"},
      {2, 3, 0, "2 of 3 test cases done, 2000.0 sentences/s, about 0 s left"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.text, ProgressText(c.done, c.total, c.elapsed_ms));
  }
}

}  // namespace
}  // namespace quenlix
