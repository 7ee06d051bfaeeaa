/*
 * Checks the text made for one script failure, then the bookkeeping over many: what goes to stderr
 * at once and what the summary counts. That bookkeeping is shared state, so the second test clears
 * it before and after.
 */
#include "script/script_failures.h"

#include <gtest/gtest.h>

#include <string>

namespace quenlix {
namespace {

TEST(ScriptFailuresTest, Descriptions) {
  // In the first row the failure runs from column 5 up to 8, so three carets (8 - 5) follow four
  // spaces; an end of 0 gives one caret. Tabs before the place are kept, and with column 0 the
  // source line is left out.
  struct Case {
    ScriptFailure failure;
    const char* text;
  } cases[] = {
      {{"a.js", 3, 5, 8, "ReferenceError: foo is not defined",
        "x = foo();\r\n"},
       "a.js:3:5: ReferenceError: foo is not defined\nx = foo();\n    ^^^\n"},
      {{"a.js", 2, 3, 0, "E", "\t\tz"}, "a.js:2:3: E\n\t\tz\n\t\t^\n"},
      {{"a.js", 2, 0, 0, "E", "line"}, "a.js:2: E\n"},
      {{"a.js", 0, 0, 0, "E", ""}, "a.js: E\n"},
      {{"a.js", 1, 4, 0, "E", ""}, "a.js:1:4: E\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.text, DescribeScriptFailure(c.failure));
  }
}

// Each distinct failure is told once per test case and counted per run;
// the summary lists the places in the order they first failed.
TEST(ScriptFailuresTest, ToldOncePerTestCaseAndSummedUp) {
  ClearScriptFailures();
  EXPECT_EQ("", ScriptFailureSummary());
  const ScriptFailure a{"a.js", 2, 1, 0, "Error: a", ""};
  const ScriptFailure b{"b.js", 7, 3, 0, "Error: b", ""};
  ScriptFailure a_elsewhere = a;
  a_elsewhere.column = 9;  // the same line and message: the same failure

  testing::internal::CaptureStderr();
  NoteScriptFailure(a);
  NoteScriptFailure(a_elsewhere);
  NoteScriptFailure(b);
  StartScriptFailureCase();
  NoteScriptFailure(a);
  EXPECT_EQ("a.js:2:1: Error: a\nb.js:7:3: Error: b\na.js:2:1: Error: a\n",
            testing::internal::GetCapturedStderr());

  // Telling is off from here, yet the failure is still counted: b reaches 2 runs.
  SetScriptFailuresTold(false);
  testing::internal::CaptureStderr();
  StartScriptFailureCase();
  NoteScriptFailure(b);
  EXPECT_EQ("", testing::internal::GetCapturedStderr());
  SetScriptFailuresTold(true);

  // a has 3 runs: a, a_elsewhere and a again in the second case. The column shown is 1, the first
  // one seen.
  EXPECT_EQ(
      "5 script failures in 2 places\n"
      "  a.js:2:1: Error: a (3 runs)\n"
      "  b.js:7:3: Error: b (2 runs)\n",
      ScriptFailureSummary());
  ClearScriptFailures();
  testing::internal::CaptureStderr();
  NoteScriptFailure(b);
  EXPECT_EQ("b.js:7:3: Error: b\n", testing::internal::GetCapturedStderr());
  EXPECT_EQ("1 script failure in 1 place\n  b.js:7:3: Error: b (1 run)\n",
            ScriptFailureSummary());
  ClearScriptFailures();
}

}  // namespace
}  // namespace quenlix
