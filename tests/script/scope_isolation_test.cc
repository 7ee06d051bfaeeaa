/*
 * Checks that scripts run in a ScopeRun give the values, failure texts and trace output of a fresh
 * V8 context and leave nothing behind for the next run. Results pass through Value, which turns a
 * returned value or a caught exception into one string, so success and failure are compared alike.
 * The file cache and the current test case outlive a test, so the fixture resets both when it
 * goes.
 */
#include "script/scope_isolation.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "common/calculation_context.h"
#include "common/output.h"
#include "scratch_dir.h"
#include "script/javascript_host.h"
#include "script/script_library.h"

namespace quenlix {
namespace {

class ScopeIsolationTest : public testing::Test {
 protected:
  // The handle scope opened here lasts as long as the fixture, so test bodies can create local
  // handles without one of their own. SetCurrentTestCases is given the addresses of members, which
  // is why the destructor has to take them back.
  ScopeIsolationTest() : isolate_(JavascriptIsolate()), scope_(isolate_) {
    SetOutputFile("");
    test_case_ = RefHandle<CalculationContext>(new CalculationContext());
    cases_.push_back(test_case_);
    SetCurrentTestCases(&cases_, &index_);
    ClearFileCache();
  }
  ~ScopeIsolationTest() override {
    ClearFileCache();
    SetCurrentTestCases(nullptr, nullptr);
  }

  // The text of `source` run in a scope run of its own; "error: ..." when
  // it fails.
  std::string RunScoped(const std::string& source) {
    ScopeRun run(isolate_);
    // Value has made a plain string of the result before `run` is destroyed, so no handle outlives
    // its scope run.
    return Value([&] { return ExecuteInScope(run, source, "test.js", true); });
  }

  // `text` with the columns of failure places left out: an evaluated script
  // may place a failure at another column of the same line.
  static std::string Lines(const std::string& text) {
    // Turns " at call:3:14" into " at call:3", so a failure on another line still shows up as a
    // difference. Static, so the pattern is compiled once.
    static const std::regex place(" at (call:[0-9]+):[0-9]+");
    return std::regex_replace(text, place, " at $1");
  }

  template <class Run>
  static std::string Value(Run&& run) {
    // The conversion to text is inside the try as well, so an exception thrown by it also comes
    // back as "error: ...".
    try {
      return ValueToString(run(), 0);
    } catch (const std::exception& e) {
      return std::string("error: ") + e.what();
    }
  }

