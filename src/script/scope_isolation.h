// The opt-in isolation of script runs by scope (SCRIPTISOLATION = SCOPE):
// every run of a test case that asks for it uses one script context of the
// process instead of a new one, and runs its script inside a fresh function
// scope there. Run by run it behaves as a fresh context would, except where
// the README says otherwise: the standard objects are frozen once, so no
// run can change them for the next, and the globals a run creates are
// removed when it ends.
#ifndef QUENLIX_SCRIPT_SCOPE_ISOLATION_H_
#define QUENLIX_SCRIPT_SCOPE_ISOLATION_H_

#include <v8.h>

#include <string>

namespace quenlix {

// True when the current test case asks for isolation by scope.
bool ScopeIsolationWanted();

// One run in the shared context, from construction to destruction. It
// starts with the standard globals alone: the globals of the runs around it
// (a run can start inside another through a native callback) are put aside,
// and come back when it ends, after the globals it created are removed.
// Needs a handle scope; the shared context is made, with its standard
// objects frozen, at the first run of the process.
class ScopeRun {
 public:
  explicit ScopeRun(v8::Isolate* isolate);
  ~ScopeRun();
  ScopeRun(const ScopeRun&) = delete;
  ScopeRun& operator=(const ScopeRun&) = delete;

  v8::Local<v8::Context> context() const { return context_; }

 private:
  v8::Isolate* isolate_;
  v8::Local<v8::Context> context_;
  v8::Local<v8::Value> aside_;
};

// Runs `text`, named `name`, in a fresh function scope of the run's
// context, with what ExecuteScript would give for it in a fresh context:
// its completion value, failures and trace. Its top-level declarations
// belong to that scope.
v8::Local<v8::Value> ExecuteInScope(const ScopeRun& run,
                                    const std::string& text,
                                    const std::string& name, bool noTrace);

// ExecuteFunctionCall in a fresh function scope of the run's context: the
// function script's text runs there, then `call` in the same scope, when
// the two run apart as they would together; otherwise the whole text.
v8::Local<v8::Value> ExecuteFunctionCallInScope(const ScopeRun& run,
                                                const std::string& function,
                                                const std::string& call,
                                                const std::string& name);

}  // namespace quenlix

#endif  // QUENLIX_SCRIPT_SCOPE_ISOLATION_H_
