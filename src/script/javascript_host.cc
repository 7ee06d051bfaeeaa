// The script host: V8 start-up, the global functions, ExecuteScript with its
// execution trace, the script trace and the process-wide host state.
//
// A native failure crosses V8 as follows: RunNative keeps the exception in
// one slot and requests termination, then runs a one-statement script so
// that the termination starts at once, before the caller's script can run
// another statement (a termination request alone waits for V8's next
// interrupt check). The termination unwinds every script frame up to the
// ExecuteScript that runs the script; that call cancels the termination,
// so the scripts around it can go on, and rethrows the kept exception.
#include "script/javascript_host.h"

#include <libplatform/libplatform.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "common/calculation_context.h"
#include "common/exceptions.h"
#include "common/output.h"
#include "common/text.h"
#include "script/script_budget.h"

namespace quenlix {
namespace {

// Runs script text in V8 and lets scripts call back into native code, using one isolate and one
// HostState shared by all functions here. InitializeJavascript has to come before any work with
// V8, and RegisterGlobalFunctions before the first GlobalTemplate call. ExecuteScript is
// re-entered when a callback runs another script and when the trace reads its variables, so the
// shared state has to be right at each nesting level. No lock is taken, so the calls must all come
// from one thread.
v8::Isolate* g_isolate = nullptr;

// Measured on the English kit (72 sentences, whole process, CPU time):
// --jitless --no-expose-wasm 0.86 of no flags, --jitless alone 0.91,
// --no-expose-wasm alone 1.02, --lite-mode 1.20. The analysis makes many
// short script runs in fresh contexts, where compiling to machine code does
// not pay and leaving out the WebAssembly global makes a context cheaper.
// A loop of a million iterations runs 1.9 times slower without the JIT
// (about 15 ms more a run): authors with such scripts set QUENLIX_V8_FLAGS.
// --no-expose-wasm is given explicitly because --jitless alone makes V8
// print a warning about it.
const char kDefaultV8Flags[] = "--jitless --no-expose-wasm";

struct HostState {
  GlobalFunctionTable functions;
  bool template_built = false;
  std::int32_t depth = 0;
  std::vector<const JSObjectSupportBase*> nodes;
  std::vector<std::string> references;
  std::string syntactic_context;
  std::string trace;
  bool trace_on = false;
  std::exception_ptr failure;
  // Where the kept failure's call was made.
  ScriptFailure failure_place;
  ScriptRunObserver observer;
};

// Created at first use and never deleted, so it does not depend on the order in which statics are
// built or destroyed.
HostState& State() {
  static auto* state = new HostState();
  return *state;
}

// Never deleted either: the destructor of a v8::Global resets its handle, which would need a live
// isolate.
v8::Global<v8::ObjectTemplate>& GlobalTemplateHandle() {
  static auto* handle = new v8::Global<v8::ObjectTemplate>();
  return *handle;
}

// The context to convert `value` in: an object's own, so that a value of
// another context (such as that context's global object) converts as it
// would there; otherwise the current one.
v8::Local<v8::Context> ContextOf(v8::Isolate* isolate,
                                 v8::Local<v8::Value> value) {
  v8::Local<v8::Context> context;
  // An object may have no creation context; it is then converted in the current one, like a plain
  // value.
  if (value->IsObject() &&
      value.As<v8::Object>()->GetCreationContext().ToLocal(&context)) {
    return context;
  }
  return isolate->GetCurrentContext();
}

// The characters of `text` as one byte each.
std::string OneByteText(v8::Isolate* isolate, v8::Local<v8::String> text) {
  std::string s(text->Length(), '\0');
  if (!s.empty()) {
    // The buffer has exactly one byte per character, with no room set aside for a terminator.
    text->WriteOneByte(isolate, reinterpret_cast<std::uint8_t*>(&s[0]), 0,
                       static_cast<int>(s.size()),
                       v8::String::NO_NULL_TERMINATION);
  }
  return s;
}

// The text of a caught exception; never throws.
std::string ExceptionText(v8::Isolate* isolate, const v8::TryCatch& caught) {
  // A termination carries no thrown value to convert, so it is answered before the exception is
  // looked at.
  if (caught.HasTerminated()) return "Script execution was terminated.";
  v8::Local<v8::Value> exception = caught.Exception();
  if (exception.IsEmpty()) return "Script failed without an exception.";
  v8::HandleScope scope(isolate);
  // ToString may run a toString written in script, which can throw in turn; this inner try-catch
  // keeps that second exception from the caller.
  v8::TryCatch inner(isolate);
  v8::Local<v8::Context> context = ContextOf(isolate, exception);
  v8::Context::Scope context_scope(context);
  v8::Local<v8::String> text;
  if (!exception->ToString(context).ToLocal(&text)) {
    return "Script threw a value that has no text.";
  }
  return OneByteText(isolate, text);
}

}  // namespace

ScriptFailure CaughtScriptFailure(v8::Isolate* isolate,
                                  const v8::TryCatch& caught,
                                  const std::string& name) {
  ScriptFailure failure;
  failure.path = name;
  failure.message = ExceptionText(isolate, caught);
  v8::HandleScope scope(isolate);
  v8::Local<v8::Message> message = caught.Message();
  if (message.IsEmpty()) return failure;
  v8::TryCatch inner(isolate);
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  if (context.IsEmpty()) return failure;
  v8::Local<v8::Value> resource = message->GetScriptResourceName();
  if (!resource.IsEmpty() && resource->IsString()) {
    failure.path = OneByteText(isolate, resource.As<v8::String>());
  }
  failure.line = message->GetLineNumber(context).FromMaybe(0);
  failure.column = message->GetStartColumn(context).FromMaybe(-1) + 1;
  failure.end_column = message->GetEndColumn(context).FromMaybe(-1) + 1;
  v8::Local<v8::String> source;
  if (message->GetSourceLine(context).ToLocal(&source)) {
    failure.source_line = OneByteText(isolate, source);
  }
  return failure;
}

ScriptFailure CurrentScriptPlace(v8::Isolate* isolate) {
  ScriptFailure place;
  v8::HandleScope scope(isolate);
  v8::Local<v8::StackTrace> stack =
      v8::StackTrace::CurrentStackTrace(isolate, 1, v8::StackTrace::kDetailed);
  if (stack.IsEmpty() || stack->GetFrameCount() < 1) return place;
  v8::Local<v8::StackFrame> frame = stack->GetFrame(isolate, 0);
  v8::Local<v8::String> name = frame->GetScriptName();
  if (!name.IsEmpty()) place.path = OneByteText(isolate, name);
  place.line = frame->GetLineNumber();
  place.column = frame->GetColumn();
  v8::Local<v8::String> source = frame->GetScriptSource();
  if (!source.IsEmpty() && place.line > 0) {
    const std::string text = OneByteText(isolate, source);
    std::size_t start = 0;
    for (int line = 1; line < place.line && start != std::string::npos;
         ++line) {
      start = text.find('\n', start);
      if (start != std::string::npos) ++start;
    }
    if (start != std::string::npos) {
      place.source_line = text.substr(start, text.find('\n', start) - start);
    }
  }
  return place;
}

namespace {

std::string FailureText(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (const std::exception* e) {
    // The pointed-to exception is not deleted here, because ExecuteScript still rethrows the same
    // pointer afterwards.
    return e->what();
  } catch (...) {
    return "unknown exception";
  }
}

bool IsScriptError(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const ScriptError&) {
    return true;
  } catch (...) {
    return false;
  }
}

// V8 calls this for each function made by NewNativeFunction; the real callback is in the
// function's data and runs inside RunNative, so that its exceptions stop short of V8's frames.
void NativeTrampoline(const v8::FunctionCallbackInfo<v8::Value>& info) {
  auto callback = reinterpret_cast<v8::FunctionCallback>(
      info.Data().As<v8::External>()->Value());
  RunNative(info.GetIsolate(), [&] { callback(info); });
}

void Alert(const v8::FunctionCallbackInfo<v8::Value>& info) {
  if (info.Length() < 1) return;
  if (info.Length() > 1 && ToNativeString(info[1]) != CurrentSequenceKey()) {
    return;
  }
  ConsoleOutput("Javascript message: %s\n", ToNativeString(info[0]).c_str());
  // The console stands in for the message box: wait for Enter as the box
  // waits for OK, but only when someone can press it.
  if (isatty(STDIN_FILENO)) {
    BudgetPause waiting;
    int c;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n') {
    }
  }
}

