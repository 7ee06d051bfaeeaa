/*
 * Checks how script files are found, read, expanded and compiled, and that calls into a function
 * library give what library and call give as one text. Tests write small files, load them and
 * mostly run the result in a new V8 context. Texts and compiled scripts are kept in one
 * process-wide FileCache, so a test that rewrites a file has to call ClearFileCache before it sees
 * the change.
 */
#include "script/script_library.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "common/calculation_context.h"
#include "common/output.h"
#include "scratch_dir.h"
#include "script/javascript_host.h"

namespace quenlix {
namespace {

// Script paths are relative to the working directory.
class ScriptLibraryTest : public testing::Test {
 protected:
  // The cache outlives a test, and several tests use the same names, such as a.js; without
  // clearing, a later one could be served an earlier one's text.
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

std::string RunIn(v8::Local<v8::UnboundScript> script);

TEST_F(ScriptLibraryTest, ALeadingByteOrderMarkIsNoPartOfTheText) {
  const std::string bom = "\xEF\xBB\xBF";
  // One mark is removed, and only from the very start: two marks leave one in the text, a mark
  // after "1" stays, and two of its three bytes are ordinary text. A file with nothing but the
  // mark reads as empty yet counts as marked.
  const struct {
    std::string bytes;
    std::string text;
    bool marked;
  } cases[] = {
      {bom + "6 * 7", "6 * 7", true},     {bom, "", true},
      {bom + bom + "1", bom + "1", true}, {"1" + bom, "1" + bom, false},
      {"\xEF\xBB", "\xEF\xBB", false},    {"", "", false},
  };
  for (const auto& c : cases) {
    Write("Feedback/marked.js", c.bytes);
    ClearFileCache();
    EXPECT_EQ(c.text, GetFileText("Feedback/marked.js")) << c.bytes;
    EXPECT_EQ(c.marked, HadByteOrderMark("Feedback/marked.js")) << c.bytes;
  }
  // Such a script compiles and runs.
  v8::HandleScope scope(JavascriptIsolate());
  Write("Feedback/marked.js", bom + "'runs'");
  ClearFileCache();
  v8::Local<v8::UnboundScript> compiled;
  EXPECT_EQ("'runs'",
            LoadScript("marked", kFeedbackScript, nullptr, &compiled));
  EXPECT_EQ("runs", RunIn(compiled));
  ClearFileCache();
  // The file still starts with the mark; the answer comes from the cached read, so it is false
  // once the cache is cleared.
  EXPECT_FALSE(HadByteOrderMark("Feedback/marked.js"));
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
    // A question mark in a script name becomes $questionmark$ in the file name, while callers go
    // on asking for "why?".
    std::string expected = kind.second + "why$questionmark$.js";
    Write(expected, "text " + std::to_string(kind.first));
    std::string path = "unset";
    EXPECT_EQ("text " + std::to_string(kind.first),
              LoadScript("why?", kind.first, &path));
    EXPECT_EQ(expected, path);
  }
  std::string path = "unset";
  // Kind 7 has no folder: the text is empty, and path is overwritten with an empty string rather
  // than left as it was.
  EXPECT_EQ("", LoadScript("why?", 7, &path));
  EXPECT_EQ("", path);
  EXPECT_EQ("", LoadScript("absent", 3));
}

TEST_F(ScriptLibraryTest, FunctionScriptExpandsOneLevelOfUses) {
  Write("Conceptual Analysis/Functions/A.js", "a(); uses(B.js);");
  Write("Conceptual Analysis/Functions/B.js", "b();");
  const std::string self = "s();uses(Self.js);uses(Self.js);uses(Self.js);";
  Write("Conceptual Analysis/Functions/Self.js", self);
  // A statement is replaced only when its semicolon follows directly: of "uses(B.js)uses(B.js);;"
  // the first stays, the second turns into "b();", and the spare semicolon remains. A file that is
  // not there leaves its statement as written.
  const struct {
    const char* text;
    std::string expanded;
  } cases[] = {
      {"uses(A.js);\nmain();\nuses(Missing.js);\nuses(A.js);",
       "a(); uses(B.js);\nmain();\nuses(Missing.js);\na(); uses(B.js);"},
      // What an include brings in is not expanded, even when the script
      // itself includes that file too.
      {"uses(A.js);uses(B.js);", "a(); uses(B.js);b();"},
      {"uses(B.js);uses(A.js);", "b();a(); uses(B.js);"},
      {"uses(B.js)uses(B.js);;", "uses(B.js)b();;"},
      {"", ""},
  };
  for (const auto& c : cases) {
    Write("Conceptual Analysis/Functions/Main.js", c.text);
    ClearFileCache();
    EXPECT_EQ(c.expanded, LoadFunctionScript("Main")) << c.text;
  }
  // A script that includes itself gets one copy per statement, whose own
  // statements stay.
  EXPECT_EQ("s();" + self + self + self, LoadFunctionScript("Self"));
  EXPECT_EQ("", LoadFunctionScript("Nothing"));
}

// The value of `script` run in a new context.
std::string RunIn(v8::Local<v8::UnboundScript> script) {
  // Opens no handle scope, so the caller must hold one. The source is passed as "" because the
  // compiled script is run in its place, in the new context.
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
  // The handles compare equal when they refer to the same object, so the second request gave back
  // the script compiled by the first.
  EXPECT_TRUE(first == again);
  EXPECT_EQ("42", RunIn(first));
  EXPECT_EQ("42", RunIn(again));
  EXPECT_FALSE(GetCompiledScript("bad.js", &none));
  EXPECT_FALSE(GetCompiledScript("empty.js", &none));
  EXPECT_FALSE(GetCompiledScript("missing.js", &none));
  EXPECT_TRUE(none.IsEmpty());
  // Broken, empty and missing files leave no entry, so a.js is the sole one.
  EXPECT_EQ(1u, FileCache::Instance().scripts.size());

  Write("a.js", "1 + 1");
  ClearFileCache();
  EXPECT_TRUE(FileCache::Instance().scripts.empty());
  ASSERT_TRUE(GetCompiledScript("a.js", &first));
  EXPECT_EQ("2", RunIn(first));
}

// Each test case reads its scripts again, but compiles only a text that
// changed.
TEST_F(ScriptLibraryTest, AScriptReadAgainUnchangedIsNotCompiledAgain) {
  v8::HandleScope scope(JavascriptIsolate());
  Write("a.js", "6 * 7");
  v8::Local<v8::UnboundScript> first, again;
  ASSERT_TRUE(GetCompiledScript("a.js", &first));
  ClearFileCache();
  ASSERT_TRUE(GetCompiledScript("a.js", &again));
  // The cache was emptied in between, yet the same script object comes back, because the text read
  // again is unchanged.
  EXPECT_TRUE(first == again);

  const struct {
    std::string text;
    bool compiles;
    std::string value;
  } edits[] = {
      {"6 * 8", true, "48"},
      {"6 * 7", true, "42"},
      {"(", false, ""},
      {"6 * 7", true, "42"},
      {"", false, ""},
      {"\xEF\xBB\xBF"
       "6 * 7",
       true, "42"},
  };
  // The rows edit one file in turn, so each starts from what the row before left: "6 * 7" has to
  // work after "6 * 8" and again after the broken "(". The last row has the same text behind a
  // byte order mark.
  for (const auto& e : edits) {
    Write("a.js", e.text);
    ClearFileCache();
    v8::Local<v8::UnboundScript> script;
    ASSERT_EQ(e.compiles, GetCompiledScript("a.js", &script)) << e.text;
    if (e.compiles) {
      EXPECT_EQ(e.value, RunIn(script)) << e.text;
    }
  }
  // A file that is gone is missing, whatever was compiled from it before.
  std::remove("a.js");
  ClearFileCache();
  v8::Local<v8::UnboundScript> none;
  EXPECT_FALSE(GetCompiledScript("a.js", &none));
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
  // A text that does not compile comes back empty, as for a missing file, but path still names the
  // file.
  EXPECT_EQ("", LoadScript("bad", kFeedbackScript, &path, &compiled));
  EXPECT_EQ("Feedback/bad.js", path);
  // Without the compiled form the text is there.
  EXPECT_EQ("(", LoadScript("bad", kFeedbackScript, &path));
  for (int kind : {0, 7}) {
    path = "unset";
    EXPECT_EQ("", LoadScript("good", kind, &path, &compiled));
    EXPECT_EQ("", path);
  }
}

// A function call runs traced against the same text run whole: the value
// or the failure, and what the trace prints, must be the same.
class FunctionLibraryCallTest : public ScriptLibraryTest {
 protected:
  // Tracing is turned on so that Outcome has printed text to compare as well as the value. The
  // current test cases are held by address, so the destructor withdraws them before the members
  // go.
  FunctionLibraryCallTest() {
    SetOutputFile("");
    auto test_case = RefHandle<CalculationContext>(new CalculationContext());
    test_case->ApplySetting("JAVASCRIPTTRACE", "TRUE");
    cases_.push_back(test_case);
    SetCurrentTestCases(&cases_, &index_);
  }
  ~FunctionLibraryCallTest() override { SetCurrentTestCases(nullptr, nullptr); }

