/*
 * Checks how script files are found, expanded, compiled and cached. Each test writes small files
 * into a scratch directory and loads them back by relative path. Texts and compiled scripts stay
 * in a shared cache, so a changed file is noticed only after the cache is cleared.
 */
#include "script/script_library.h"

#include <gtest/gtest.h>

#include "scratch_dir.h"
#include "script/javascript_host.h"

namespace quenlix {
namespace {

// Script paths are relative to the working directory.
class ScriptLibraryTest : public testing::Test {
 protected:
  // The cache is reached through FileCache::Instance() and outlives a test, and the tests reuse
  // relative paths such as a.js. Clearing it on both sides keeps one test's texts out of the next.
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
    // The question mark of the script name "why?" is spelled $questionmark$ in the file name, and
    // the path handed back carries the escaped spelling.
    std::string expected = kind.second + "why$questionmark$.js";
    Write(expected, "text " + std::to_string(kind.first));
    std::string path = "unset";
    EXPECT_EQ("text " + std::to_string(kind.first),
              LoadScript("why?", kind.first, &path));
    EXPECT_EQ(expected, path);
  }
  // An unknown kind overwrites the path with an empty string, so the caller does not go on with an
  // old value.
  std::string path = "unset";
  EXPECT_EQ("", LoadScript("why?", 7, &path));
  EXPECT_EQ("", path);
  EXPECT_EQ("", LoadScript("absent", 3));
}

// The text of A.js replaces each "uses(A.js);" including its semicolon, also when it occurs twice.
// The "uses(B.js);" inside it is not expanded, and a line naming a missing file stays as written.
TEST_F(ScriptLibraryTest, FunctionScriptExpandsOneLevelOfUses) {
  Write("Conceptual Analysis/Functions/Main.js",
        "uses(A.js);\nmain();\nuses(Missing.js);\nuses(A.js);");
  Write("Conceptual Analysis/Functions/A.js", "a(); uses(B.js);");
  Write("Conceptual Analysis/Functions/B.js", "b();");
  EXPECT_EQ("a(); uses(B.js);\nmain();\nuses(Missing.js);\na(); uses(B.js);",
            LoadFunctionScript("Main"));
  EXPECT_EQ("", LoadFunctionScript("Nothing"));
}

// The value of `script` run in a new context.
std::string RunIn(v8::Local<v8::UnboundScript> script) {
  v8::Isolate* isolate = JavascriptIsolate();
  v8::Local<v8::Context> context = v8::Context::New(isolate);
  return ValueToString(ExecuteScript(context, "", "test", true, script), 0);
}

TEST_F(ScriptLibraryTest, CompiledScriptsAreCachedUntilCleared) {
  v8::HandleScope scope(JavascriptIsolate());
  Write("a.js", "6 * 7");
  Write("bad.js", "(");
  Write("empty.js", "");
  v8::Local<v8::UnboundScript> first, again, none;
  ASSERT_TRUE(GetCompiledScript("a.js", &first));
  ASSERT_TRUE(GetCompiledScript("a.js", &again));
  // Comparing the handles checks that both refer to the same script object, so the second request
  // did not compile again.
  EXPECT_TRUE(first == again);
  EXPECT_EQ("42", RunIn(first));
  EXPECT_EQ("42", RunIn(again));
  EXPECT_FALSE(GetCompiledScript("bad.js", &none));
  EXPECT_FALSE(GetCompiledScript("empty.js", &none));
  EXPECT_FALSE(GetCompiledScript("missing.js", &none));
  EXPECT_TRUE(none.IsEmpty());
  // Broken, empty and missing files leave no entry, so a.js accounts for the single script in the
  // cache.
  EXPECT_EQ(1u, FileCache::Instance().scripts.size());

  Write("a.js", "1 + 1");
  ClearFileCache();
  EXPECT_TRUE(FileCache::Instance().scripts.empty());
  ASSERT_TRUE(GetCompiledScript("a.js", &first));
  EXPECT_EQ("2", RunIn(first));
}

TEST_F(ScriptLibraryTest, LoadScriptWithCompiledFormTreatsBrokenAsMissing) {
  v8::HandleScope scope(JavascriptIsolate());
  Write("Feedback/good.js", "'fine'");
  Write("Feedback/bad.js", "(");
  v8::Local<v8::UnboundScript> compiled;
  std::string path;
  EXPECT_EQ("'fine'", LoadScript("good", kFeedbackScript, &path, &compiled));
  EXPECT_EQ("Feedback/good.js", path);
  EXPECT_EQ("fine", RunIn(compiled));
  // Asking for the compiled form makes a script that does not compile look empty, but the path is
  // still reported, so a caller can tell which file was tried.
  EXPECT_EQ("", LoadScript("bad", kFeedbackScript, &path, &compiled));
  EXPECT_EQ("Feedback/bad.js", path);
  // Without the compiled form the text is there.
  EXPECT_EQ("(", LoadScript("bad", kFeedbackScript, &path));
  // The kinds in use run from 1 to 6, so these two lie just outside the range at either end.
  for (int kind : {0, 7}) {
    path = "unset";
    EXPECT_EQ("", LoadScript("good", kind, &path, &compiled));
    EXPECT_EQ("", path);
  }
}

}  // namespace
}  // namespace quenlix
