// The "Predicate" script class and the global functions that make, set and
// read predicates. Every member is one row of the two tables of
// DefineScriptMembers; callbacks run guarded, so native failures they do
// not catch end the script run.
#include "predicates/predicate_script.h"

#include <cstdint>
#include <string>

#include "common/calculation_context.h"
#include "common/output.h"
#include "predicates/provenance.h"

namespace quenlix {
namespace {

v8::Local<v8::Value> Text(v8::Isolate* isolate, const std::string& text) {
  return ToScriptString(isolate, text);
}

// The integer 0 is what scripts get for "nothing here", so a script can tell it from an empty text
// by its type.
v8::Local<v8::Value> Zero(v8::Isolate* isolate) {
  return v8::Integer::New(isolate, 0);
}

// The filler's text, or 0 when there is no filler.
v8::Local<v8::Value> FillerText(v8::Isolate* isolate,
                                const RefHandle<CFiller>& filler) {
  if (!filler) return Zero(isolate);
  return Text(isolate, filler->ToString(false));
}

void SetRoleFillerPairMethod(const v8::FunctionCallbackInfo<v8::Value>& info) {
  CPredicate* p = ThisPredicate(info);
  if (p == nullptr) return;
  // Declared before the change because its constructor takes the snapshot of the pairs; its
  // destructor compares against that when the method is left, also by an exception. Created after
  // the change, it would find nothing new to record.
  ScriptEdit edit(p);
  const std::string role = ToNativeString(info[0]);
  // Read as a filler only: a construction string stays a literal text.
  RefHandle<CFiller> filler(new CFiller(p, ToNativeString(info[1])));
  // Replacing is the default: with two arguments this is true, with a third argument it is true
  // only for 1, so passing 0 or 2 gives false.
  const bool replace = info.Length() < 3 || ToNativeInteger(info[2]) == 1;
  const std::int32_t primitive =
      info.Length() < 4 ? AND : p->PrimitiveFromString(ToNativeString(info[3]));
  p->SetRoleFillerPair(role, filler, replace, primitive);
  // Reached only when the pair was set; a failure above leaves the method first and the aborted
  // state as it was.
  p->ClearAborted();
  info.GetReturnValue().Set(0);
}

void InitializedMethod(const v8::FunctionCallbackInfo<v8::Value>& info) {
  CPredicate* p = ThisPredicate(info);
  if (p == nullptr) return;
  info.GetReturnValue().Set(p->GetPrimitive() != UNSET);
}

// A text that cannot be read does not end the script run: the predicate is cleared and aborted
// instead. The script gets 0 in both cases, so the return value does not tell success from
// failure.
void SetPredicateMethod(const v8::FunctionCallbackInfo<v8::Value>& info) {
  CPredicate* p = ThisPredicate(info);
  if (p == nullptr) return;
  ScriptEdit edit(p);
  try {
    p->SetPredicateString(ToNativeString(info[0]));
    p->ClearAborted();
  } catch (const std::exception& e) {
    p->Clear();
    p->Abort();
    ReportMethodFailure("JSSetPredicate", e);
  }
  info.GetReturnValue().Set(0);
}

// Unlike setPredicate, a failure here neither clears nor aborts the predicate. The count comes
// back as text, the failure value as an integer: no replacements give "0", which is true in a
// script condition, while a failure gives 0, which is false.
void ReplaceAllMethod(const v8::FunctionCallbackInfo<v8::Value>& info) {
  v8::Isolate* isolate = info.GetIsolate();
  CPredicate* p = ThisPredicate(info);
  if (p == nullptr) return;
  ScriptEdit edit(p);
  try {
    std::int32_t count = 0;
    RefHandle<CPredicate> replaced =
        p->ReplaceAll(ToNativeString(info[0]), ToNativeString(info[1]), &count);
    // The replacement is built as a separate predicate and read back through its text, so the
    // script's object goes on standing for the same predicate.
    p->SetPredicateString(replaced->ToString(false));
    p->ClearAborted();
    info.GetReturnValue().Set(Text(isolate, FormatString("%d", count)));
  } catch (const std::exception& e) {
    ReportMethodFailure("JSReplaceAll", e);
    info.GetReturnValue().Set(0);
  }
}

// Answers `match` of this predicate and the predicate of argument 0 as the
// text of the result: "NO" when the argument gives no predicate or the
// match fails (reported as a failure of `method`).
template <class Match>
void AnswerMatch(const v8::FunctionCallbackInfo<v8::Value>& info,
                 const char* method, Match match) {
  v8::Isolate* isolate = info.GetIsolate();
  CPredicate* p = ThisPredicate(info);
  if (p == nullptr) return;
  // Starting from NO lets a missing predicate and a caught failure share the one return at the
  // end.
  MatchResult answer = NO;
  try {
    RefHandle<CPredicate> other = PredicateArgument(isolate, info[0]);
    if (other) answer = match(*p, other);
  } catch (const std::exception& e) {
    ReportMethodFailure(method, e);
  }
  info.GetReturnValue().Set(Text(isolate, MatchResultToString(answer)));
}

void IsMethod(const v8::FunctionCallbackInfo<v8::Value>& info) {
  AnswerMatch(info, "JSIsA",
              [](CPredicate& p, const RefHandle<CPredicate>& pattern) {
                return p.IsA(pattern);
              });
}

// This predicate is the pattern, the argument the predicate searched.
void HasMethod(const v8::FunctionCallbackInfo<v8::Value>& info) {
  // The roles are swapped compared with search: the argument is the one searched, and this
  // predicate is handed over as the pattern. Only the answer is wanted, so no result list is
  // passed.
  AnswerMatch(info, "JSHas",
              [](CPredicate& p, const RefHandle<CPredicate>& instance) {
                return instance->Search(RefHandle<CPredicate>(&p), false);
              });
}

// The match handed out is kept alive: a later rebuild of this predicate's
// tree must not leave the script holding a dead predicate.
void SearchMethod(const v8::FunctionCallbackInfo<v8::Value>& info) {
  v8::Isolate* isolate = info.GetIsolate();
  CPredicate* p = ThisPredicate(info);
  if (p == nullptr) return;
  try {
    RefHandle<CPredicate> pattern = PredicateArgument(isolate, info[0]);
    // Stays null when the argument gives no pattern or no entry qualifies; PredicateValue then
    // turns it into 0, the same value as after a failure.
    CPredicate* found = nullptr;
    if (pattern) {
      SearchResults results;
      p->Search(pattern, true, &results);
      // The first entry that is both a YES and carries a match wins. With the answers NO, YES, YES
      // the second entry is returned and the third is never looked at.
      for (const SearchEntry& entry : results) {
        if (entry.answer == YES && entry.matched) {
          found = entry.matched.get();
          break;
        }
      }
    }
    info.GetReturnValue().Set(PredicateValue(isolate, found, true));
  } catch (const std::exception& e) {
    ReportMethodFailure("JSSearch", e);
    info.GetReturnValue().Set(0);
  }
}

// The state set here lasts no longer than the next successful setRoleFillerPair, setPredicate or
// replaceAll, which each call ClearAborted.
void AbortMethod(const v8::FunctionCallbackInfo<v8::Value>& info) {
  CPredicate* p = ThisPredicate(info);
  if (p == nullptr) return;
  p->Abort();
  info.GetReturnValue().Set(0);
}

void GetRoleMethod(const v8::FunctionCallbackInfo<v8::Value>& info) {
  v8::Isolate* isolate = info.GetIsolate();
  CPredicate* p = ThisPredicate(info);
  if (p == nullptr) return;
  std::string role;
  RefHandle<CFiller> filler;
  // The filler is fetched only because the call delivers both halves of the pair; an index without
  // a pair gives 0.
  if (p->GetRoleFillerPair(ToNativeInteger(info[0]), role, filler)) {
    info.GetReturnValue().Set(Text(isolate, role));
  } else {
    info.GetReturnValue().Set(0);
  }
}

// The argument's type chooses the lookup: getFiller(0) reads the pair at index 0, getFiller("0")
// asks for a role named 0. Anything else, such as 2.5 or a missing argument, leaves the handle
// null and gives 0.
void GetFillerMethod(const v8::FunctionCallbackInfo<v8::Value>& info) {
  v8::Isolate* isolate = info.GetIsolate();
  CPredicate* p = ThisPredicate(info);
  if (p == nullptr) return;
  RefHandle<CFiller> filler;
  if (info[0]->IsInt32()) {
    std::string role;
    p->GetRoleFillerPair(ToNativeInteger(info[0]), role, filler);
  } else if (info[0]->IsString()) {
    filler = p->GetFiller(ToNativeString(info[0]));
  }
  info.GetReturnValue().Set(FillerText(isolate, filler));
}

void GetVariableMethod(const v8::FunctionCallbackInfo<v8::Value>& info) {
  v8::Isolate* isolate = info.GetIsolate();
  CPredicate* p = ThisPredicate(info);
  if (p == nullptr) return;
  info.GetReturnValue().Set(
      FillerText(isolate, p->GetVariable(ToNativeString(info[0]))));
}

void SetVariableMethod(const v8::FunctionCallbackInfo<v8::Value>& info) {
  CPredicate* p = ThisPredicate(info);
  if (p == nullptr) return;
  p->SetVariable(ToNativeString(info[0]), ToNativeString(info[1]));
  info.GetReturnValue().Set(0);
}

void SetRoleOperationMethod(const v8::FunctionCallbackInfo<v8::Value>& info) {
  CPredicate* p = ThisPredicate(info);
  if (p == nullptr) return;
  p->SetRoleOperation(ToNativeString(info[0]), ToNativeString(info[1]));
  info.GetReturnValue().Set(0);
}

v8::Local<v8::Value> Desc(v8::Isolate* isolate, CPredicate& p) {
  return Text(isolate, p.ToString(false));
}

v8::Local<v8::Value> OutputText(v8::Isolate* isolate, CPredicate& p) {
  return Text(isolate, p.ToString(true));
}

v8::Local<v8::Value> PrimitiveText(v8::Isolate* isolate, CPredicate& p) {
  if (p.GetPrimitive() == UNSET) return Zero(isolate);
  return Text(isolate, p.PrimitiveToString(p.GetPrimitive()));
}

// Provenance records are keyed by primitive, role and filler. After this assignment the pairs
// already recorded no longer match exactly, and ExplainPredicate finds them by role and filler
// alone.
void SetPrimitiveText(CPredicate& p, v8::Local<v8::Value> value) {
  p.SetPrimitive(p.PrimitiveFromString(ToNativeString(value)));
}

void NewPredicate(const v8::FunctionCallbackInfo<v8::Value>& info) {
  RefHandle<CPredicate> created(new CPredicate());
  // The local handle lets go when this function returns, so the predicate must be on the KeepAlive
  // list by then; passing false would leave the script with a dead object.
  info.GetReturnValue().Set(
      PredicateValue(info.GetIsolate(), created.get(), true));
}

void SetResultPredicateFunction(
    const v8::FunctionCallbackInfo<v8::Value>& info) {
  // Only a Predicate object counts here; a construction string is not read, unlike in
  // PredicateArgument. Any other value leaves the current result predicate in place, so a script
  // cannot reset it by passing 0.
  CPredicate* p = CPredicate::Unwrap(info.GetIsolate(), info[0]);
  if (p != nullptr)
    CurrentContext()->SetResultPredicate(RefHandle<CPredicate>(p));
  info.GetReturnValue().Set(0);
}

void GetResultPredicateFunction(
    const v8::FunctionCallbackInfo<v8::Value>& info) {
  RefHandle<CPredicate> result = CurrentContext()->GetResultPredicate();
  // No KeepAlive is needed, since the calculation context itself holds the result predicate.
  // Without one the script gets 0.
  info.GetReturnValue().Set(
      PredicateValue(info.GetIsolate(), result.get(), false));
}

}  // namespace

void CPredicate::DefineScriptMembers(v8::Isolate* isolate,
                                     v8::Local<v8::FunctionTemplate> tmpl) {
  static const Method kMethods[] = {
      {"setRoleFillerPair", &SetRoleFillerPairMethod},
      {"replaceAll", &ReplaceAllMethod},
      {"initialized", &InitializedMethod},
      {"setPredicate", &SetPredicateMethod},
      {"is", &IsMethod},
      {"has", &HasMethod},
      {"search", &SearchMethod},
      {"abort", &AbortMethod},
      {"trace", &TraceAsPredicate},
      {"getRole", &GetRoleMethod},
      {"getFiller", &GetFillerMethod},
      {"getVariable", &GetVariableMethod},
      {"setVariable", &SetVariableMethod},
      {"setRoleOperation", &SetRoleOperationMethod},
  };
  // Each row is name, getter, setter; a null setter marks a property that has no way to be
  // assigned.
  static const Property kProperties[] = {
      {"desc", &Desc, nullptr},
      {"primitive", &PrimitiveText, &SetPrimitiveText},
      {"output", &OutputText, nullptr},
  };
  DefineMembers(isolate, tmpl, kMethods, kProperties);
}

GlobalFunctionTable PredicateGlobalFunctions() {
  GlobalFunctionTable table;
  table.new_predicate = &NewPredicate;
  table.set_result_predicate = &SetResultPredicateFunction;
  table.get_result_predicate = &GetResultPredicateFunction;
  return table;
}

// On null a script exception is already pending, so callers return at once without setting a value
// or touching the predicate.
CPredicate* ThisPredicate(const v8::FunctionCallbackInfo<v8::Value>& info) {
  return CPredicate::Holder(info.GetIsolate(), info.This());
}

RefHandle<CPredicate> PredicateArgument(v8::Isolate* isolate,
                                        v8::Local<v8::Value> value) {
  // An object is tried first and gives a handle to the very predicate the script holds, not a
  // copy.
  if (CPredicate* p = CPredicate::Unwrap(isolate, value)) {
    return RefHandle<CPredicate>(p);
  }
  // The empty check has to come first, because calling IsString through an empty handle is
  // invalid.
  if (value.IsEmpty() || !value->IsString()) return RefHandle<CPredicate>();
  // Held by a handle before the text is read, so the new predicate is released if reading throws.
  RefHandle<CPredicate> read(new CPredicate());
  read->SetPredicateString(ToNativeString(value));
  return read;
}

v8::Local<v8::Value> PredicateValue(v8::Isolate* isolate, CPredicate* predicate,
                                    bool keep) {
  v8::Local<v8::Value> value = CPredicate::ValueOf(isolate, predicate);
  if (keep && predicate != nullptr) predicate->KeepAlive();
  return value;
}

// Returns normally and sets no script value, so the calling catch block has to provide the failure
// value itself. With the trace setting off, the failure leaves no message.
void ReportMethodFailure(const char* method, const std::exception& failure) {
  if (CurrentContext()->GetJavascriptTrace()) {
    Output("Javascript exception in %s: %s\n", method, failure.what());
  }
}

}  // namespace quenlix
