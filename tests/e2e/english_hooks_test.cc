// The English kit's entity junction (examples/english, Functions/Hooks.js)
// run by the real binary: a word with two interpretations gives both and
// their junction, which merges agreeing roles of one primitive and leaves
// everything else to the engine's AND.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "e2e/harness.h"

namespace quenlix_test {
namespace {

// Returns the file's bytes, or "" when it cannot be opened, because nothing is copied from an
// unopened stream; the test turns that into a failure naming the path.
std::string SourceFile(const std::string& relative) {
  std::ifstream in(std::string(QUENLIX_SOURCE_DIR) + "/" + relative,
                   std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(EnglishHooksTest, JoinsTwoInterpretationsOfOneWord) {
  Workdir dir;
  for (const char* name : {"Hooks.js", "Common.js"}) {
    // One relative path serves both sides: below examples/english it names the source, below the
    // scratch directory the copy.
    const std::string path =
        std::string("Conceptual Analysis/Functions/") + name;
    const std::string text = SourceFile("examples/english/" + path);
    ASSERT_FALSE(text.empty()) << path;
    dir.Write(path, text);
  }
  dir.Write("streams.txt", "bat:x:NOUN\n");
  dir.Write("SyntaxTransform.txt", "NP: [NOUN] -> NP\n");
  struct Case {
    const char* first;
    const char* second;
    const char* junction;  // pretty form
  } cases[] = {
      {"PP[CLASS:BAT/NUMBER:SINGULAR]", "PP[ANIMAL:YES/CLASS:BAT]",
       "PP[ANIMAL:YES\n   CLASS:BAT\n   NUMBER:SINGULAR]"},
      {"PP[CLASS:BAT]", "PP[CLASS:CLUB]",
       "AND[VALUE1:PP[CLASS:CLUB]\n    VALUE2:PP[CLASS:BAT]]"},
      {"PP[CLASS:BAT]", "PROPEL[OBJECT:BALL]",
       "AND[VALUE1:PROPEL[OBJECT:BALL]\n    VALUE2:PP[CLASS:BAT]]"},
  };
  // The cases share one directory. Each pass overwrites BAT.js whole, so no interpretation carries
  // over from the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second);
    dir.Write("Conceptual Analysis/BAT.js",
              std::string("curNode.addInitializer(\"") + c.first +
                  "\");\ncurNode.addInitializer(\"" + c.second + "\");\n");
    dir.Write("TestCases/SimpleTestCases.txt",
              "TARGETPOS = NP\nOUTPUTPREDICATES = TRUE\n{\nID = H\n"
              "CONTENT = bat\n}\n");
    RunResult r = dir.Run();
    ASSERT_EQ(0, r.status) << r.out;
    const std::string head = "\nEvaluating: \"bat\" (ID:H)\n";
    // No earlier run has built the dictionary here, so other text may come before the header. The
    // comparison covers everything from the header to the end.
    const std::size_t at = r.out.find(head);
    ASSERT_NE(std::string::npos, at) << r.out;
    // Turns each '/' into a line break and three spaces, the width of "PP[". That fits only flat
    // predicates with a two-letter name, so the junctions, where AND needs four spaces, are
    // spelled out in the table.
    auto pretty = [](const std::string& compact) {
      std::string out;
      for (char ch : compact)
        out += ch == '/' ? std::string("\n   ") : std::string(1, ch);
      return out;
    };
    const std::string list = "\n" + pretty(c.first) + "\n\n" +
                             pretty(c.second) + "\n\n" + c.junction + "\n\n";
    // The three predicates are the two interpretations in script order and then their junction;
    // the same list is printed before and after the count.
    EXPECT_EQ(head + list + "3 valid predicates following post-processing:\n" +
                  list + "\nDone.\n",
              r.out.substr(at));
  }
}

}  // namespace
}  // namespace quenlix_test
