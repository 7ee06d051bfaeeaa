// Shared set-up of the tests that run real script files through
// RunPredicateScript: a scratch working directory, one current test case,
// and the console output of each run.
#ifndef QUENLIX_TESTS_ANALYSIS_SCRIPT_RUN_FIXTURE_H_
#define QUENLIX_TESTS_ANALYSIS_SCRIPT_RUN_FIXTURE_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/script_runner.h"
#include "common/calculation_context.h"
#include "common/output.h"
#include "predicates/predicate.h"
#include "scratch_dir.h"
#include "script/javascript_host.h"
#include "script/script_library.h"

namespace quenlix_test {

// Outcome of a single Run. The result handle may be null, for instance when a run without an input
// ends with an aborted predicate; Desc prints that case as "(none)".
struct ScriptRun {
  quenlix::RefHandle<quenlix::CPredicate> result;
  bool success;
  std::string output;  // what the run printed on the console
};

// The fixture lends the address of its own vector and index to the library's globals. The
// destructor body runs before the members are destroyed, so the globals are set back to null while
// cases_ and index_ still exist. Keep that call in the destructor if the set-up changes.
class ScriptRunTest : public testing::Test {
 protected:
  static constexpr const char* kPostProcessing =
      "Conceptual Analysis/Post-processing/";

  // The handle scope is a member, so V8 handles made in a test body have an enclosing scope until
  // the fixture is destroyed.
  ScriptRunTest() : scope_(quenlix::JavascriptIsolate()) {
    quenlix::SetOutputFile("");
    quenlix::ClearFileCache();
    cases_.emplace_back(new quenlix::CalculationContext());
    quenlix::SetCurrentTestCases(&cases_, &index_);
  }
  ~ScriptRunTest() override {
    quenlix::SetCurrentTestCases(nullptr, nullptr);
    quenlix::ClearFileCache();
    quenlix::SetSyntacticContext("");
    quenlix::CPredicate::ReleaseKeptAlive();
  }

  void Setting(const std::string& key, const std::string& value) {
    cases_[0]->ApplySetting(key, value);
  }

  // Writes the post-processing script `name`.
  static void Script(const std::string& name, const std::string& text) {
    ScratchDir::Write(kPostProcessing + name + ".js", text);
  }

  static ScriptRun Run(const std::string& name, int kind,
                       const quenlix::RefHandle<quenlix::CPredicate>& input,
                       quenlix::RefHandle<quenlix::POSNode> node =
                           quenlix::RefHandle<quenlix::POSNode>()) {
    ScriptRun run;
    // The capture ends only if the run returns. A test that expects an exception to come out of
    // RunPredicateScript therefore calls it directly and ends the capture itself.
    testing::internal::CaptureStdout();
    run.result =
        quenlix::RunPredicateScript(name, kind, input, node, &run.success);
    run.output = testing::internal::GetCapturedStdout();
    return run;
  }

  // Runs the post-processing script `text` on `input`.
  static ScriptRun RunText(
      const std::string& text,
      const quenlix::RefHandle<quenlix::CPredicate>& input =
          quenlix::RefHandle<quenlix::CPredicate>()) {
    Script("run", text);
    // The script name is the same on each call, and a cached script hides a changed file. Without
    // this a second RunText in one test would run the first text again.
    quenlix::ClearFileCache();
    return Run("run", quenlix::kPostProcessingScript, input);
  }

  static quenlix::RefHandle<quenlix::CPredicate> Read(const std::string& text) {
    quenlix::RefHandle<quenlix::CPredicate> p(new quenlix::CPredicate());
    p->SetPredicateString(text);
    return p;
  }

  static std::string Desc(const quenlix::RefHandle<quenlix::CPredicate>& p) {
    return p ? p->ToString(false) : "(none)";
  }

  quenlix::CalculationContext& TestCase() { return *cases_[0]; }

 private:
  // Members are destroyed in reverse order, so the directory outlives the handle scope and the
  // test case declared below it.
  ScratchDir dir_;
  v8::HandleScope scope_;
  std::vector<quenlix::RefHandle<quenlix::CalculationContext>> cases_;
  std::int32_t index_ = 0;
};

}  // namespace quenlix_test

#endif  // QUENLIX_TESTS_ANALYSIS_SCRIPT_RUN_FIXTURE_H_