  // Has to stay ahead of scope_, which is constructed from it; members are initialized in the
  // order of declaration.
  v8::Isolate* isolate_;
  v8::HandleScope scope_;
  RefHandle<CalculationContext> test_case_;
  std::vector<RefHandle<CalculationContext>> cases_;
  std::int32_t index_ = 0;
  quenlix_test::ScratchDir dir_;
};

TEST_F(ScopeIsolationTest, TheSetting) {
  EXPECT_FALSE(ScopeIsolationWanted());
  test_case_->ApplySetting("SCRIPTISOLATION", "SCOPE");
  EXPECT_TRUE(ScopeIsolationWanted());
  EXPECT_EQ(SettingKind::kIsolation, KindOfSetting("SCRIPTISOLATION"));
  // The first value takes back the SCOPE set above; the lower-case one shows that the match is
  // exact about case.
  for (const char* other : {"CONTEXT", "scope", ""}) {
    test_case_->ApplySetting("SCRIPTISOLATION", other);
    EXPECT_FALSE(ScopeIsolationWanted()) << other;
  }
}

// Each run sees what a fresh context would show it, whatever the runs
// before it did.
TEST_F(ScopeIsolationTest, NothingReachesTheNextRun) {
  const struct {
    const char* first;
    const char* then;
    const char* expected;
  } cases[] = {
      {"leaked = 1", "typeof leaked", "undefined"},
      {"var local = 1; local + 1", "typeof local", "undefined"},
      {"function helper() {} 0", "typeof helper", "undefined"},
      {"Array.prototype.extra = 1; 0", "[].extra", "undefined"},
      {"Object.prototype.extra = 1; 0", "({}).extra", "undefined"},
      {"Math.PI = 3; 0", "Math.PI > 3.14", "true"},
      {"JSON.parse = null; 0", "JSON.parse('[1]')[0]", "1"},
      {"Array = null; 0", "Array.isArray([])", "true"},
      {"delete String; 0", "typeof String", "function"},
      {"String.prototype.trim = null; 0", "' a '.trim()", "a"},
      {"globalThis.viaThis = 2; 0", "typeof viaThis", "undefined"},
      {"this.viaThis = 2; 0", "typeof viaThis", "undefined"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    // Run for its side effects; its result is not looked at. `Array = null`, for instance, must
    // leave the next run an Array whose isArray still works.
    RunScoped(c.first);
    EXPECT_EQ(c.expected, RunScoped(c.then));
  }
}

TEST_F(ScopeIsolationTest, ValuesAndFailuresAreThoseOfAScript) {
  const struct {
    const char* source;
    const char* expected;
  } cases[] = {
      {"6 * 7", "42"},
      {"var a = 1; if (a) { 'yes' } else { 'no' }", "yes"},
      {"var x = 5;", "undefined"},
      {"function f() { return 'f'; } f()", "f"},
      {"typeof this", "object"},
      {"undeclared + 1", "error: ReferenceError: undeclared is not defined"},
      {"1 +* 2", "error: SyntaxError: Unexpected token '*'"},
      {"throw new Error('on purpose')", "error: Error: on purpose"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.expected, RunScoped(c.source));
    // A new context for each row, as a row's `var` or function would otherwise stay on the global
    // object for the next one. The same expected text serves both ways of running.
    v8::Local<v8::Context> fresh =
        v8::Context::New(isolate_, nullptr, GlobalTemplate());
    EXPECT_EQ(c.expected, Value([&] {
                return ExecuteScript(fresh, c.source, "test.js", true);
              }));
  }
}

// A run that starts inside another (through a native callback) starts with
// the standard globals alone, and the outer run finds its own globals again.
TEST_F(ScopeIsolationTest, NestedRunsPutTheOuterGlobalsAside) {
  ScopeRun outer(isolate_);
  SetJavascriptVariable(outer.context(), "curPredicate",
                        ToScriptString(isolate_, "outer"));
  EXPECT_EQ("outer", Value([&] {
              return ExecuteInScope(outer, "made = 'mine'; curPredicate",
                                    "outer.js", true);
            }));
  {
    // The block ends the inner run before the outer one is used again. The inner script sets
    // curPredicate to 'inner', so the check after the block would read "inner mine" if that
    // assignment reached the outer globals.
    ScopeRun inner(isolate_);
    EXPECT_EQ("undefined undefined", Value([&] {
                return ExecuteInScope(
                    inner,
                    "curPredicate = 'inner'; typeof made + ' ' + "
                    "typeof purestPredicate",
                    "inner.js", true);
              }));
  }
  EXPECT_EQ("outer mine", Value([&] {
              return ExecuteInScope(outer, "curPredicate + ' ' + made",
                                    "outer.js", true);
            }));
}

// A function call in a scope gives what the whole text gives in a fresh
// context, and the trace prints the same.
TEST_F(ScopeIsolationTest, FunctionCallsGiveWhatTheyGiveInAFreshContext) {
  test_case_->ApplySetting("JAVASCRIPTTRACE", "TRUE");
  const struct {
    const char* library;
    const char* call;
  } cases[] = {
      {"function f(x) { return 'v' + x; }", "\r\nf(1)"},
      {"var base = 'b';\nfunction f() { return base; }", "\r\n\r\nf() + f()"},
      {"var a = 5;\n42", "\r\nvar b = 1"},
      {"let n = 2;\nfunction f() { return n; }", "\r\nf()"},
      {"'use strict';\nfunction g() { return 1; }", "\r\nundeclared = g()"},
      {"function f() {}", "\r\nf() + missing()"},
      // Stack frames name the place as the whole text does (they say that
      // they are in an eval).
      {"function f() {}",
       "\r\nString(new Error('x').stack).match(/call:\\d+:\\d+/)[0]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.library) + c.call);
    quenlix_test::ScratchDir::Write("Conceptual Analysis/Functions/F.js",
                                    c.library);
    ClearFileCache();
    v8::Local<v8::Context> fresh =
        v8::Context::New(isolate_, nullptr, GlobalTemplate());
    testing::internal::CaptureStdout();
    const std::string whole =
        Value([&] { return ExecuteFunctionCall(fresh, "F", c.call, "call"); });
    // Has to be fetched before the loop starts: googletest allows one stdout capture at a time.
    const std::string whole_trace = testing::internal::GetCapturedStdout();
    // Two passes without clearing the file cache, each in a new ScopeRun, so that the second also
    // covers whatever the earlier calls cached.
    for (int again = 0; again < 2; ++again) {
      ScopeRun run(isolate_);
      testing::internal::CaptureStdout();
      EXPECT_EQ(Lines(whole), Lines(Value([&] {
                  return ExecuteFunctionCallInScope(run, "F", c.call, "call");
                })));
      EXPECT_EQ(Lines(whole_trace),
                Lines(testing::internal::GetCapturedStdout()));
    }
  }
}

}  // namespace
}  // namespace quenlix