  // "value: ..." or "error: ...", then what was printed.
  template <class Run>
  static std::string Outcome(Run&& run) {
    // Each outcome gets a context of its own, so the runs being compared cannot affect one another
    // through globals. The value is made text before the handle scope closes.
    v8::Isolate* isolate = JavascriptIsolate();
    v8::HandleScope scope(isolate);
    v8::Local<v8::Context> context =
        v8::Context::New(isolate, nullptr, GlobalTemplate());
    // The catch below lets a failed run reach GetCapturedStdout too, which ends this capture so
    // that the next Outcome can start one.
    testing::internal::CaptureStdout();
    std::string outcome;
    try {
      outcome = "value: " + ValueToString(run(context), 0);
    } catch (const std::exception& e) {
      outcome = std::string("error: ") + e.what();
    }
    return outcome + "\n" + testing::internal::GetCapturedStdout();
  }

  std::vector<RefHandle<CalculationContext>> cases_;
  std::int32_t index_ = 0;
};

TEST_F(FunctionLibraryCallTest, CallsGiveWhatTheWholeTextGives) {
  const struct {
    const char* library;
    const char* call;
  } cases[] = {
      {"function f(x) { return 'v' + x; }", "\r\nf(1)"},
      {"function f(x) { return 'v' + x; }", "\r\n\r\nf(2) + f(3)"},
      // Calls whose statement gives no value give the library's.
      {"var a = 5;\n42", "\r\n;"},
      {"var a = 5;\n42", "\r\nvar b = 1"},
      {"var a = 5;\n42", "\r\nl: var c = 2"},
      {"var a = 5;\n42", "\r\nl /* label */ : var c = 2"},
      // A declaration of the call is hoisted above the library.
      {"var r = typeof later;", "\r\nr; function later() {}"},
      {"var r = typeof later;", "\r\nr; var later = 1"},
      // The library runs on into a call that starts with a bracket.
      {"var x = 1\nvar y = x", "\r\n(function() { return 7; })()"},
      {"var x = [[1, 2]]\nvar y = x", "\r\n[0][1]"},
      // A strict library makes the call strict.
      {"'use strict';\nfunction g() { return 1; }", "\r\nundeclared = g()"},
      {"var let = 3;\nlet", "\r\nq = 4"},
      {"function (", "\r\nf()"},
      {"function f() {}", "\r\nf("},
      {"function f() {}", "\r\nf() + missing()"},
      {"function f() { throw new Error('on purpose'); }", "\r\nf()"},
      {"function f() { return 'a'; }", "f()"},
      // Line numbers of the call follow the library's lines.
      {"\n\r\n\rfunction f() {}", "\r\n\r\nString(new Error('x').stack)"},
      {"function f() {}\r", "\n\nString(new Error('x').stack)"},
      {"function f() {\n  return new Error('y').stack;\n}", "\r\nf()"},
      {"var n = 0;", "\r\nnew Error('z').stack"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.library) + c.call);
    Write("Conceptual Analysis/Functions/F.js", c.library);
    ClearFileCache();
    const std::string whole = Outcome([&](v8::Local<v8::Context> context) {
      return ExecuteScript(context, std::string(c.library) + c.call, "call",
                           false);
    });
    EXPECT_EQ(whole, Outcome([&](v8::Local<v8::Context> context) {
                return ExecuteFunctionCall(context, "F", c.call, "call");
              }));
    // And again with the library compiled already.
    EXPECT_EQ(whole, Outcome([&](v8::Local<v8::Context> context) {
                return ExecuteFunctionCall(context, "F", c.call, "call");
              }));
  }
}

TEST_F(FunctionLibraryCallTest, TheLibraryIsCompiledOncePerTestCase) {
  // The library counts its own runs in the global `calls`; a second run in the same context would
  // make it 2.
  Write("Conceptual Analysis/Functions/F.js",
        "var calls = (typeof calls == 'undefined' ? 0 : calls) + 1;\n"
        "function f() { return calls; }");
  v8::Isolate* isolate = JavascriptIsolate();
  v8::HandleScope scope(isolate);
  std::vector<int> ids;
  for (int i = 0; i < 2; ++i) {
    // Each call has a context of its own: the library runs afresh in it.
    EXPECT_EQ("value: 1\n", Outcome([&](v8::Local<v8::Context> context) {
                // With tracing off nothing is printed, so the outcome is the value line alone.
                cases_[0]->ApplySetting("JAVASCRIPTTRACE", "FALSE");
                return ExecuteFunctionCall(context, "F", "\r\nf()", "call");
              }));
    auto& compiled = FileCache::Instance().functions["F"].compiled;
    ASSERT_EQ(1u, compiled.size());
    ASSERT_FALSE(compiled["call"].IsEmpty());
    ids.push_back(compiled["call"].Get(isolate)->GetId());
  }
  // Equal ids mean that both calls used the same compiled script, although each had a new context.
  EXPECT_EQ(ids[0], ids[1]);
  ClearFileCache();
  EXPECT_TRUE(FileCache::Instance().functions.empty());
}

}  // namespace
}  // namespace quenlix