void Print(const v8::FunctionCallbackInfo<v8::Value>& info) {
  // The text goes through "%s", so percent signs in it are printed as they are. Without an
  // argument info[0] is undefined and "undefined" is printed.
  Output("%s", ToNativeString(info[0]).c_str());
}

// The value of the global `name` for the trace, or "undefined" when the
// read cannot run (a script that declared the name with let).
std::string TraceRead(v8::Local<v8::Context> context, const char* name,
                      int mode) {
  v8::HandleScope scope(context->GetIsolate());
  v8::Local<v8::Value> value;
  try {
    // The var makes a missing global read as undefined instead of raising a ReferenceError, and
    // leaves an existing value alone. Passing true for noTrace keeps this read from printing a
    // trace of its own, which would recurse without end.
    value = ExecuteScript(context, FormatString("var %s; %s", name, name),
                          "trace", true);
  } catch (...) {
    return "undefined";
  }
  try {
    return ValueToString(value, mode);
  } catch (const std::exception& e) {
    return FormatString("(exception: %s)", e.what());
  }
}

// Every LF of `text`, and with `crlf` every CR LF, becomes LF followed by
// `indent`; a lone CR stays. The placeholder keeps inserted line feeds from
// being replaced again.
std::string IndentLines(std::string text, const std::string& indent,
                        bool crlf) {
  const std::string placeholder(1, '\x01');
  // CR LF pairs go first, since replacing LF first would leave their CRs behind. With a tab as
  // indent, "a\r\nb\nc" becomes "a\n\tb\n\tc".
  if (crlf) ReplaceText(text, "\r\n", placeholder, -1, true);
  ReplaceText(text, "\n", placeholder, -1, true);
  ReplaceText(text, placeholder, "\n" + indent, -1, true);
  return text;
}

