// Isolation by scope: the shared context, its frozen standard objects, the
// globals put aside around a run, and the runners that evaluate a script
// inside a fresh function scope.
//
// A script runs as a direct eval inside a function made once in the shared
// context: its var and function declarations go to that call's own scope,
// and its completion value is the eval's value, as a script's is. The texts
// are kept as the same engine strings for the test case, so V8's cache of
// evaluated code finds them again instead of compiling them at every run.
#include "script/scope_isolation.h"

#include <string>

#include "common/calculation_context.h"
#include "common/exceptions.h"
#include "script/javascript_host.h"
#include "script/script_library.h"

namespace quenlix {
namespace {

// Freezes what the global object holds when the context is new, and gives
// the two functions that put the other globals aside and bring them back.
const char kSetUp[] = R"JS((function (global) {
  var ownKeys = Reflect.ownKeys, describe = Object.getOwnPropertyDescriptor,
      define = Object.defineProperty, freeze = Object.freeze,
      prototypeOf = Object.getPrototypeOf, seen = new Set();
  function deepFreeze(o) {
    if (o === null || (typeof o != "object" && typeof o != "function")) return;
    if (o === global || seen.has(o)) return;
    seen.add(o);
    freeze(o);
    var keys = ownKeys(o);
    for (var i = 0; i < keys.length; i++) {
      var d = describe(o, keys[i]);
      if (!d) continue;
      if ("value" in d) {
        deepFreeze(d.value);
      } else {
        deepFreeze(d.get);
        deepFreeze(d.set);
      }
    }
    deepFreeze(prototypeOf(o));
  }
  var standard = ownKeys(global);
  for (var i = 0; i < standard.length; i++) {
    var d = describe(global, standard[i]);
    if (!("value" in d)) continue;
    deepFreeze(d.value);
    if (d.configurable) {
      define(global, standard[i], {writable: false, configurable: false});
    }
  }
  deepFreeze(prototypeOf(global));
  var kept = new Set(standard);
  function putAside() {
    var aside = [], keys = ownKeys(global);
    for (var i = 0; i < keys.length; i++) {
      if (kept.has(keys[i])) continue;
      var d = describe(global, keys[i]);
      if (delete global[keys[i]]) aside.push(keys[i], d);
    }
    return aside;
  }
  function bringBack(aside) {
    putAside();
    for (var i = 0; i < aside.length; i += 2) {
      try {
        define(global, aside[i], aside[i + 1]);
      } catch (e) {
      }
    }
  }
  return [putAside, bringBack];
})(globalThis))JS";

// Top-level functions of the shared context, so that the evaluated code
// sees the globals and nothing of the set-up.
const char kRunOne[] = "(function () { return eval(arguments[0]); })";
const char kRunTwo[] =
    "(function () { eval(arguments[0]); return eval(arguments[1]); })";

struct Shared {
  v8::Global<v8::Context> context;
  v8::Global<v8::Function> put_aside, bring_back, run_one, run_two;
};

v8::Local<v8::Value> Evaluate(v8::Local<v8::Context> context,
                              const char* source) {
  v8::Isolate* isolate = context->GetIsolate();
  v8::Local<v8::Script> script;
  v8::Local<v8::Value> value;
  if (!v8::Script::Compile(context, ToScriptString(isolate, source))
           .ToLocal(&script) ||
      !script->Run(context).ToLocal(&value)) {
    throw CMathematicalError("The shared script context could not be made.");
  }
  return value;
}

