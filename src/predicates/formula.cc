// The work that runs scripts: preparing and evaluating the formulas of
// comparison fillers, and the function calls of construction strings.
//
// Both substitution loops of a formula stop after CPredicate::kMaxFormulaPasses
// passes that still changed something: a role whose filler refers to
// itself, or a variable whose value holds its own name, would otherwise
// repeat without end. A role whose filler names it twice doubles the text
// with every pass, so the role loop also stops when the text outgrows
// CPredicate::kMaxFormulaBytes.
#include <set>
#include <string>
#include <vector>

#include "common/calculation_context.h"
#include "common/exceptions.h"
#include "common/text.h"
#include "predicates/decimal_number.h"
#include "predicates/predicate.h"
#include "script/javascript_host.h"
#include "script/scope_isolation.h"
#include "script/script_library.h"
#include "script/stack_based_context.h"

namespace quenlix {
namespace {

// Function scripts see these globals of the run context, although each call
// runs in a context of its own.
const char* const kSharedGlobals[] = {"purestPredicate", "curSequence"};

void CopySharedGlobals(v8::Isolate* isolate, v8::Local<v8::Context> into) {
  StackBasedContext* run = RunContext();
  // Outside a run there is no run context, and the function then simply sees none of the shared
  // globals.
  if (run == nullptr) return;
  v8::Local<v8::Context> from = run->Get(isolate);
  if (from.IsEmpty()) return;
  for (const char* name : kSharedGlobals) {
    v8::Local<v8::String> key = ToScriptString(isolate, name);
    v8::Local<v8::Value> value;
    {
      v8::Context::Scope scope(from);
      v8::Local<v8::Object> global = from->Global();
      bool present = false;
      // Has is asked first because Get would give undefined for a missing global. Skipping it
      // leaves the name undeclared in the new context instead of defined as undefined.
      if (!global->Has(from, key).To(&present) || !present) continue;
      if (!global->Get(from, key).ToLocal(&value)) continue;
    }
    SetJavascriptVariable(into, name, value);
  }
}

}  // namespace

std::string CPredicate::RunFunctionCall(const std::string& function,
                                        const std::string& expression) const {
  v8::Isolate* isolate = JavascriptIsolate();
  v8::HandleScope scope(isolate);
  const std::string call = "\r\n" + expression;
  const char* const name = "CPredicate::SetPredicateString";
  v8::Local<v8::Value> value;
  if (ScopeIsolationWanted()) {
    ScopeRun run(isolate);
    CopySharedGlobals(isolate, run.context());
    value = ExecuteFunctionCallInScope(run, function, call, name);
  } else {
    StackBasedContext holder(isolate);
    v8::Local<v8::Context> context = holder.Get(isolate);
    CopySharedGlobals(isolate, context);
    value = ExecuteFunctionCall(context, function, call, name);
  }
  if (value.IsEmpty()) {
    throw CMathematicalError("The function call gave no value.");
  }
  // The value's plain text, as any script value converts: an object gives
  // its toString text ("[object Predicate]" for a Predicate), not its
  // construction string.
  return ToNativeString(value);
}

bool CPredicate::MathematicalEvaluation(const RefHandle<CFiller>& filler) {
  if (!filler || !IsComparisonKind(filler->GetKind())) return false;
  const FillerKind kind = filler->GetKind();
  const std::string formula = filler->GetText();
  const auto unresolved = [&formula]() {
    return CMathematicalError("The formula " + formula + " does not resolve.");
  };

  std::string text = formula;
  for (int pass = 0;; ++pass) {
    std::vector<std::string> names;
    WildcardMatch(text, "'*'", &names, true);
    // Each name once a pass, in the order of the text: a second replacement
    // of a name would only find what its own filler brought back, and
    // double it again.
    std::set<std::string> done;
    std::string next = text;
    bool replaced = false;
    for (const std::string& name : names) {
      if (!done.insert(name).second) continue;
      RefHandle<CFiller> role = GetFiller(name);
      if (!role) continue;
      if (ReplaceText(next, "'" + name + "'", role->ToString(true), -1, true) >
          0) {
        replaced = true;
      }
      if (next.size() > kMaxFormulaBytes) throw unresolved();
    }
    if (!replaced) break;
    if (pass == kMaxFormulaPasses) throw unresolved();
    text = std::move(next);
  }
  filler->SetText(text);

  bool combined = false;
  for (int pass = 0;; ++pass) {
    std::vector<std::string> names;
    WildcardMatch(filler->GetText(), "{*}", &names, true);
    if (names.empty()) return combined;
    if (names.size() > 1) {
      throw CMathematicalError(
          "A formula can't have more than one variable in it.");
    }
    if (pass == kMaxFormulaPasses) throw unresolved();
    const std::string name = names[0];
    if (variables_.count(name) == 0 && name == "CURRENTTIME") {
      variables_[name].emplace_back(new CFiller(this, "{CURRENTTIME}"));
    }
    auto found = variables_.find(name);
    if (found == variables_.end()) {
      throw CMathematicalError("The variable " + name + " is not defined.");
    }
    // A copy: combining reads construction strings, which may bind
    // variables here.
    const std::vector<RefHandle<CFiller>> values = found->second;
    if (values.empty()) return combined;
    const std::string current = filler->GetText();
    const std::string braced = "{" + name + "}";
    bool first = true;
    for (const RefHandle<CFiller>& value : values) {
      std::string substituted = current;
      ReplaceText(substituted, braced, value ? value->ToString(true) : "", -1,
                  true);
      if (first) {
        filler->SetText(substituted);
        filler->SetAlternative(RefHandle<CFiller>());
        first = false;
      } else {
        RefHandle<CFiller> alternative(new CFiller(this, kind, substituted));
        CombineAsOr(filler, alternative);
        combined = true;
      }
    }
  }
}

double CPredicate::EvaluateNumber(StackBasedContext* context,
                                  const std::string& formula) {
  v8::Isolate* isolate = JavascriptIsolate();
  v8::HandleScope scope(isolate);
  v8::Local<v8::Value> value =
      ExecuteScript(context->Get(isolate), formula,
                    "CPredicate::MathematicalEvaluation", false);
  if (value.IsEmpty()) {
    throw CMathematicalError("The formula " + formula + " gives no value.");
  }
  // The result goes through the decimal reader, so "12 dogs" counts as 12 and text without a
  // leading number as 0. Only a script that yields no value at all throws.
  return ReadDecimalNumber(ToNativeString(value));
}

}  // namespace quenlix
