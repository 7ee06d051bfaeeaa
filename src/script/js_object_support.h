// JSObjectSupport: the binding that lets a native object appear in scripts.
//
// A class T that scripts see derives from JSObjectSupport<T>. The class has
// one function template, built at its first use, whose instances carry one
// internal field: field 0 holds the object's address as a V8 external value.
// A script object does not own its native object; every Wrap makes a new
// script object, and a null pointer may be wrapped (it unwraps as null).
//
// The host itself knows the wrapped classes only through the virtual text
// forms of JSObjectSupportBase, so it stays below the classes it shows.
#ifndef QUENLIX_SCRIPT_JS_OBJECT_SUPPORT_H_
#define QUENLIX_SCRIPT_JS_OBJECT_SUPPORT_H_

#include <v8.h>

#include <string>

namespace quenlix {

// What every wrapped class tells the host about its objects.
class JSObjectSupportBase {
 public:
  // The text a script value of this object shows (ValueToString): mode 0
  // the compact form, mode 1 the multi-line form where the class has one.
  virtual std::string ScriptText(int mode) const = 0;
  // The text after "NODE:" in the execution trace header, when this object
  // is on top of the node stack.
  virtual std::string TraceHeading() const { return ScriptText(0); }
  // The inspection lines the script trace shows for this object, each
  // indented by `indent` tabs.
  virtual std::string Inspect(int indent) const = 0;

  // The script environment in which scripts for this object run; null until
  // the owner of the object sets it.
  void* scriptEnvironment = nullptr;

 protected:
  JSObjectSupportBase() = default;
  JSObjectSupportBase(const JSObjectSupportBase&) = default;
  JSObjectSupportBase& operator=(const JSObjectSupportBase&) = default;
  ~JSObjectSupportBase() = default;
};

// The wrapped object held by `value`, if `value` is an instance of a wrapped
// class (checked with that class's template, not by the field count); null
// for any other value and for a wrapper of a null pointer.
JSObjectSupportBase* UnwrapAnyScriptObject(v8::Isolate* isolate,
                                           v8::Local<v8::Value> value);

// "[object <class name>]" if `value` is an instance of a wrapped class,
// otherwise "". `*object` receives the wrapped object (null if none).
std::string ScriptObjectTag(v8::Isolate* isolate, v8::Local<v8::Value> value,
                            JSObjectSupportBase** object);

namespace internal {

// Builds the function template of a wrapped class: class name, one internal
// field, "[object <name>]" as its string form, then `define` adds the
// members. The template is kept for the process and is known to
// UnwrapAnyScriptObject from then on.
v8::Local<v8::FunctionTemplate> BuildScriptClass(
    v8::Isolate* isolate, const char* name,
    void (*define)(v8::Isolate*, v8::Local<v8::FunctionTemplate>),
    v8::Global<v8::FunctionTemplate>* keep);

// A new instance of `tmpl` in `context` holding `object` in field 0; empty if
// V8 could not make it.
v8::MaybeLocal<v8::Object> NewWrapper(v8::Local<v8::Context> context,
                                      v8::Local<v8::FunctionTemplate> tmpl,
                                      JSObjectSupportBase* object);

// Field 0 of `value` if `tmpl` has it as an instance, else null.
JSObjectSupportBase* UnwrapWith(v8::Isolate* isolate,
                                v8::Local<v8::FunctionTemplate> tmpl,
                                v8::Local<v8::Value> value);

}  // namespace internal

// The binding base of class T. T provides
//   static const char* ScriptClassName();   // e.g. "Predicate"
//   static void DefineScriptMembers(v8::Isolate*,
//                                   v8::Local<v8::FunctionTemplate>);
// The second adds the prototype methods and instance accessors. Callbacks
// made with NewNativeFunction (javascript_host.h), or that run their body
// through RunNative, may throw: the failure ends the script run and reaches
// the caller of ExecuteScript.
template <class T>
class JSObjectSupport : public JSObjectSupportBase {
 public:
  // The class's template, built at the first call. Needs a handle scope.
  static v8::Local<v8::FunctionTemplate> ScriptTemplate(v8::Isolate* isolate) {
    static v8::Global<v8::FunctionTemplate>* keep =
        new v8::Global<v8::FunctionTemplate>();
    if (!keep->IsEmpty()) return keep->Get(isolate);
    return internal::BuildScriptClass(isolate, T::ScriptClassName(),
                                      &T::DefineScriptMembers, keep);
  }

  // A new script object for `object` (may be null) in `context`; empty if V8
  // could not make it.
  static v8::MaybeLocal<v8::Object> Wrap(v8::Local<v8::Context> context,
                                         T* object) {
    return internal::NewWrapper(context, ScriptTemplate(context->GetIsolate()),
                                static_cast<JSObjectSupportBase*>(object));
  }

  // The T held by `value`; null if `value` is not a script object of T (a
  // number, {}, an object of another wrapped class) or wraps null.
  static T* Unwrap(v8::Isolate* isolate, v8::Local<v8::Value> value) {
    return static_cast<T*>(
        internal::UnwrapWith(isolate, ScriptTemplate(isolate), value));
  }

 protected:
  JSObjectSupport() = default;
  JSObjectSupport(const JSObjectSupport&) = default;
  JSObjectSupport& operator=(const JSObjectSupport&) = default;
  ~JSObjectSupport() = default;
};

}  // namespace quenlix

#endif  // QUENLIX_SCRIPT_JS_OBJECT_SUPPORT_H_