Shared& SharedContext(v8::Isolate* isolate) {
  static auto* shared = new Shared();
  if (!shared->context.IsEmpty()) return *shared;
  v8::HandleScope scope(isolate);
  v8::Local<v8::Context> context =
      v8::Context::New(isolate, nullptr, GlobalTemplate());
  v8::Context::Scope enter(context);
  v8::TryCatch caught(isolate);
  v8::Local<v8::Object> pair = Evaluate(context, kSetUp).As<v8::Object>();
  v8::Local<v8::Value> put_aside, bring_back;
  if (!pair->Get(context, 0).ToLocal(&put_aside) ||
      !pair->Get(context, 1).ToLocal(&bring_back)) {
    throw CMathematicalError("The shared script context could not be made.");
  }
  shared->put_aside.Reset(isolate, put_aside.As<v8::Function>());
  shared->bring_back.Reset(isolate, bring_back.As<v8::Function>());
  shared->run_one.Reset(isolate, Evaluate(context, kRunOne).As<v8::Function>());
  shared->run_two.Reset(isolate, Evaluate(context, kRunTwo).As<v8::Function>());
  shared->context.Reset(isolate, context);
  return *shared;
}

// Names evaluated code in V8's messages and stack traces as a script of
// that name would be.
std::string Named(const std::string& text, const std::string& name) {
  return text + "\n//# sourceURL=" + name;
}

}  // namespace

bool ScopeIsolationWanted() { return CurrentContext()->GetScopeIsolation(); }

ScopeRun::ScopeRun(v8::Isolate* isolate) : isolate_(isolate) {
  Shared& shared = SharedContext(isolate);
  context_ = shared.context.Get(isolate);
  v8::Context::Scope enter(context_);
  v8::TryCatch caught(isolate);
  if (!shared.put_aside.Get(isolate)
           ->Call(context_, v8::Undefined(isolate), 0, nullptr)
           .ToLocal(&aside_)) {
    aside_ = v8::Array::New(isolate);
  }
}

ScopeRun::~ScopeRun() {
  Shared& shared = SharedContext(isolate_);
  v8::Context::Scope enter(context_);
  v8::TryCatch caught(isolate_);
  v8::Local<v8::Value> argv[] = {aside_};
  shared.bring_back.Get(isolate_)
      ->Call(context_, v8::Undefined(isolate_), 1, argv)
      .IsEmpty();
}

v8::Local<v8::Value> ExecuteInScope(const ScopeRun& run,
                                    const std::string& text,
                                    const std::string& name, bool noTrace) {
  v8::Isolate* isolate = run.context()->GetIsolate();
  v8::EscapableHandleScope scope(isolate);
  v8::Local<v8::Context> context = run.context();
  v8::Local<v8::Value> argv[] = {
      CachedScriptString(isolate, "scope:" + name, Named(text, name))};
  v8::Local<v8::Function> runner = SharedContext(isolate).run_one.Get(isolate);
  return scope.Escape(ExecuteScriptRun(
      context, [&text] { return text; }, name, noTrace,
      [&] { return runner->Call(context, v8::Undefined(isolate), 1, argv); }));
}

v8::Local<v8::Value> ExecuteFunctionCallInScope(const ScopeRun& run,
                                                const std::string& function,
                                                const std::string& call,
                                                const std::string& name) {
  v8::Isolate* isolate = run.context()->GetIsolate();
  v8::EscapableHandleScope scope(isolate);
  v8::Local<v8::Context> context = run.context();
  const std::string& text = LoadFunctionScript(function);
  Shared& shared = SharedContext(isolate);
  v8::Local<v8::Function> runner;
  v8::Local<v8::Value> argv[2];
  int argc = 1;
  if (FunctionCallSeparable(function, call, true)) {
    argv[0] = CachedScriptString(isolate, "function:" + function + ":" + name,
                                 Named(text, name));
    // The call's lines are numbered as in the whole text.
    const std::string lines(FunctionCallLine(function, call), '\n');
    argv[1] = ToScriptString(isolate, Named(lines + call, name));
    argc = 2;
    runner = shared.run_two.Get(isolate);
  } else {
    argv[0] = ToScriptString(isolate, Named(text + call, name));
    runner = shared.run_one.Get(isolate);
  }
  return scope.Escape(ExecuteScriptRun(
      context, [&text, &call] { return text + call; }, name, false,
      [&] {
        return runner->Call(context, v8::Undefined(isolate), argc, argv);
      }));
}

}  // namespace quenlix