// Reads both variables before the script runs, so they show the state it starts from;
// PrintTraceFooter reads curPredicate again to show what the run left.
void PrintTraceHeader(v8::Local<v8::Context> context, const std::string& source,
                      const std::string& indent) {
  HostState& state = State();
  const std::string predicate_text = TraceRead(context, "curPredicate", 0);
  const std::string node_text = TraceRead(context, "curNode", 0);
  std::string node_part;
  if (!state.nodes.empty()) {
    node_part = indent + "NODE:" + state.nodes.back()->TraceHeading();
  }
  std::string ref_part;
  // A reference is shown only together with a node, even if the reference stack is not empty.
  if (!state.references.empty() && !state.nodes.empty()) {
    ref_part = "\n" + indent + "REF:\"" + state.references.back() + "\"";
  }
  Output("%s %s %s %s\n%s[\n", node_part.c_str(), ref_part.c_str(),
         ("\n" + indent + "curPredicate: " + predicate_text).c_str(),
         ("\n" + indent + "curNode: " + node_text).c_str(), indent.c_str());
  Output("%s\t%s\n", indent.c_str(),
         IndentLines(source, "\t" + indent, true).c_str());
}

void PrintTraceFooter(v8::Local<v8::Context> context,
                      const std::string& result_text,
                      const std::string& indent) {
  const std::string predicate_text = TraceRead(context, "curPredicate", 0);
  Output("%s] -> %s, curPredicate -> %s\n\n", indent.c_str(),
         IndentLines(result_text, indent, false).c_str(),
         predicate_text.c_str());
}

