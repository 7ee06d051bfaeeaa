// The calculation of a node's predicates: the part-of-speech script, the
// rule script, then the composition of the children, whose initializers are
// passed through the sibling word scripts and joined by the "Hooks" function
// script.
#include "analysis/node_calculation.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/script_runner.h"
#include "common/calculation_context.h"
#include "common/output.h"
#include "predicates/predicate.h"
#include "predicates/provenance.h"
#include "script/javascript_host.h"
#include "script/scope_isolation.h"
#include "script/script_library.h"
#include "script/stack_based_context.h"
#include "syntax/node_calculator.h"
#include "syntax/pos_node.h"

namespace quenlix {
namespace {

using PredicateList = std::vector<RefHandle<CPredicate>>;

bool FailureReasonsWanted() {
  RefHandle<CalculationContext> context = CurrentContext();
  return context->IsFailureReasonWanted() || context->GetJavascriptTrace();
}

bool Usable(const RefHandle<CPredicate>& result) {
  return result && !result->IsAborted();
}

const char kHooksPath[] = "Conceptual Analysis/Functions/Hooks.js";

// "path:line" of the function `name` of `context`, for the explanation of
// roles; the path alone when the function is not found.
std::string FunctionLine(v8::Local<v8::Context> context, const char* path,
                         const char* name) {
  v8::Isolate* isolate = context->GetIsolate();
  v8::HandleScope scope(isolate);
  v8::Context::Scope context_scope(context);
  v8::TryCatch caught(isolate);
  v8::Local<v8::Value> value;
  if (!context->Global()
           ->Get(context, ToScriptString(isolate, name))
           .ToLocal(&value) ||
      !value->IsFunction()) {
    return path;
  }
  const int line = value.As<v8::Function>()->GetScriptLineNumber();
  return line < 0 ? path : FormatString("%s:%d", path, line + 1);
}

// Joins `acc` (the current interpretation) with the previous one, held by
// `chain`, through entityJunction of the "Hooks" function script; when that
// fails, `acc` becomes AND[VALUE1:current/VALUE2:previous]. The current text
// is taken first, since a failed reading has already emptied `acc`. `node`
// names the node whose children are joined, for the explanation of roles.
// Returns false when even the AND cannot be made because the chain of
// joins would nest too deeply; what `acc` then holds is no result.
bool EntityJunction(CPredicate& acc, CPredicate::AndChain& chain,
                    const std::string& node) {
  const std::string current = acc.ToString(false);
  try {
    if (!LoadFunctionScript("Hooks").empty()) {
      const std::string previous = chain.previous->ToString(false);
      const std::string call = "\r\n\r\nentityJunction(" +
                               ScriptStringLiteral(current) + "," +
                               ScriptStringLiteral(previous) + ")";
      v8::Isolate* isolate = JavascriptIsolate();
      v8::HandleScope scope(isolate);
      // One of the two holds the call's context.
      std::unique_ptr<ScopeRun> scoped;
      std::unique_ptr<StackBasedContext> holder;
      v8::Local<v8::Context> context;
      v8::Local<v8::Value> value;
      if (ScopeIsolationWanted()) {
        scoped = std::make_unique<ScopeRun>(isolate);
        context = scoped->context();
        value = ExecuteFunctionCallInScope(*scoped, "Hooks", call,
                                           "POSNode::Hooks");
      } else {
        holder = std::make_unique<StackBasedContext>(isolate);
        context = holder->Get(isolate);
        value = ExecuteFunctionCall(context, "Hooks", call, "POSNode::Hooks");
      }
      // The plain text of the value: a Predicate object returned reads as
      // "[object Predicate]", which fails, and the junction falls back.
      acc.SetPredicateString(ToNativeString(value));
      chain = CPredicate::AndChain();
      if (ProvenanceRecording()) {
        RecordPredicatePairs(
            acc, FunctionLine(context, kHooksPath, "entityJunction"),
            "the junction of " + node, {current, previous});
      }
      return true;
    }
  } catch (const std::exception&) {
  }
  // The texts are printed only for the record; the join itself moves the
  // previous interpretation in whole where its text would read back as it.
  const std::string previous =
      ProvenanceRecording() ? chain.previous->ToString(false) : std::string();
  if (!acc.JoinAsAnd(current, chain)) return false;
  RecordPredicatePairs(acc, "the junction's AND (no usable Hooks script)",
                       "the junction of " + node, {current, previous});
  return true;
}

// Marks `*index` as passing initializer `k` around until the scope ends.
class IndexScope {
 public:
  IndexScope(std::int32_t* index, std::int32_t k) : index_(index) {
    *index = k;
  }
  ~IndexScope() { *index_ = -1; }
  IndexScope(const IndexScope&) = delete;
  IndexScope& operator=(const IndexScope&) = delete;

