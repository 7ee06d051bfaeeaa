// End-to-end runs of scripts that never end or fill the heap: each kind of
// script, stopped within its budget with one line that names it, and the
// next test case analysed as if nothing had happened. The tools that
// evaluate test cases end as well.
#include <gtest/gtest.h>

#include <string>

#include "e2e/harness.h"

namespace quenlix_test {
namespace {

const char kTestCases[] =
    "OUTPUTPREDICATES = FALSE\n"
    "POSTPROCESSING = Complete\n"
    "DISAMBIGUATION = First\n"
    "FEEDBACK = Report\n"
    "SCRIPTTIMEOUT = 200\n"
    "{\nID = stuck\nCONTENT = %s\n}\n"
    "{\nID = after\nCONTENT = John went home.\n}\n";

const char kAfter[] =
    "\nEvaluating: \"John went home.\" (ID:after)\n"
    "Result: PTRANS[ACTOR:PP[NAME:JOHN]/OBJECT:PP[NAME:JOHN]/TIME:PAST/"
    "TO:HOME]\n"
    "\nDone.\n";

// The example's scripts, with `prefix` put before the script at `path`; a
// prefix that ends in "/*" comments the script out.
void Prepend(const Workdir& dir, const std::string& path,
             const std::string& prefix) {
  std::string text = prefix + dir.Read(path);
  if (prefix.size() >= 2 && prefix.compare(prefix.size() - 2, 2, "/*") == 0) {
    text += "*/";
  }
  dir.Write(path, text);
}

std::string Format(const char* format, const std::string& content) {
  std::string text(format);
  text.replace(text.find("%s"), 2, content);
  return text;
}

struct Case {
  const char* kind;
  const char* path;    // the script that never ends
  const char* prefix;  // put before its text
  const char* content;
  const char* line;    // what the run prints first for the stuck test case
  const char* result;  // part of its result line, or null
};

const char kGave[] = "Mary gave John a book.";
const char kBat[] = "John told Mary that Mary saw a bat.";
const char kWhenGiving[] =
    "if (curPredicate.desc.indexOf(\"ATRANS\") >= 0) while (true) {}\n";

const Case kCases[] = {
    {"word", "Conceptual Analysis/GAVE.js", "while (true) {}\n", kGave,
     "Script stopped: \"Conceptual Analysis/Permutation scripts/S.js\" ran "
     "longer than its time budget of 200 ms (in \"Conceptual "
     "Analysis/GAVE.js\").\n",
     nullptr},
    {"part of speech", "Conceptual Analysis/POS scripts/NAME.js",
     "if (curNode.spelling == \"MARY\") while (true) {}\n", kGave,
     "Script stopped: \"Conceptual Analysis/Permutation scripts/S.js\" ran "
     "longer than its time budget of 200 ms (in \"Conceptual Analysis/POS "
     "scripts/NAME.js\").\n",
     nullptr},
    {"rule", "Conceptual Analysis/Permutation scripts/VP.js",
     "if (curNode.spelling.indexOf(\"GAVE\") >= 0) while (true) {}\n", kGave,
     "Script stopped: \"Conceptual Analysis/Permutation scripts/S.js\" ran "
     "longer than its time budget of 200 ms (in \"Conceptual "
     "Analysis/Permutation scripts/VP.js\").\n",
     nullptr},
    {"post-processing", "Conceptual Analysis/Post-processing/Complete.js",
     kWhenGiving, kGave,
     "Script stopped: \"Conceptual Analysis/Post-processing/Complete.js\" ran "
     "longer than its time budget of 200 ms.\n",
     nullptr},
    {"disambiguation", "Conceptual Analysis/Disambiguation/First.js",
     kWhenGiving, kGave,
     "Script stopped: \"Conceptual Analysis/Disambiguation/First.js\" ran "
     "longer than its time budget of 200 ms.\n",
     nullptr},
    {"feedback", "Feedback/Report.js",
     "var r = getResultPredicate();\n"
     "if (r && r.desc.indexOf(\"ATRANS\") >= 0) while (true) {}\n",
     kGave,
     "Script stopped: \"Feedback/Report.js\" ran longer than its time budget "
     "of 200 ms.\n",
     nullptr},
    {"Hooks", "Conceptual Analysis/Functions/Hooks.js",
     "function entityJunction(current, previous) { while (true) {} }\n"
     "/*",
     kBat,
     "Script stopped: \"Conceptual Analysis/Permutation scripts/S.js\" ran "
     "longer than its time budget of 200 ms (in \"POSNode::Hooks\").\n",
     // A later tree's junction, a run of its own, fails to the AND of the
     // two interpretations.
     "OBJECT:AND[VALUE1:PP[CLASS:CLUB/REF:INDEF]/VALUE2:PP[CLASS:ANIMAL/"
     "KIND:BAT/REF:INDEF]]"},
    {"thrown value without text",
     "Conceptual Analysis/Post-processing/Complete.js",
     "if (curPredicate.desc.indexOf(\"ATRANS\") >= 0)\n"
     "  throw {toString: function() { while (true) {} }};\n",
     kGave,
     "Script stopped: \"Conceptual Analysis/Post-processing/Complete.js\" ran "
     "longer than its time budget of 200 ms.\n",
     nullptr},
};

TEST(ScriptLimitsTest, EveryKindOfEndlessScriptIsStoppedAndTheRunGoesOn) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    Workdir dir;
    dir.CopyFrom("examples/basic");
    Prepend(dir, c.path, c.prefix);
    dir.Write("TestCases/SimpleTestCases.txt", Format(kTestCases, c.content));
    RunResult r = dir.Run();
    EXPECT_EQ(0, r.status) << r.out;
    // A stop is no script failure, nor are the runs it cut short.
    EXPECT_EQ(std::string::npos, r.err.find("without an exception")) << r.err;
    EXPECT_EQ(std::string::npos, r.err.find("terminated")) << r.err;
    const std::string header =
        "\nEvaluating: \"" + std::string(c.content) + "\" (ID:stuck)\n";
    const std::size_t stuck = r.out.find(header);
    ASSERT_NE(std::string::npos, stuck) << r.out;
    const std::string rest = r.out.substr(stuck + header.size());
    EXPECT_EQ(0u, rest.find(c.line)) << rest;
    // The stopped script is not run again in that test case.
    EXPECT_EQ(std::string::npos, rest.find("Script stopped", 1)) << rest;
    if (c.result != nullptr) {
      EXPECT_NE(std::string::npos, rest.find(c.result)) << rest;
    }
    const std::size_t after = rest.find(kAfter);
    EXPECT_NE(std::string::npos, after) << rest;
    EXPECT_EQ(rest.size(), after + std::string(kAfter).size()) << rest;
    EXPECT_EQ(r.out, dir.Read("QuenlixOutput.txt"));
  }
}

