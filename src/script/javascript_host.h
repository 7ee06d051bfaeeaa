// The JavaScript host: the V8 engine of the process, the global object
// template of every script context, the one routine through which every
// script is compiled and run (ExecuteScript) with its execution trace, the
// script trace that scripts fill themselves, and the stacks the trace shows.
//
// Texts cross into and out of V8 as one-byte strings: every byte 0 to 255
// comes back as it went in.
//
// No C++ exception ever unwinds through V8 frames. A native callback that
// fails keeps its exception and ends the script run (a script's own
// try/catch cannot swallow it); ExecuteScript rethrows it, with its type,
// after the run.
#ifndef QUENLIX_SCRIPT_JAVASCRIPT_HOST_H_
#define QUENLIX_SCRIPT_JAVASCRIPT_HOST_H_

#include <v8.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "common/exceptions.h"
#include "common/ref_handle.h"
#include "script/js_object_support.h"
#include "script/script_failures.h"

namespace quenlix {

// Starts V8 (ICU data, platform, engine) and creates the isolate, entered
// for the rest of the process. Later calls do nothing. V8 runs with the
// flags of the environment variable QUENLIX_V8_FLAGS when it is set (even
// empty), otherwise with "--jitless --no-expose-wasm".
void InitializeJavascript(const char* program_path);

// The process's isolate; null before InitializeJavascript.
v8::Isolate* JavascriptIsolate();

// The global functions whose work belongs to the analysis side, which
// registers them at start-up. A null entry is left out of the global
// object, not replaced by a stand-in.
struct GlobalFunctionTable {
  v8::FunctionCallback new_predicate = nullptr;
  v8::FunctionCallback set_result_predicate = nullptr;
  v8::FunctionCallback get_result_predicate = nullptr;
};

// Registers the analysis side's global functions. Must be called before the
// first GlobalTemplate (the template is built once); later it throws
// std::logic_error. The callbacks run guarded as NewNativeFunction's do, so
// they may throw.
void RegisterGlobalFunctions(const GlobalFunctionTable& table);

// The global object template, built at the first call from the registered
// table. Needs a handle scope.
v8::Local<v8::ObjectTemplate> GlobalTemplate();

// A new global template with, in this order, "alert", "print" and those of
// "new_predicate", "setResultPredicate", "getResultPredicate" that `table`
// gives. GlobalTemplate is this, built once.
v8::Local<v8::ObjectTemplate> NewGlobalTemplate(
    v8::Isolate* isolate, const GlobalFunctionTable& table);

// A function template whose calls run `callback` guarded (see RunNative).
v8::Local<v8::FunctionTemplate> NewNativeFunction(
    v8::Isolate* isolate, v8::FunctionCallback callback);

// Keeps `failure` for the ExecuteScript that runs the current script and
// ends that run. The first failure kept in a run wins.
void KeepNativeFailure(v8::Isolate* isolate, std::exception_ptr failure);

// Runs `body`, the work of a native callback or accessor; anything it throws
// (by value, by pointer or otherwise) is kept with KeepNativeFailure.
template <class Body>
void RunNative(v8::Isolate* isolate, Body&& body) noexcept {
  try {
    body();
  } catch (...) {
    KeepNativeFailure(isolate, std::current_exception());
  }
}

// What ExecuteScript throws when a script does not compile or throws: a
// CMathematicalError with V8's text of the exception, and the place.
class ScriptError : public CMathematicalError {
 public:
  explicit ScriptError(ScriptFailure failure)
      : CMathematicalError(failure.message), failure_(std::move(failure)) {}
  const ScriptFailure& failure() const { return failure_; }