 private:
  std::int32_t* index_;
};

// Puts the node on the node stack for the length of a calculation and gives
// it back its stage afterwards, on every path out.
class CalculationScope {
 public:
  CalculationScope(POSNode* node, std::int32_t* stage)
      : stage_(stage), saved_(*stage) {
    ++*stage;
    PushNode(node);
  }
  ~CalculationScope() {
    PopNode();
    *stage_ = saved_;
  }
  CalculationScope(const CalculationScope&) = delete;
  CalculationScope& operator=(const CalculationScope&) = delete;

 private:
  std::int32_t* stage_;
  std::int32_t saved_;
};

// Runs the word script of every partner of child `head` in order, each on
// the predicate the one before handed on, until one refuses (`acc` is then
// left aborted). With `skip` the head and processed children are no
// partners; without it (a text is passed around) every child is.
void PassThroughPartners(const POSNode::ChildList& children, std::size_t head,
                         bool skip, bool wanted, RefHandle<CPredicate>& acc) {
  for (std::size_t l = 0; l < children.size(); ++l) {
    const RefHandle<POSNode>& partner = children[l];
    if (skip && (l == head || partner->IsProcessed())) continue;
    // Only the failure reason prints it, and only when it is wanted.
    const std::string before = wanted ? acc->ToString(false) : std::string();
    acc->Abort();
    bool ok = false;
    RefHandle<CPredicate> r =
        RunPredicateScript(partner->Render(0), kWordScript, acc, partner, &ok);
    if (!Usable(r)) {
      if (wanted) {
        Output(
            "FAILURE REASON (potential): The node '%s' aborted (or did not "
            "populate curPredicate) when called with predicate %s.\n",
            partner->Render(0).c_str(), before.c_str());
      }
      return;
    }
    // A script may hand on a predicate held elsewhere (another node's
    // initializer); the pass writes only into a predicate of its own, a
    // copy of the object with its variables (its text would lose them, and
    // a literal holding "/" would not read back).
    if (r != acc) acc = r->Copy();
  }
}

// The calculation the program installs. State is a node's calculation
// state (NodeCalculator::StateOf).
class ScriptedCalculator : public NodeCalculator {
 public:
  PredicateList CalculatePredicates(POSNode& node,
                                    const std::string& text) override;

