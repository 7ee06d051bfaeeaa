// End-to-end runs of script files as hurried authors and their editors
// leave them: saved with a byte-order mark, or including themselves.
#include <gtest/gtest.h>

#include <string>

#include "e2e/harness.h"

namespace quenlix_test {
namespace {

// Runs examples/basic on `content` with the settings the example uses for
// its analysis, no script time limit, and returns the result line.
std::string Result(const Workdir& dir, const std::string& content) {
  dir.Write("TestCases/SimpleTestCases.txt",
            "POSTPROCESSING = Complete\nDISAMBIGUATION = First\n"
            "FEEDBACK = Report\nSCRIPTTIMEOUT = 0\n{\nID = 1\nCONTENT = " +
                content + "\n}\n");
  RunResult r = dir.Run();
  EXPECT_EQ(0, r.status) << r.out;
  const std::size_t at = r.out.find("Result: ");
  if (at == std::string::npos) return "(none)";
  return r.out.substr(at, r.out.find('\n', at) - at);
}

TEST(ScriptFilesTest, AScriptSavedWithAByteOrderMarkRuns) {
  Workdir dir;
  dir.CopyFrom("examples/basic");
  const std::string plain = Result(dir, "Mary gave John a book.");
  EXPECT_NE(std::string::npos, plain.find("OBJECT:PP[CLASS:BOOK/REF:INDEF]"))
      << plain;
  for (const char* script :
       {"Conceptual Analysis/BOOK.js", "Conceptual Analysis/GAVE.js",
        "Conceptual Analysis/POS scripts/NAME.js"}) {
    dir.Write(script, "\xEF\xBB\xBF" + dir.Read(script));
  }
  EXPECT_EQ(plain, Result(dir, "Mary gave John a book."));
}

TEST(ScriptFilesTest, AHooksScriptThatIncludesItselfEndsAtOnce) {
  Workdir dir;
  dir.CopyFrom("examples/basic");
  const char kHooks[] = "Conceptual Analysis/Functions/Hooks.js";
  std::string self;
  for (int i = 0; i < 7; ++i) self += "uses(Hooks.js);\n";
  dir.Write(kHooks, self + dir.Read(kHooks));
  // The copies keep their own uses statements, so the junction fails and
  // the two senses of "bat" are joined by AND.
  EXPECT_EQ(
      "Result: MTRANS[ACTOR:PP[NAME:JOHN]/OBJECT:ATTEND[ACTOR:PP[NAME:MARY]/"
      "INSTRUMENT:EYES/OBJECT:AND[VALUE1:PP[CLASS:CLUB/REF:INDEF]/"
      "VALUE2:PP[CLASS:ANIMAL/KIND:BAT/REF:INDEF]]/TIME:PAST]/TIME:PAST/"
      "TO:PP[NAME:MARY]]",
      Result(dir, "John told Mary that Mary saw a bat."));
  RunResult check = dir.RunProgram(QUENLIX_CHECK_BINARY, "");
  EXPECT_NE(std::string::npos,
            check.out.find("Conceptual Analysis/Functions/Hooks.js:7: "
                           "warning: uses(Hooks.js);: the script includes "
                           "itself"))
      << check.out;
}

}  // namespace
}  // namespace quenlix_test