 private:
  ScriptFailure failure_;
};

// The failure `caught` holds, placed where V8's message places it; `name`
// stands for the script when the message names none. Never throws.
ScriptFailure CaughtScriptFailure(v8::Isolate* isolate,
                                  const v8::TryCatch& caught,
                                  const std::string& name);

// The place of the script line running now (its innermost frame): path,
// line, column and source line; an empty path when no script runs. The
// message is empty.
ScriptFailure CurrentScriptPlace(v8::Isolate* isolate);

// Compiles and runs `source` (or runs `precompiled`, when given, compiled
// with no context) in `context`, named `name` in V8's messages, and returns
// its completion value, in the caller's handle scope. Unless `noTrace`, the
// execution trace is printed when the current test case asks for it.
// Failures, after the trace footer:
// - a compile error or a script exception throws ScriptError with V8's
//   text of the exception, such as "SyntaxError: ..." (the script's
//   exception is not left pending);
// - a native callback's failure is rethrown as it was thrown;
// - a run over its time budget or the heap cap throws ScriptStoppedError
//   (script_budget.h), which outweighs the failures it caused.
// Unless `noTrace`, every failure but a stop is also noted (NoteScriptFailure)
// with its place: a native failure at the script line whose call failed, except
// a ScriptError of a nested run, which that run has noted already.
v8::Local<v8::Value> ExecuteScript(
    v8::Local<v8::Context> context, const std::string& source,
    const std::string& name, bool noTrace,
    v8::Local<v8::UnboundScript> precompiled = v8::Local<v8::UnboundScript>());

// The work of a run whose scripts are compiled already: it runs them in
// the entered context and gives the completion value, empty when they threw
// or were stopped.
using ScriptRun = std::function<v8::MaybeLocal<v8::Value>()>;

// As ExecuteScript of a text that runs otherwise than as one script (in
// parts, or inside a function): `run` does the work in `context`, and its
// value, trace and failures are those ExecuteScript gives. The trace and
// the run observer see the whole text, which `source` gives; it is only
// asked for when one of them wants it. The caller makes sure that the run
// does what the whole text would.
v8::Local<v8::Value> ExecuteScriptRun(
    v8::Local<v8::Context> context, const std::function<std::string()>& source,
    const std::string& name, bool noTrace, const ScriptRun& run);

// The value's text. For a script object of a wrapped class: "NULL" if it
// wraps null, otherwise its ScriptText with `mode`. Throws
// CMathematicalError when the value has no text (a Symbol, a throwing
// toString).
std::string ValueToString(v8::Local<v8::Value> value, int mode);

// `text` as a double-quoted script string literal that reads back as the
// same bytes, whatever it holds: quotes, backslashes and control bytes are
// escaped, so the text can never end the literal or become code.
// `quote` is the quote character, '"' or '\''.
std::string ScriptStringLiteral(const std::string& text, char quote = '"');

// The statement that sets the global curSequence to `key`, the key in
// single quotes as the trace of the run context shows it.
std::string SequenceStatement(const std::string& key);

// A one-byte V8 string of `text`.
v8::Local<v8::String> ToScriptString(v8::Isolate* isolate,
                                     const std::string& text);
// The value's string form, byte for byte; throws CMathematicalError when it
// has none. Characters above 255 keep their low byte.
std::string ToNativeString(v8::Local<v8::Value> value);
// Argument `index` of a call as text; "" when it is missing or undefined.
std::string OptionalText(const v8::FunctionCallbackInfo<v8::Value>& info,
                         int index);
// The value as a 32-bit integer; throws CMathematicalError when it has none.
std::int32_t ToNativeInteger(v8::Local<v8::Value> value);

// Called by ExecuteScript with the name and the source of every script it is
// about to run (compiled), for tools that watch a run. An empty observer
// (the start) watches nothing.
using ScriptRunObserver =
    std::function<void(const std::string& name, const std::string& source)>;
void SetScriptRunObserver(ScriptRunObserver observer);

// Sets the global variable `name` of `context`; throws CMathematicalError if
// the global object refuses it.
void SetJavascriptVariable(v8::Local<v8::Context> context,
                           const std::string& name, v8::Local<v8::Value> value);

// Sets the global variable `name` of `context` to a new script object of
// T's class wrapping `object` (which may be null).
template <class T>
void SetJavascriptVariable(v8::Local<v8::Context> context,
                           const std::string& name, T* object) {
  v8::HandleScope scope(context->GetIsolate());
  v8::Local<v8::Object> wrapper;
  if (!JSObjectSupport<T>::Wrap(context, object).ToLocal(&wrapper)) {
    throw CMathematicalError("Could not make the script object of " + name);
  }
  SetJavascriptVariable(context, name, wrapper);
}

// The object held by the script object that the expression `name` gives in
// `context`; null if it is not a script object of a wrapped class, or if
// anything fails. Never throws.
JSObjectSupportBase* GetJavascriptVariable(v8::Local<v8::Context> context,
                                           const std::string& name);

// As above, but null unless the script object is of T's class.
template <class T>
T* GetJavascriptVariable(v8::Local<v8::Context> context,
                         const std::string& name) {
  return dynamic_cast<T*>(GetJavascriptVariable(context, name));
}

// The script trace, filled by scripts and printed after a named script run.
// Start switches it on (with a "Syntactic context: " line first when it was
// off and the syntactic context is set); Add appends only while it is on;
// Flush prints a non-empty buffer verbatim, empties it and switches it off.
void StartScriptTrace();
void AddToScriptTrace(const std::string& text,
                      const JSObjectSupportBase* predicate,
                      const JSObjectSupportBase* node);
template <class P, class N>
void AddToScriptTrace(const std::string& text, const RefHandle<P>& predicate,
                      const RefHandle<N>& node) {
  AddToScriptTrace(text, predicate.get(), node.get());
}
void FlushScriptTrace();

// Number of ExecuteScript calls currently running a script.
std::int32_t ScriptDepth();

// The nodes whose predicates are being calculated, innermost on top. The
// stack does not own them; TopNode is null when it is empty.
void PushNode(const JSObjectSupportBase* node);
void PopNode();
const JSObjectSupportBase* TopNode();

// The file names of the named scripts being run, innermost on top; TopReference
// is "" when it is empty.
void PushReference(const std::string& reference);
void PopReference();
std::string TopReference();

// The text of the syntactic sequence under analysis.
void SetSyntacticContext(const std::string& text);

}  // namespace quenlix

#endif  // QUENLIX_SCRIPT_JAVASCRIPT_HOST_H_