 private:
  // The three stages, and the two passes of the composition stage.
  void RunStages(POSNode& node, const std::string& text);
  std::size_t CollectInitializers(POSNode& node);
  void ComposeChildren(POSNode& node, const std::string& text,
                       std::size_t found);
};

PredicateList ScriptedCalculator::CalculatePredicates(POSNode& node,
                                                      const std::string& text) {
  State state = StateOf(node);
  if (state.index != -1) {
    if (state.index < 0 ||
        static_cast<std::size_t>(state.index) >= state.initializers.size()) {
      return {};
    }
    return {state.initializers[state.index]};
  }
  if (!text.empty()) state.results.clear();
  if (!state.results.empty() && state.stage == 0) return state.results;
  const std::int32_t saved = state.stage;
  if (saved == 3) throw new std::runtime_error("Infinite loop detected!");
  {
    CalculationScope scope(&node, &state.stage);
    try {
      RunStages(node, text);
    } catch (const std::exception& e) {
      state.results.clear();
      if (FailureReasonsWanted()) {
        Output("FAILURE REASON: Exception: %s.\n", e.what());
      }
    }
  }
  if (state.results.empty()) return {};
  if (saved == 0) {
    state.processed = true;
    return state.results;
  }
  PredicateList results;
  results.swap(state.results);
  return results;
}

void ScriptedCalculator::RunStages(POSNode& node, const std::string& text) {
  State state = StateOf(node);
  RefHandle<POSNode> self(&node);
  bool ok = false;
  if (state.stage == 1) {
    RefHandle<CPredicate> fresh(new CPredicate());
    fresh->Abort();
    RefHandle<CPredicate> r = RunPredicateScript(node.GetPOSEntry().name(),
                                                 kPOSScript, fresh, self, &ok);
    if (Usable(r)) node.AddResultPredicate(r, false);
    state.stage = ok ? 0 : 2;
  }
  if (state.stage == 2) {
    const std::string rule = node.GetConstructionLine();
    if (rule.empty()) {
      state.stage = 3;
    } else {
      RefHandle<CPredicate> fresh(new CPredicate());
      fresh->Abort();
      RefHandle<CPredicate> r =
          RunPredicateScript(rule, kPermutationScript, fresh, self, &ok);
      if (Usable(r)) node.AddResultPredicate(r, false);
      state.stage = ok ? 0 : 3;
    }
  }
  if (state.stage == 3) {
    if (state.children.empty()) {
      RefHandle<CPredicate> r = RunPredicateScript(
          node.Render(0), kWordScript, RefHandle<CPredicate>(new CPredicate()),
          self, &ok);
      if (Usable(r)) node.AddResultPredicate(r, false);
    } else {
      std::size_t found = 1;
      if (text.empty()) found = CollectInitializers(node);
      ComposeChildren(node, text, found);
    }
    state.stage = 0;
  }
}

std::size_t ScriptedCalculator::CollectInitializers(POSNode& node) {
  const POSNode::ChildList& children = StateOf(node).children;
  std::size_t found = 0;
  for (const RefHandle<POSNode>& child : children) {
    std::vector<RefHandle<CPredicate>>& initializers =
        StateOf(*child).initializers;
    bool ok = false;
    RunPredicateScript(child->Render(0), kWordScript,
                       RefHandle<CPredicate>(new CPredicate()), child, &ok);
    if (!child->IsLeaf()) {
      for (const RefHandle<CPredicate>& p : child->CalculatePredicates("")) {
        if (p->GetPrimitive() != UNSET) initializers.push_back(p);
      }
    }
    if (children.size() == 1) {
      for (const RefHandle<CPredicate>& p : initializers) {
        node.AddResultPredicate(p, false);
      }
    }
    found += initializers.size();
  }
  return found;
}

void ScriptedCalculator::ComposeChildren(POSNode& node, const std::string& text,
                                         std::size_t found) {
  const POSNode::ChildList& children = StateOf(node).children;
  const bool wanted = FailureReasonsWanted();
  for (std::size_t j = 0; j < children.size(); ++j) {
    State head = StateOf(*children[j]);
    if (found == 0 && wanted) {
      Output(
          "FAILURE REASON (potential): No initializer was found while "
          "calculating the node %s.\n",
          node.Render(0).c_str());
    }
    PredicateList items;
    if (text.empty()) {
      items = head.initializers;
    } else {
      if (j > 0) continue;
      RefHandle<CPredicate> given(new CPredicate());
      given->SetPredicateString(text);
      items.push_back(given);
    }
    RefHandle<CPredicate> acc(new CPredicate());
    // The interpretations joined so far, taken out of `acc` before it is
    // overwritten by the next initializer.
    CPredicate::AndChain chain;
    for (std::size_t k = 0; k < items.size() && !acc->IsAborted(); ++k) {
      const bool joined = acc->GetPrimitive() != UNSET;
      if (joined) {
        chain.previous = acc->TakePairs();
      } else {
        chain = CPredicate::AndChain();
      }
      acc->SetPredicateString(items[k]->ToString(false));
      {
        IndexScope passing(&head.index,
                           text.empty() ? static_cast<std::int32_t>(k) : -1);
        acc->ClearAborted();
        PassThroughPartners(children, j, text.empty(), wanted, acc);
      }
      if (!acc->IsAborted() && joined &&
          !EntityJunction(*acc, chain,
                          ProvenanceRecording() ? DescribeNode(&node) : "")) {
        // A chain deeper than a predicate may nest: this child gives no
        // joined result, and the node keeps every other.
        if (wanted) {
          Output(
              "FAILURE REASON (potential): The interpretations of %s joined "
              "at the node %s nest deeper than %d levels.\n",
              children[j]->Render(0).c_str(), node.Render(0).c_str(),
              CPredicate::kMaxNesting);
        }
        acc->Abort();
      }
    }
    if (!acc->IsAborted() && acc->GetPrimitive() != UNSET) {
      node.AddResultPredicate(acc, false);
    }
  }
}

}  // namespace

NodeCalculator& ScriptedNodeCalculator() {
  static auto* calculator = new ScriptedCalculator();
  return *calculator;
}

}  // namespace quenlix
