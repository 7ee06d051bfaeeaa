// The script limits. The watchdog thread sleeps until the deadline of the
// run in force; arming a later deadline does not wake it (it finds the new
// one when it wakes), so a run costs a lock, not a thread switch. It fires
// at most once per arming, only while the run is armed, and both happen
// under one mutex: once a run is disarmed no termination for it can come,
// and a termination that came too late for the work it was meant for is
// cancelled there.
#include "script/script_budget.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "common/calculation_context.h"
#include "common/output.h"

namespace quenlix {
namespace {

using Clock = std::chrono::steady_clock;

enum StopReason { kNotStopped = 0, kOutOfTime = 1, kOutOfHeap = 2 };

struct Watchdog {
  std::mutex mutex;
  std::condition_variable wake;
  v8::Isolate* isolate = nullptr;
  bool started = false;
  bool armed = false;
  Clock::time_point deadline;
  // The time the thread sleeps until; max while it waits for an arming.
  Clock::time_point sleeping_until = Clock::time_point::max();
  std::atomic<int> stop{kNotStopped};
};

// Never destroyed: the detached thread may still wait on it at exit.
Watchdog& Dog() {
  static auto* watchdog = new Watchdog();
  return *watchdog;
}

// Main-thread state of the run in force.
int g_guards = 0;
std::int32_t g_budget = 0;
std::string g_stopped_in;

void WatchdogLoop(Watchdog* w) {
  std::unique_lock<std::mutex> lock(w->mutex);
  for (;;) {
    if (!w->armed) {
      w->sleeping_until = Clock::time_point::max();
      w->wake.wait(lock);
      continue;
    }
    if (Clock::now() < w->deadline) {
      w->sleeping_until = w->deadline;
      w->wake.wait_until(lock, w->deadline);
      continue;
    }
    int none = kNotStopped;
    if (w->stop.compare_exchange_strong(none, kOutOfTime)) {
      w->isolate->TerminateExecution();
    }
    w->armed = false;
  }
}

void Arm(v8::Isolate* isolate, Clock::duration budget) {
  Watchdog& w = Dog();
  std::lock_guard<std::mutex> lock(w.mutex);
  w.isolate = isolate;
  w.armed = true;
  w.deadline = Clock::now() + budget;
  if (!w.started) {
    w.started = true;
    std::thread(WatchdogLoop, &w).detach();
  }
  if (w.deadline < w.sleeping_until) w.wake.notify_one();
}

// False when the run was not armed; otherwise `*left` gets the time left.
bool Disarm(Clock::duration* left = nullptr) {
  Watchdog& w = Dog();
  std::lock_guard<std::mutex> lock(w.mutex);
  if (!w.armed) return false;
  w.armed = false;
  if (left != nullptr) {
    *left = std::max(Clock::duration::zero(), w.deadline - Clock::now());
  }
  return true;
}

std::int32_t CurrentBudget() {
  try {
    return CurrentContext()->GetScriptTimeout();
  } catch (const std::exception&) {
    return kDefaultScriptTimeout;
  }
}

std::size_t NearHeapLimit(void* data, std::size_t current_limit,
                          std::size_t /*initial_limit*/) {
  auto* isolate = static_cast<v8::Isolate*>(data);
  int none = kNotStopped;
  if (g_guards > 0 && Dog().stop.compare_exchange_strong(none, kOutOfHeap)) {
    isolate->TerminateExecution();
  }
  // V8 finds the heap near its cap after the fact, when it may already be
  // well beyond it; it aborts unless the new cap leaves room. Doubling
  // does, and it lasts only until the stopped run's garbage is collected.
  return 2 * current_limit;
}

}  // namespace

void SetScriptHeapLimit(v8::Isolate::CreateParams* params) {
  params->constraints.set_max_old_generation_size_in_bytes(kScriptHeapLimit);
}

void InstallHeapGuard(v8::Isolate* isolate) {
  isolate->AddNearHeapLimitCallback(&NearHeapLimit, isolate);
  isolate->AutomaticallyRestoreInitialHeapLimit(0.5);
}

ScriptBudget::ScriptBudget(v8::Isolate* isolate, const std::string& name)
    : isolate_(isolate), name_(name), outermost_(g_guards == 0) {
  ++g_guards;
  if (!outermost_) return;
  g_stopped_in.clear();
  Dog().stop = kNotStopped;
  g_budget = CurrentBudget();
  if (g_budget > 0) Arm(isolate, std::chrono::milliseconds(g_budget));
}

ScriptBudget::~ScriptBudget() {
  if (outermost_ && !settled_) Settle();
  --g_guards;
}

bool ScriptBudget::Settle() {
  settled_ = true;
  if (!outermost_) {
    const bool stopped = Dog().stop != kNotStopped;
    if (stopped && g_stopped_in.empty()) g_stopped_in = name_;
    return stopped;
  }
  Disarm();
  if (Dog().stop == kNotStopped) return false;
  isolate_->CancelTerminateExecution();
  return true;
}

void ScriptBudget::ThrowStopped() {
  if (!outermost_) throw ScriptStoppedError("Script stopped.", g_stopped_in);
  const std::string culprit = g_stopped_in.empty() ? name_ : g_stopped_in;
  std::string line;
  if (Dog().stop == kOutOfHeap) {
    line = FormatString(
        "Script stopped: \"%s\" filled the script heap "
        "(limit %d MiB)",
        name_.c_str(), static_cast<int>(kScriptHeapLimit >> 20));
  } else {
    line = FormatString(
        "Script stopped: \"%s\" ran longer than its time "
        "budget of %d ms",
        name_.c_str(), g_budget);
  }
  if (culprit != name_) line += " (in \"" + culprit + "\")";
  line += ".";
  g_stopped_in.clear();
  Output("%s\n", line.c_str());
  throw ScriptStoppedError(line, culprit);
}

BudgetPause::BudgetPause() {
  if (g_guards > 0) rearm_ = Disarm(&remaining_);
}

BudgetPause::~BudgetPause() {
  if (rearm_) Arm(Dog().isolate, remaining_);
}

}  // namespace quenlix
