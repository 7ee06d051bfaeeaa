#include "script/script_library.h"

#include <gtest/gtest.h>

#include "scratch_dir.h"

namespace quenlix {
namespace {

// Script paths are relative to the working directory.
class ScriptLibraryTest : public testing::Test {
 protected:
  void SetUp() override { ClearFileCache(); }
  void TearDown() override { ClearFileCache(); }
  static void Write(const std::string& path, const std::string& text) {
    quenlix_test::ScratchDir::Write(path, text);
  }

 private:
  quenlix_test::ScratchDir dir_;
};

TEST_F(ScriptLibraryTest, TextsAreCachedUntilCleared) {
  EXPECT_EQ("", GetFileText("missing.js"));
  Write("missing.js", "now here");
  EXPECT_EQ("", GetFileText("missing.js"));  // cached as empty
  ClearFileCache();
  EXPECT_EQ("now here", GetFileText("missing.js"));
}

TEST_F(ScriptLibraryTest, LoadScriptFoldersAndEscapedNames) {
  const std::pair<int, std::string> kinds[] = {
      {1, "Conceptual Analysis/POS scripts/"},
      {2, "Conceptual Analysis/Permutation scripts/"},
      {3, "Conceptual Analysis/"},
      {4, "Conceptual Analysis/Post-processing/"},
      {5, "Conceptual Analysis/Disambiguation/"},
      {6, "Feedback/"}};
  for (const auto& kind : kinds) {
    std::string expected = kind.second + "why$questionmark$.js";
    Write(expected, "text " + std::to_string(kind.first));
    std::string path = "unset";
    EXPECT_EQ("text " + std::to_string(kind.first),
              LoadScript("why?", kind.first, &path));
    EXPECT_EQ(expected, path);
  }
  std::string path = "unset";
  EXPECT_EQ("", LoadScript("why?", 7, &path));
  EXPECT_EQ("", path);
  EXPECT_EQ("", LoadScript("absent", 3));
}

TEST_F(ScriptLibraryTest, FunctionScriptExpandsOneLevelOfUses) {
  Write("Conceptual Analysis/Functions/Main.js",
        "uses(A.js);\nmain();\nuses(Missing.js);\nuses(A.js);");
  Write("Conceptual Analysis/Functions/A.js", "a(); uses(B.js);");
  Write("Conceptual Analysis/Functions/B.js", "b();");
  EXPECT_EQ("a(); uses(B.js);\nmain();\nuses(Missing.js);\na(); uses(B.js);",
            LoadFunctionScript("Main"));
  EXPECT_EQ("", LoadFunctionScript("Nothing"));
}

}  // namespace
}  // namespace quenlix
