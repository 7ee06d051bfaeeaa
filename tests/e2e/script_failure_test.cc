// End-to-end runs of examples/basic with broken word scripts: every failure
// is told with its place on standard error, and summed up at the end of
// the run, while the console and the log carry nothing of it.
#include <gtest/gtest.h>

#include <string>

#include "e2e/harness.h"

namespace quenlix_test {
namespace {

TEST(ScriptFailureRunTest, PlacesOnTheErrorStreamAndASummary) {
  Workdir dir;
  dir.CopyFrom("examples/basic");
  // The first run builds the dictionary and tells it in the log.
  ASSERT_EQ(0, dir.Run().status);
  ASSERT_EQ(0, dir.Run().status);
  const std::string clean_log = dir.Read("QuenlixOutput.txt");

  dir.Write("Conceptual Analysis/BOOK.js",
            "// A book, broken.\ncurNode.addInitializer(\"PP[CLASS:BOOK]\"\n");
  dir.Write("Conceptual Analysis/A.js",
            "// An article, broken.\n  undefinedFunction();\n");
  RunResult r = dir.Run();
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(r.out, dir.Read("QuenlixOutput.txt"));
  EXPECT_EQ(std::string::npos, r.out.find("undefinedFunction"));

  const std::string runtime =
      "Conceptual Analysis/A.js:2:3: ReferenceError: undefinedFunction is not "
      "defined\n"
      "  undefinedFunction();\n"
      "  ^\n";
  const std::string syntax =
      "Conceptual Analysis/BOOK.js:2:24: SyntaxError: missing ) after "
      "argument list\n"
      "curNode.addInitializer(\"PP[CLASS:BOOK]\"\n"
      "                       ^^^^^^^^^^^^^^^^\n";
  // "A" is in three test cases, "BOOK" in one of them: each is told once
  // per test case.
  std::size_t told = 0;
  for (std::size_t at = r.err.find(runtime); at != std::string::npos;
       at = r.err.find(runtime, at + 1)) {
    ++told;
  }
  EXPECT_EQ(3u, told) << r.err;
  EXPECT_NE(std::string::npos, r.err.find(syntax)) << r.err;

  const std::size_t summary = r.err.find(" script failures in ");
  ASSERT_NE(std::string::npos, summary) << r.err;
  const std::string tail = r.err.substr(r.err.rfind('\n', summary) + 1);
  EXPECT_NE(std::string::npos,
            tail.find("\n  Conceptual Analysis/BOOK.js:2:24: SyntaxError: "
                      "missing ) after argument list (2 runs)\n"))
      << tail;
  EXPECT_NE(std::string::npos,
            tail.find("\n  Conceptual Analysis/A.js:2:3: ReferenceError: "
                      "undefinedFunction is not defined ("))
      << tail;

  // Mended, the scripts give the log of before, byte for byte.
  dir.CopyFrom("examples/basic");
  r = dir.Run();
  EXPECT_EQ(clean_log, dir.Read("QuenlixOutput.txt"));
  EXPECT_EQ(std::string::npos, r.err.find("A.js")) << r.err;
}

// A newcomer's first run of the example tells no script failure: the
// parsers also try a verb with fewer words after it than its script reads.
TEST(ScriptFailureRunTest, TheBasicExampleRunsClean) {
  Workdir dir;
  dir.CopyFrom("examples/basic");
  const RunResult r = dir.Run();
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("", r.err);
  EXPECT_NE(std::string::npos, r.out.find("\nResult: MTRANS[")) << r.out;
}

// A verb phrase that lacks what the verb's script reads makes no act: the
// post-processing drops it, and nothing fails.
TEST(ScriptFailureRunTest, AVerbWithoutItsWordsMakesNoAct) {
  Workdir dir;
  dir.CopyFrom("examples/basic");
  for (const char* parsing : {"", "PARSING = multi-dim-earley\n"}) {
    for (const char* sentence :
         {"John went.", "Mary gave John.", "John told Mary.", "John saw."}) {
      dir.Write("TestCases/SimpleTestCases.txt",
                std::string("PUNCTUATIONPOS = PUNCT\nDETECTPUNCTUATION = .\n"
                            "OUTPUTPREDICATES = TRUE\n"
                            "POSTPROCESSING = Complete\n") +
                    parsing + "{\nID = 1\nCONTENT = " + sentence + "\n}\n");
      const RunResult r = dir.Run();
      EXPECT_EQ(0, r.status) << sentence;
      EXPECT_EQ("", r.err) << parsing << sentence;
      EXPECT_EQ(std::string::npos, r.out.find("valid predicate"))
          << parsing << r.out;
    }
  }
}

}  // namespace
}  // namespace quenlix_test
