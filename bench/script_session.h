// Shared by the benchmarks that run scripts in process: what a script run of
// the program finds around it, and a scratch working directory for the
// script files they write.
#ifndef QUENLIX_BENCH_SCRIPT_SESSION_H_
#define QUENLIX_BENCH_SCRIPT_SESSION_H_

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "analysis/node_calculation.h"
#include "common/calculation_context.h"
#include "common/ref_handle.h"
#include "script/javascript_host.h"

namespace quenlix {
namespace bench {

// The isolate, an entered context made from the global template and one
// current test case, whose trace setting every script run reads. Lives on
// the stack of main. `functions` are registered before the template is
// built.
class ScriptSession {
 public:
  explicit ScriptSession(const char* argv0,
                         const GlobalFunctionTable* functions = nullptr)
      : isolate_(Start(argv0, functions)),
        scope_(isolate_),
        context_(v8::Context::New(isolate_, nullptr, GlobalTemplate())),
        enter_(context_),
        cases_{RefHandle<CalculationContext>(new CalculationContext())} {
    SetCurrentTestCases(&cases_, &index_);
  }
  ~ScriptSession() { SetCurrentTestCases(nullptr, nullptr); }

  ScriptSession(const ScriptSession&) = delete;
  ScriptSession& operator=(const ScriptSession&) = delete;

  v8::Isolate* isolate() const { return isolate_; }
  v8::Local<v8::Context> context() const { return context_; }

 private:
  static v8::Isolate* Start(const char* argv0,
                            const GlobalFunctionTable* functions) {
    InitializeJavascript(argv0);
    if (functions != nullptr) RegisterGlobalFunctions(*functions);
    // As the engine does, for benchmarks that calculate without one.
    SetNodeCalculator(&ScriptedNodeCalculator());
    return JavascriptIsolate();
  }

  v8::Isolate* isolate_;
  v8::HandleScope scope_;
  v8::Local<v8::Context> context_;
  v8::Context::Scope enter_;
  std::vector<RefHandle<CalculationContext>> cases_;
  std::int32_t index_ = 0;
};

// A new directory under /tmp with a "Conceptual Analysis" folder, made the
// working directory at construction and removed with its files at
// destruction. `ok()` is false if it could not be made or entered.
class ScratchFolder {
 public:
  ScratchFolder() {
    char name[] = "/tmp/quenlix-bench-XXXXXX";
    if (mkdtemp(name) == nullptr) return;
    path_ = name;
    std::error_code error;
    ok_ = chdir(name) == 0 &&
          std::filesystem::create_directory("Conceptual Analysis", error);
  }
  ~ScratchFolder() {
    if (path_.empty()) return;
    std::error_code error;
    std::filesystem::current_path("/", error);
    std::filesystem::remove_all(path_, error);
  }

  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  bool ok() const { return ok_; }

 private:
  std::string path_;
  bool ok_ = false;
};

}  // namespace bench
}  // namespace quenlix

#endif  // QUENLIX_BENCH_SCRIPT_SESSION_H_
