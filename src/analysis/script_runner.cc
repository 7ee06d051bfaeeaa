// The script runner. Its one entry is RunPredicateScript.
#include "analysis/script_runner.h"

#include <memory>
#include <stdexcept>

#include "predicates/provenance.h"
#include "script/javascript_host.h"
#include "script/scope_isolation.h"
#include "script/script_budget.h"
#include "script/script_library.h"
#include "script/stack_based_context.h"

namespace quenlix {
namespace {

// Counts executions, not calls: a word script retried on a child node adds one for each try, and a
// script without text adds none.
std::uint64_t g_script_runs = 0;

// Holds the script's path on the reference stack for the run.
class ReferenceScope {
 public:
  explicit ReferenceScope(const std::string& path) { PushReference(path); }
  ~ReferenceScope() { PopReference(); }
  ReferenceScope(const ReferenceScope&) = delete;
  ReferenceScope& operator=(const ReferenceScope&) = delete;
};

// Runs the script once, in a fresh function scope of `scoped` when it is
// given; true when it ran to its end. Every exception is a failed run;
// `*stopped` tells whether a limit ended it. A script that was running when
// the limit struck is not run again in this test case.
bool RunOnce(v8::Local<v8::Context> context, const std::string& text,
             const std::string& path, v8::Local<v8::UnboundScript> compiled,
             const ScopeRun* scoped, bool* stopped) {
  v8::Isolate* isolate = context->GetIsolate();
  v8::HandleScope scope(isolate);
  v8::TryCatch caught(isolate);
  caught.SetVerbose(true);
  bool ran = false;
  *stopped = false;
  ++g_script_runs;
  try {
    if (scoped != nullptr) {
      ExecuteInScope(*scoped, text, path, false);
    } else {
      ExecuteScript(context, text, path, false, compiled);
    }
    ran = true;
  } catch (const ScriptStoppedError& stop) {
    *stopped = true;
    if (stop.culprit() == path) MarkScriptStopped(path);
  } catch (const std::exception* failure) {
    delete failure;
  } catch (...) {
  }
  return ran && !caught.HasCaught();
}

}  // namespace

std::string DescribeNode(const POSNode* node) {
  if (node == nullptr) return std::string();
  std::string text =
      node->GetPOSEntry().name() + " \"" + node->Render(0) + "\"";
  if (!node->IsLeaf()) text += " (rule " + node->GetConstructionLine() + ")";
  return text;
}

std::uint64_t ScriptRunCount() { return g_script_runs; }

RefHandle<CPredicate> RunPredicateScript(const std::string& name, int kind,
                                         const RefHandle<CPredicate>& input,
                                         RefHandle<POSNode> node,
                                         bool* success) {
  RefHandle<CPredicate> result = input;
  *success = false;
  v8::Isolate* isolate = JavascriptIsolate();
  v8::HandleScope handle_scope(isolate);
  std::string path;
  v8::Local<v8::UnboundScript> compiled;
  const std::string text = LoadScript(name, kind, &path, &compiled);
  if (text.empty() || WasScriptStopped(path)) return result;

  RefHandle<CPredicate> fresh(new CPredicate());
  ReferenceScope reference(path);
  try {
    // One of the two holds the run's context.
    std::unique_ptr<ScopeRun> scoped;
    std::unique_ptr<StackBasedContext> holder;
    v8::Local<v8::Context> context;
    if (ScopeIsolationWanted()) {
      scoped = std::make_unique<ScopeRun>(isolate);
      context = scoped->context();
    } else {
      holder = std::make_unique<StackBasedContext>(isolate);
      context = holder->Get(isolate);
    }
    v8::Context::Scope context_scope(context);
    for (;;) {
      std::unique_ptr<ProvenanceNodeScope> explained;
      if (ProvenanceRecording()) {
        explained.reset(new ProvenanceNodeScope(DescribeNode(node.get())));
      }
      CPredicate* current = input ? input.get() : fresh.get();
      SetJavascriptVariable(context, "curPredicate", current);
      current->KeepAlive();
      SetJavascriptVariable(context, "curNode", node.get());
      bool stopped = false;
      *success = RunOnce(context, text, path, compiled, scoped.get(), &stopped);
      // A stopped script has had its time; it does not run again on a leaf.
      if (stopped) break;
      if (*success) {
        CPredicate* left =
            GetJavascriptVariable<CPredicate>(context, "curPredicate");
        if (left != nullptr && !left->IsAborted()) {
          result = RefHandle<CPredicate>(left);
          break;
        }
      }
      if (kind != kWordScript) break;
      if (!node || node->CountDescendants() != 1) break;
      node = node->GetChild(0);
    }
  } catch (const std::exception& e) {
    throw std::runtime_error(e.what());
  }
  FlushScriptTrace();
  return result;
}

}  // namespace quenlix
