// End-to-end runs of the whole program in scratch working directories.
#include <gtest/gtest.h>

#include <cstdlib>

#include "e2e/harness.h"

namespace quenlix_test {
namespace {

// Builds a one-word dictionary with a first run, so that later runs print
// only what the test cases ask for.
void BuildDictionary(const Workdir& dir) {
  dir.Write("streams.txt", "x:x:N\n");
  ASSERT_EQ(0, dir.Run().status);
}

TEST(RunTest, NoTestCasesPrintsDoneAndExits) {
  Workdir dir;
  BuildDictionary(dir);
  RunResult r = dir.Run();
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("\nDone.\n", r.out);
  EXPECT_EQ(r.out, dir.Read("QuenlixOutput.txt"));
}

TEST(RunTest, HeadersTimingAndDisabledCases) {
  Workdir dir;
  BuildDictionary(dir);
  dir.Write("QuenlixOutput.txt", "old log text");
  dir.Write(
      "TestCases/SimpleTestCases.txt",
      "{\r\nID = 7\r\nCONTENT = x\r\n}\r\n"
      "{\r\nID = off\r\nCONTENT = hidden\r\nENABLED = FALSE\r\n}\r\n"
      "{\r\nID = T\r\nCONTENT = 100% \"quoted\"\r\nTIMER = TRUE\r\n}\r\n");
  RunResult r = dir.Run();
  EXPECT_EQ(0, r.status);
  const std::string head =
      "\nEvaluating: \"x\" (ID:7)\n"
      "\nEvaluating: \"100% \"quoted\"\" (ID:T)\n"
      "\n  Total time: ";
  ASSERT_EQ(head, r.out.substr(0, head.size()));
  // Durations vary; their form does not.
  std::string rest = r.out.substr(head.size());
  EXPECT_TRUE(testing::internal::RE::FullMatch(
      rest,
      "[0-9]+ ms\n   Syntactic: [0-9]+ ms\n  Conceptual: [0-9]+ ms\\.\n"
      "\nDone\\.\n"))
      << rest;
  EXPECT_EQ(r.out, dir.Read("QuenlixOutput.txt"));
  EXPECT_EQ(std::string::npos, r.out.find("hidden"));
}

// V8 runs without its JIT and without WebAssembly unless QUENLIX_V8_FLAGS
// says otherwise; an empty value gives V8's own defaults.
TEST(RunTest, V8FlagsComeFromTheEnvironment) {
  Workdir dir;
  BuildDictionary(dir);
  dir.Write("TestCases/SimpleTestCases.txt",
            "{\nID = 1\nCONTENT = x\nFEEDBACK = Probe\n}\n");
  dir.Write("Feedback/Probe.js", "print(typeof WebAssembly + '\\n');");
  const struct {
    const char* flags;  // null: not set
    const char* printed;
  } cases[] = {
      {nullptr, "undefined"},
      {"", "object"},
      {"--expose-wasm", "object"},
      {"--jitless --no-expose-wasm", "undefined"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags ? c.flags : "(not set)");
    if (c.flags != nullptr) {
      setenv("QUENLIX_V8_FLAGS", c.flags, 1);
    } else {
      unsetenv("QUENLIX_V8_FLAGS");
    }
    RunResult r = dir.Run();
    unsetenv("QUENLIX_V8_FLAGS");
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(
        "\nEvaluating: \"x\" (ID:1)\n" + std::string(c.printed) + "\n\nDone.\n",
        r.out);
    EXPECT_EQ("", r.err);
  }
}

TEST(RunTest, DictionarySourceMarker) {
  Workdir dir;
  dir.Run();
  EXPECT_TRUE(dir.Exists("_article_testcases_streams"));
  dir.Write("streams.txt", "");
  dir.Write("POSDictionary", "stale");
  dir.Write("POSDictionary_POSDesc.txt", "NOUN\r\n");
  dir.Run();
  EXPECT_FALSE(dir.Exists("_article_testcases_streams"));
  // Only the stale dictionary file goes, not its companion files.
  EXPECT_NE("stale", dir.Read("POSDictionary"));
  EXPECT_TRUE(dir.Exists("POSDictionary_POSDesc.txt"));
}

TEST(RunTest, WaitsAfterDoneUntilInputCloses) {
  Workdir dir;
  int status = -1;
  EXPECT_TRUE(dir.StaysRunningAfterDone(&status));
  EXPECT_EQ(0, status);
}

}  // namespace
}  // namespace quenlix_test
