// The limits a script run is held to from outside V8: a time budget,
// enforced by a watchdog thread, and a cap on the isolate's heap.
//
// A run is the outermost piece of script work in force: a script with
// everything it starts through native callbacks, or the conversion of a
// script value to text. Both limits end the whole run, whatever nesting it
// has reached; a script's own try/catch cannot hold on to it. The run then
// fails with ScriptStoppedError, one line names it and the limit, and the
// next run starts as if nothing had happened.
#ifndef QUENLIX_SCRIPT_SCRIPT_BUDGET_H_
#define QUENLIX_SCRIPT_SCRIPT_BUDGET_H_

#include <v8.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace quenlix {

// The cap on the script heap. Linguistic scripts need a few megabytes; a
// script that gets near this is filling the heap in a loop.
constexpr std::size_t kScriptHeapLimit = std::size_t{256} << 20;

// A run stopped by one of the limits. Its message is the line that was
// printed, without the line break (inner pieces of work, which print
// nothing, say only "Script stopped."). `culprit` names the innermost piece
// of work that was running when the limit struck.
class ScriptStoppedError : public std::runtime_error {
 public:
  ScriptStoppedError(const std::string& message, const std::string& culprit)
      : std::runtime_error(message), culprit_(culprit) {}
  const std::string& culprit() const { return culprit_; }

 private:
  std::string culprit_;
};

// Caps the heap of `isolate` (whose creation parameters get the cap through
// SetScriptHeapLimit) and installs the callback that stops a run coming near
// it. The cap is raised a little while a stopped run unwinds and restored
// once the heap has shrunk again.
void SetScriptHeapLimit(v8::Isolate::CreateParams* params);
void InstallHeapGuard(v8::Isolate* isolate);

// Covers one piece of script work for as long as it lives. The outermost
// guard arms the time budget: the current test case's SCRIPTTIMEOUT
// milliseconds (the default without a current test case; 0 or less: no
// limit). Guards made inside it share its budget. Main thread only.
class ScriptBudget {
 public:
  // `name` names the work in the stop line.
  ScriptBudget(v8::Isolate* isolate, const std::string& name);
  ~ScriptBudget();
  ScriptBudget(const ScriptBudget&) = delete;
  ScriptBudget& operator=(const ScriptBudget&) = delete;

  // Whether a limit stopped the run this work belongs to. The outermost
  // guard then cancels the termination, so that scripts can run again; an
  // inner one leaves it, so that the work around it unwinds too. Call it
  // once, when the work has ended.
  bool Settle();

  // Throws ScriptStoppedError for a stopped run; the outermost guard prints
  // the stop line first, naming its own work and, when the stop caught
  // another piece of work inside it, that one too.
  [[noreturn]] void ThrowStopped();

 private:
  v8::Isolate* isolate_;
  std::string name_;
  bool outermost_;
  bool settled_ = false;
};

// Time that does not count against the budget of the run in force, such as
// waiting for the user to dismiss a message.
class BudgetPause {
 public:
  BudgetPause();
  ~BudgetPause();
  BudgetPause(const BudgetPause&) = delete;
  BudgetPause& operator=(const BudgetPause&) = delete;

 private:
  bool rearm_ = false;
  std::chrono::steady_clock::duration remaining_{};
};

}  // namespace quenlix

#endif  // QUENLIX_SCRIPT_SCRIPT_BUDGET_H_