TEST(ScriptLimitsTest, AScriptThatFillsTheHeapFailsAndTheProcessLives) {
  Workdir dir;
  dir.CopyFrom("examples/basic");
  Prepend(dir, "Conceptual Analysis/GAVE.js",
          "var kept = []; while (true) kept.push({a: 1});\n");
  dir.Write("TestCases/SimpleTestCases.txt",
            Format(kTestCases, kGave)
                .replace(std::string(kTestCases).find("SCRIPTTIMEOUT = 200"),
                         std::string("SCRIPTTIMEOUT = 200").size(),
                         "SCRIPTTIMEOUT = 0"));
  RunResult r = dir.Run();
  EXPECT_EQ(0, r.status) << r.out;
  EXPECT_EQ(std::string::npos, r.err.find("without an exception")) << r.err;
  const std::string expected =
      std::string("\nEvaluating: \"") + kGave +
      "\" (ID:stuck)\n"
      "Script stopped: \"Conceptual Analysis/Permutation scripts/S.js\" "
      "filled the script heap (limit 256 MiB) (in \"Conceptual "
      "Analysis/GAVE.js\").\n" +
      kAfter;
  const std::size_t stuck = r.out.find("\nEvaluating: ");
  ASSERT_NE(std::string::npos, stuck) << r.out;
  EXPECT_EQ(expected, r.out.substr(stuck));
}

TEST(ScriptLimitsTest, TheToolsEndToo) {
  Workdir dir;
  dir.CopyFrom("examples/basic");
  Prepend(dir, "Conceptual Analysis/GAVE.js", "while (true) {}\n");
  dir.Write("TestCases/SimpleTestCases.txt", Format(kTestCases, kGave));
  ASSERT_EQ(0, dir.Run().status);
  RunResult check = dir.RunProgram(QUENLIX_CHECK_BINARY, "--coverage", 60);
  EXPECT_NE(124, check.status) << check.out;
  EXPECT_NE(std::string::npos, check.out.find("\nCoverage of 2 test cases"))
      << check.out;
  RunResult draw = dir.RunProgram(QUENLIX_DRAW_BINARY, "--dot stuck", 60);
  EXPECT_EQ(0, draw.status) << draw.out << draw.err;
  EXPECT_EQ(0u, draw.out.find("digraph")) << draw.out;
}

}  // namespace
}  // namespace quenlix_test
