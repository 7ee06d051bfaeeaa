#include "script/script_budget.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "common/calculation_context.h"
#include "common/output.h"
#include "script/javascript_host.h"

namespace quenlix {
namespace {

// nested(source) runs source as a construction string's function call
// does, and returns its text; swallow(source) does the same but hands back
// "failed" when the run fails, as the script methods do.
void Nested(const v8::FunctionCallbackInfo<v8::Value>& info) {
  v8::Local<v8::Context> context = info.GetIsolate()->GetCurrentContext();
  info.GetReturnValue().Set(
      ExecuteScript(context, ToNativeString(info[0]), "inner", true));
}

void Swallow(const v8::FunctionCallbackInfo<v8::Value>& info) {
  v8::Isolate* isolate = info.GetIsolate();
  std::string text = "failed";
  try {
    text = ToNativeString(ExecuteScript(
        isolate->GetCurrentContext(), ToNativeString(info[0]), "inner", true));
  } catch (const std::exception&) {
  }
  info.GetReturnValue().Set(ToScriptString(isolate, text));
}

class ScriptBudgetTest : public testing::Test {
 protected:
  ScriptBudgetTest() : isolate_(JavascriptIsolate()), scope_(isolate_) {
    SetOutputFile("");
    cases_.emplace_back(new CalculationContext());
    cases_[0]->ApplySetting("SCRIPTTIMEOUT", "100");
    SetCurrentTestCases(&cases_, &index_);
    context_ = v8::Context::New(isolate_, nullptr, GlobalTemplate());
    v8::Context::Scope scope(context_);
    for (auto f : {std::make_pair("nested", &Nested),
                   std::make_pair("swallow", &Swallow)}) {
      SetJavascriptVariable(context_, f.first,
                            NewNativeFunction(isolate_, f.second)
                                ->GetFunction(context_)
                                .ToLocalChecked());
    }
  }
  ~ScriptBudgetTest() override { SetCurrentTestCases(nullptr, nullptr); }

  // Runs `source` named "test"; the message of the stop, or "" when it ran
  // to its end. `printed` receives the console output.
  std::string Stop(const std::string& source, std::string* printed = nullptr) {
    std::string message;
    testing::internal::CaptureStdout();
    try {
      ExecuteScript(context_, source, "test", true);
    } catch (const ScriptStoppedError& e) {
      message = e.what();
    } catch (const std::exception& e) {
      message = std::string("other failure: ") + e.what();
    }
    const std::string out = testing::internal::GetCapturedStdout();
    if (printed != nullptr) *printed = out;
    return message;
  }

  std::string Run(const std::string& source) {
    return ToNativeString(ExecuteScript(context_, source, "test", true));
  }

  v8::Isolate* isolate_;
  v8::HandleScope scope_;
  std::vector<RefHandle<CalculationContext>> cases_;
  std::int32_t index_ = 0;
  v8::Local<v8::Context> context_;
};

const char kOutOfTime[] =
    "Script stopped: \"test\" ran longer than its time budget of 100 ms";

TEST_F(ScriptBudgetTest, EndlessRunsStopWithOneLineAndTheNextRunWorks) {
  struct Case {
    const char* source;
    std::string expected;
  } cases[] = {
      {"while (true) {}", std::string(kOutOfTime) + "."},
      // Neither the script's own try/catch nor finally holds on to a stop.
      {"try { while (true) {} } catch (e) {} finally { while (true) {} }",
       std::string(kOutOfTime) + "."},
      // A thrown value whose text never comes.
      {"throw {toString: function() { while (true) {} }};",
       std::string(kOutOfTime) + "."},
      // A value converted by the host, inside the run.
      {"String(print({toString: function() { while (true) {} }}))",
       std::string(kOutOfTime) + " (in \"the text of a script value\")."},
      // A nested run is the culprit; the outer run, which would go on after
      // a failure it swallowed, is stopped with it.
      {"nested('while (true) {}')",
       std::string(kOutOfTime) + " (in \"inner\")."},
      {"var r = swallow('while (true) {}'); while (true) {}",
       std::string(kOutOfTime) + " (in \"inner\")."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    std::string printed;
    EXPECT_EQ(c.expected, Stop(c.source, &printed));
    EXPECT_EQ(c.expected + "\n", printed);
    EXPECT_EQ("2", Run("1 + 1"));
    EXPECT_EQ(0, ScriptDepth());
  }
}

TEST_F(ScriptBudgetTest, BudgetComesFromTheTestCase) {
  // Under the test case's 100 ms a run meant to take 20 s is stopped, with
  // the 100 ms in its line, however late a loaded machine wakes the
  // watchdog. A run of 1.5 s completes without a limit and under the
  // default, which leaves it a margin as wide again.
  const char endless[] =
      "var end = Date.now() + 20000; while (Date.now() < end) {} 'done'";
  const char busy[] =
      "var end = Date.now() + 1500; while (Date.now() < end) {} 'done'";
  static_assert(kDefaultScriptTimeout >= 3000, "the default leaves a margin");
  EXPECT_EQ(std::string(kOutOfTime) + ".", Stop(endless));
  cases_[0]->ApplySetting("SCRIPTTIMEOUT", "0");
  EXPECT_EQ("done", Run(busy));
  cases_[0]->ApplySetting("SCRIPTTIMEOUT", "-1");
  EXPECT_EQ("done", Run(busy));
  SetCurrentTestCases(nullptr, nullptr);
  EXPECT_EQ("done", Run(busy));
}

TEST_F(ScriptBudgetTest, RunsThatEndInTimeAreUntouched) {
  // Short runs in a row, some nested, for several budgets' worth of time,
  // so that the deadlines of finished runs pass while later runs go on. The
  // budget leaves a run time to be scheduled on a busy machine: under the
  // sanitizers, with every core taken by other tests, one run of a few
  // milliseconds has been seen to wait more than 300 ms.
  cases_[0]->ApplySetting("SCRIPTTIMEOUT", "1500");
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  int runs = 0;
  while (runs < 2000 || std::chrono::steady_clock::now() < end) {
    ASSERT_EQ("3", Run("nested('1 + 2')"));
    ++runs;
  }
}

TEST_F(ScriptBudgetTest, FillingTheHeapStopsTheRunAndTheNextOneWorks) {
  cases_[0]->ApplySetting("SCRIPTTIMEOUT", "0");
  const std::string expected = FormatString(
      "Script stopped: \"test\" filled the script heap (limit %d MiB).",
      static_cast<int>(kScriptHeapLimit >> 20));
  std::string printed;
  EXPECT_EQ(expected, Stop("(function() {"
                           "  var kept = []; while (true) kept.push({a: 1});"
                           "})()",
                           &printed));
  EXPECT_EQ(expected + "\n", printed);
  EXPECT_EQ("2", Run("1 + 1"));
  // What the stopped run kept is garbage now: a run may use the heap again.
  EXPECT_EQ("1000000",
            Run("var a = []; for (var i = 0; i < 1e6; ++i) a.push({i: i});"
                "String(a.length)"));
}

}  // namespace
}  // namespace quenlix