bool TraceWanted(bool noTrace) {
  // With noTrace set, the current test case is not asked for at all.
  return !noTrace && CurrentContext()->GetJavascriptTrace();
}

// Keeps the script depth right when a run ends with an exception.
class DepthGuard {
 public:
  DepthGuard() { ++State().depth; }
  ~DepthGuard() { --State().depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

}  // namespace

void SetScriptRunObserver(ScriptRunObserver observer) {
  State().observer = std::move(observer);
}

void InitializeJavascript(const char* program_path) {
  if (g_isolate != nullptr) return;
  const char* flags = std::getenv("QUENLIX_V8_FLAGS");
  const std::string chosen = flags != nullptr ? flags : kDefaultV8Flags;
  v8::V8::SetFlagsFromString(chosen.c_str(), chosen.size());
  v8::V8::InitializeICUDefaultLocation(program_path);
  v8::V8::InitializeExternalStartupData(program_path);
  // The platform and the allocator live as long as the process.
  static std::unique_ptr<v8::Platform> platform =
      v8::platform::NewDefaultPlatform();
  v8::V8::InitializePlatform(platform.get());
  v8::V8::Initialize();
  v8::Isolate::CreateParams params;
  params.array_buffer_allocator =
      v8::ArrayBuffer::Allocator::NewDefaultAllocator();
  SetScriptHeapLimit(&params);
  g_isolate = v8::Isolate::New(params);
  InstallHeapGuard(g_isolate);
  g_isolate->Enter();
}

v8::Isolate* JavascriptIsolate() { return g_isolate; }

void RegisterGlobalFunctions(const GlobalFunctionTable& table) {
  // A table set after the build would not reach the kept template, so a late call fails instead of
  // being silently ignored.
  if (State().template_built) {
    throw std::logic_error(
        "Global functions registered after the global template was built.");
  }
  State().functions = table;
}

v8::Local<v8::ObjectTemplate> NewGlobalTemplate(
    v8::Isolate* isolate, const GlobalFunctionTable& table) {
  v8::EscapableHandleScope scope(isolate);
  v8::Local<v8::ObjectTemplate> global = v8::ObjectTemplate::New(isolate);
  const std::pair<const char*, v8::FunctionCallback> functions[] = {
      {"alert", &Alert},
      {"print", &Print},
      {"new_predicate", table.new_predicate},
      {"setResultPredicate", table.set_result_predicate},
      {"getResultPredicate", table.get_result_predicate},
  };
  for (const auto& f : functions) {
    // A script that calls a name left out here gets a ReferenceError, unless it defines the name
    // itself.
    if (f.second == nullptr) continue;
    global->Set(isolate, f.first, NewNativeFunction(isolate, f.second));
  }
  return scope.Escape(global);
}

v8::Local<v8::ObjectTemplate> GlobalTemplate() {
  v8::Global<v8::ObjectTemplate>& handle = GlobalTemplateHandle();
  if (!handle.IsEmpty()) return handle.Get(g_isolate);
  v8::Local<v8::ObjectTemplate> global =
      NewGlobalTemplate(g_isolate, State().functions);
  // The global handle keeps the template beyond the caller's handle scope; later calls make a
  // fresh local handle from it.
  handle.Reset(g_isolate, global);
  State().template_built = true;
  return global;
}

// The callback's address travels as the function's data. NativeTrampoline casts it back, so both
// casts must agree on the type.
v8::Local<v8::FunctionTemplate> NewNativeFunction(
    v8::Isolate* isolate, v8::FunctionCallback callback) {
  v8::EscapableHandleScope scope(isolate);
  return scope.Escape(v8::FunctionTemplate::New(
      isolate, &NativeTrampoline,
      v8::External::New(isolate, reinterpret_cast<void*>(callback))));
}

void KeepNativeFailure(v8::Isolate* isolate, std::exception_ptr failure) {
  HostState& state = State();
  if (!state.failure) {
    state.failure = failure;
    state.failure_place = CurrentScriptPlace(isolate);
  }
  if (isolate->IsExecutionTerminating()) return;
  isolate->TerminateExecution();
  v8::HandleScope scope(isolate);
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  if (context.IsEmpty()) return;
  v8::Local<v8::Script> stop;
  if (v8::Script::Compile(context, ToScriptString(isolate, "0"))
          .ToLocal(&stop)) {
    // The run never completes: it is terminated at its first statement.
    stop->Run(context).IsEmpty();
  }
}

namespace {

// The work both forms of ExecuteScript share once the scripts are compiled:
// the trace around the run, the run, and the failures. `source` gives the
// text the trace and the observer see; it is only made when one of them
// wants it.
v8::Local<v8::Value> RunScripts(v8::Local<v8::Context> context,
                                const std::function<std::string()>& source,
                                const std::string& name, bool noTrace,
                                const ScriptRun& run) {
  v8::Isolate* isolate = context->GetIsolate();
  v8::EscapableHandleScope scope(isolate);
  HostState& state = State();
  const bool tracing = TraceWanted(noTrace);
  std::string text;
  if (state.observer || tracing) text = source();
  if (state.observer) state.observer(name, text);

  const std::string indent(state.depth, '\t');
  if (tracing) PrintTraceHeader(context, text, indent);

  v8::Local<v8::Value> result;
  std::exception_ptr failure;
  std::string error;
  ScriptBudget budget(isolate, name);
  bool stopped = false;
  ScriptFailure place;
  bool ran = false;
  {
    v8::TryCatch caught(isolate);
    {
      DepthGuard depth;
      ran = run().ToLocal(&result);
    }
    failure = state.failure;
    state.failure = nullptr;
    // The text of a thrown value may run its toString, within the budget.
    if (!ran && !failure && !caught.HasTerminated()) {
      place = CaughtScriptFailure(isolate, caught, name);
      error = place.message;
    }
    // A stop outweighs the failures it caused on its way out.
    const bool limit_reached = budget.Settle();
    stopped = limit_reached && !(ran && !failure);
    if (stopped) {
      failure = nullptr;
      error = "Script stopped.";
    } else if (!limit_reached &&
               (caught.HasTerminated() || isolate->IsExecutionTerminating())) {
      isolate->CancelTerminateExecution();
      if (!ran && !failure) {
        place = CaughtScriptFailure(isolate, caught, name);
        error = place.message;
      }
    }
    if (failure) {
      error = FailureText(failure);
      place = std::move(state.failure_place);
      place.message = error;
      if (place.path.empty()) place.path = name;
    }
  }

  // Whether the run completed decides, not the error text: a thrown "" or
  // [] has an empty text and is a failure all the same.
  const bool failed = stopped || failure || !ran || !error.empty();
  if (tracing) {
    std::string result_text;
    if (failed) {
      // A script's own exception says where it was thrown.
      const bool placed = !stopped && !failure && place.line > 0;
      result_text = "(exception: " + error +
                    (placed ? " at " + place.Place() : std::string()) + ")";
    } else {
      try {
        result_text = ValueToString(result, 1);
      } catch (const std::exception& e) {
        result_text = FormatString("(exception: %s)", e.what());
      }
    }
    PrintTraceFooter(context, result_text, indent);
  }
  // A stop has its own line; it is not told as a script failure.
  if (stopped) budget.ThrowStopped();
  if (failed && !noTrace && !(failure && IsScriptError(failure))) {
    NoteScriptFailure(place);
  }
  if (failure) std::rethrow_exception(failure);
  if (failed) throw ScriptError(std::move(place));
  return scope.Escape(result);
}

}  // namespace

v8::Local<v8::Value> ExecuteScript(v8::Local<v8::Context> context,
                                   const std::string& source,
                                   const std::string& name, bool noTrace,
                                   v8::Local<v8::UnboundScript> precompiled) {
  v8::Isolate* isolate = context->GetIsolate();
  v8::EscapableHandleScope scope(isolate);
  v8::Context::Scope context_scope(context);

  v8::Local<v8::Script> script;
  if (precompiled.IsEmpty()) {
    v8::TryCatch caught(isolate);
    v8::ScriptOrigin origin(isolate, ToScriptString(isolate, name));
    if (!v8::Script::Compile(context, ToScriptString(isolate, source), &origin)
             .ToLocal(&script)) {
      ScriptFailure failure = CaughtScriptFailure(isolate, caught, name);
      if (!noTrace) NoteScriptFailure(failure);
      throw ScriptError(std::move(failure));
    }
  } else {
    script = precompiled->BindToCurrentContext();
  }
  return scope.Escape(RunScripts(
      context, [&source] { return source; }, name, noTrace,
      [&] { return script->Run(context); }));
}

v8::Local<v8::Value> ExecuteScriptRun(
    v8::Local<v8::Context> context, const std::function<std::string()>& source,
    const std::string& name, bool noTrace, const ScriptRun& run) {
  v8::EscapableHandleScope scope(context->GetIsolate());
  v8::Context::Scope context_scope(context);
  return scope.Escape(RunScripts(context, source, name, noTrace, run));
}

v8::Local<v8::String> ToScriptString(v8::Isolate* isolate,
                                     const std::string& text) {
  v8::Local<v8::String> s;
  // Each byte becomes the character of the same number, and the explicit length keeps zero bytes.
  // The two UTF-8 bytes C3 A9 thus become two characters, which OneByteText turns back into the
  // same two bytes.
  if (!v8::String::NewFromOneByte(
           isolate, reinterpret_cast<const std::uint8_t*>(text.data()),
           v8::NewStringType::kNormal, static_cast<int>(text.size()))
           .ToLocal(&s)) {
    throw CMathematicalError("Text too long for a script string.");
  }
  return s;
}

namespace {

// Runs `convert(isolate, context)` in the value's own context under a
// try-catch; a failed conversion (it returns false) throws the caught
// exception's text.
template <class Convert>
void ConvertInValueContext(v8::Local<v8::Value> value, Convert&& convert) {
  v8::Isolate* isolate = g_isolate;
  if (value.IsEmpty()) throw CMathematicalError("No value.");
  v8::HandleScope scope(isolate);
  v8::Local<v8::Context> context = ContextOf(isolate, value);
  v8::Context::Scope context_scope(context);
  ScriptBudget budget(isolate, "the text of a script value");
  v8::TryCatch caught(isolate);
  const bool converted = convert(isolate, context);
  const std::string error =
      converted ? std::string() : ExceptionText(isolate, caught);
  if (budget.Settle() && !converted) budget.ThrowStopped();
  if (!converted) throw CMathematicalError(error);
}

}  // namespace

std::string ToNativeString(v8::Local<v8::Value> value) {
  std::string s;
  ConvertInValueContext(
      value, [&](v8::Isolate* isolate, v8::Local<v8::Context> context) {
        v8::Local<v8::String> text;
        if (!value->ToString(context).ToLocal(&text)) return false;
        // The bytes are copied while the handle scope is open, so no V8 handle leaves this
        // function.
        s = OneByteText(isolate, text);
        return true;
      });
  return s;
}

std::string OptionalText(const v8::FunctionCallbackInfo<v8::Value>& info,
                         int index) {
  // A null argument is not treated as missing; its text is "null".
  if (info.Length() <= index || info[index]->IsUndefined()) return "";
  return ToNativeString(info[index]);
}

std::int32_t ToNativeInteger(v8::Local<v8::Value> value) {
  std::int32_t n = 0;
  ConvertInValueContext(value,
                        [&](v8::Isolate*, v8::Local<v8::Context> context) {
                          // Follows JavaScript's ToInt32: 3.9 gives 3, "12" gives 12, NaN gives 0
                          // and 4294967297 wraps to 1. A Symbol, or a valueOf that throws, gives
                          // no number.
                          return value->Int32Value(context).To(&n);
                        });
  return n;
}

std::string ValueToString(v8::Local<v8::Value> value, int mode) {
  const std::string s = ToNativeString(value);
  JSObjectSupportBase* object = nullptr;
  const std::string tag = ScriptObjectTag(g_isolate, value, &object);
  // ScriptText replaces the text only where that text equals the object's tag; a plain value, or
  // an object whose toString returns something else, keeps its own.
  if (tag.empty() || s != tag) return s;
  if (object == nullptr) return "NULL";
  return object->ScriptText(mode);
}

void SetJavascriptVariable(v8::Local<v8::Context> context,
                           const std::string& name,
                           v8::Local<v8::Value> value) {
  v8::Isolate* isolate = context->GetIsolate();
  v8::HandleScope scope(isolate);
  v8::TryCatch caught(isolate);
  bool set = false;
  // Both an empty answer and a false one count as failure. If false comes without an exception,
  // the message is "Script failed without an exception."
  if (!context->Global()
           ->Set(context, ToScriptString(isolate, name), value)
           .To(&set) ||
      !set) {
    throw CMathematicalError(ExceptionText(isolate, caught));
  }
}

JSObjectSupportBase* GetJavascriptVariable(v8::Local<v8::Context> context,
                                           const std::string& name) {
  v8::HandleScope scope(context->GetIsolate());
  try {
    // The name is run as source, so a property path works as well as a plain variable, and any
    // side effects of the expression take place.
    v8::Local<v8::Value> value =
        ExecuteScript(context, name, "GetJavascriptVariable", true);
    // The caller gets a bare pointer with no reference taken here, so something else must keep the
    // object alive.
    return UnwrapAnyScriptObject(context->GetIsolate(), value);
  } catch (...) {
    return nullptr;
  }
}

void StartScriptTrace() {
  HostState& state = State();
  // Only the change from off to on writes this line, so a repeated start does not add it twice.
  if (!state.trace_on && !state.syntactic_context.empty()) {
    state.trace += "Syntactic context: " + state.syntactic_context + "\n";
  }
  state.trace_on = true;
}

void AddToScriptTrace(const std::string& text,
                      const JSObjectSupportBase* predicate,
                      const JSObjectSupportBase* node) {
  HostState& state = State();
  if (!state.trace_on) return;
  if (!text.empty()) state.trace += "Context: " + text + "\n";
  // The object's text is taken now, so later changes to the predicate do not show in the trace.
  if (predicate != nullptr) state.trace += predicate->Inspect(1);
  if (node != nullptr) state.trace += node->Inspect(1);
}

void FlushScriptTrace() {
  HostState& state = State();
  if (state.trace_on && !state.trace.empty()) {
    Output("%s", state.trace.c_str());
    // Emptied before the switch-off, so the next trace does not begin with old text.
    state.trace.clear();
  }
  state.trace_on = false;
}

std::int32_t ScriptDepth() { return State().depth; }

void PushNode(const JSObjectSupportBase* node) {
  // The pointer is stored as it is and PrintTraceHeader dereferences the top one, so the node must
  // live until the matching PopNode.
  State().nodes.push_back(node);
}

void PopNode() {
  // A pop without a push does nothing.
  if (!State().nodes.empty()) State().nodes.pop_back();
}

const JSObjectSupportBase* TopNode() {
  return State().nodes.empty() ? nullptr : State().nodes.back();
}

void PushReference(const std::string& reference) {
  State().references.push_back(reference);
}

void PopReference() {
  if (!State().references.empty()) State().references.pop_back();
}

std::string TopReference() {
  return State().references.empty() ? std::string() : State().references.back();
}

void SetSyntacticContext(const std::string& text) {
  State().syntactic_context = text;
}

std::string ScriptStringLiteral(const std::string& text, char quote) {
  std::string literal(1, quote);
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == quote || c == '\\') {
      literal += '\\';
      literal += c;
    } else if (u < 0x20 || u == 0x7F) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", u);
      literal += escape;
    } else {
      literal += c;
    }
  }
  return literal + quote;
}

std::string SequenceStatement(const std::string& key) {
  return "curSequence = " + ScriptStringLiteral(key, '\'') + ";";
}

}  // namespace quenlix
