/*
 * Checks duration and printf-style formatting, and which text reaches the console, the log file or
 * both. The log test captures stdout and reads the log back from disk, so both sides are compared.
 * The output file stays set after SetOutputFile returns, so the test that sets it clears it again
 * with an empty name.
 */
#include "common/output.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace quenlix {
namespace {

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  // An empty file inserts no characters, which sets failbit on `s`; str() still gives "".
  s << in.rdbuf();
  return s.str();
}

TEST(FormatDurationTest, Table) {
  // Parts of a unit are cut off, not rounded: 2500 ms shows 2 sec and 125000 ms shows 2 min.
  const std::pair<int, const char*> cases[] = {{0, "0 ms"},
                                               {999, "999 ms"},
                                               {1000, "1 sec (1000 ms)"},
                                               {2500, "2 sec (2500 ms)"},
                                               {60000, "1 min"},
                                               {125000, "2 min"}};
  for (const auto& c : cases) EXPECT_EQ(c.second, FormatDuration(c.first));
}

TEST(FormatStringTest, LongTextIsNotTruncated) {
  std::string long_text(5000, 'x');
  EXPECT_EQ(long_text + "!", FormatString("%s!", long_text.c_str()));
  // The five most recent results do not disturb one another.
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(std::to_string(i), FormatString("%d", i));
  }
}

TEST(OutputTest, LogReceivesVerbatimTextAndEmptyNameTouchesNothing) {
  const std::string log = testing::TempDir() + "quenlix_output_test.txt";
  SetOutputFile(log);
  EXPECT_EQ("", ReadFile(log));
  testing::internal::CaptureStdout();
  // As the argument of %s, the text keeps its own % signs.
  Output("%s", "100% sure %d\n");
  ConsoleOutput("console only\n");
  Output("n=%d\n", 3);
  EXPECT_EQ("100% sure %d\nconsole only\nn=3\n",
            testing::internal::GetCapturedStdout());
  EXPECT_EQ("100% sure %d\nn=3\n", ReadFile(log));
  SetOutputFile("");
  testing::internal::CaptureStdout();
  Output("after\n");
  testing::internal::GetCapturedStdout();
  EXPECT_EQ("100% sure %d\nn=3\n", ReadFile(log));
  std::remove(log.c_str());
}

TEST(ReplaceProgressTextTest, ErasesWhatWasShownOnTheConsoleOnly) {
  EXPECT_EQ("", ErasingText(""));
  EXPECT_EQ("\b \b\b \b", ErasingText("ab"));
  std::string shown;
  testing::internal::CaptureStdout();
  ReplaceProgressText(shown, "");
  ReplaceProgressText(shown, "ab");
  // Two "\b \b" groups erase "ab" before "c" is written.
  ReplaceProgressText(shown, "c");
  EXPECT_EQ("ab\b \b\b \bc", testing::internal::GetCapturedStdout());
  EXPECT_EQ("c", shown);
}

}  // namespace
}  // namespace quenlix
