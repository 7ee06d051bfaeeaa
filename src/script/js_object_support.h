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

#include <cstddef>
#include <functional>
#include <string>

namespace quenlix {

class StackBasedContext;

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

  // The script context in which scripts for this object run (the run
  // context during an analysis); null until the owner of the object sets it.
  StackBasedContext* GetScriptEnvironment() const {
    return script_environment_;
  }

 protected:
  JSObjectSupportBase() = default;
  JSObjectSupportBase(const JSObjectSupportBase&) = default;
  JSObjectSupportBase& operator=(const JSObjectSupportBase&) = default;
  ~JSObjectSupportBase() = default;

  StackBasedContext* script_environment_ = nullptr;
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

// UnwrapWith of `holder`; when it gives null, throws the script TypeError
// "This <class> object holds no <noun>." and returns null.
JSObjectSupportBase* HolderWith(v8::Isolate* isolate,
                                v8::Local<v8::FunctionTemplate> tmpl,
                                v8::Local<v8::Object> holder,
                                const char* class_name, const char* noun);

// The integer 0 for null, else a new instance of `tmpl` holding `object`;
// throws CMathematicalError("Could not make the script object of a <noun>")
// when V8 cannot make it.
v8::Local<v8::Value> ValueWith(v8::Isolate* isolate,
                               v8::Local<v8::FunctionTemplate> tmpl,
                               JSObjectSupportBase* object, const char* noun);

// Runs `body` as the host runs native callbacks: what it throws ends the
// script run.
void RunGuarded(v8::Isolate* isolate, const std::function<void()>& body);

// Starts the script trace and adds the call's optional text (argument 0)
// with the inspection of `predicate` or `node`.
void TraceCall(const v8::FunctionCallbackInfo<v8::Value>& info,
               const JSObjectSupportBase* predicate,
               const JSObjectSupportBase* node);

// Adds every method to the prototype (run guarded, see NewNativeFunction)
// and every accessor to the instance template: read-only when it has no
// setter. `property_data[i]` is the data of accessor i.
struct MethodRow {
  const char* name;
  v8::FunctionCallback callback;
};
struct AccessorRow {
  const char* name;
  v8::AccessorGetterCallback getter;
  v8::AccessorSetterCallback setter;
  const void* data;
};
void DefineMembers(v8::Isolate* isolate, v8::Local<v8::FunctionTemplate> tmpl,
                   const MethodRow* methods, std::size_t method_count,
                   const AccessorRow* accessors, std::size_t accessor_count);

}  // namespace internal

// The binding base of class T. T provides
//   static const char* ScriptClassName();   // e.g. "Predicate"
//   static void DefineScriptMembers(v8::Isolate*,
//                                   v8::Local<v8::FunctionTemplate>);
// and, to use Holder and ValueOf,
//   static const char* ScriptObjectNoun();  // e.g. "predicate"
// DefineScriptMembers adds the prototype methods and instance properties,
// usually with DefineMembers from two tables, so that a new script member is
// one row. Methods and properties defined so run guarded: what they throw
// ends the script run and reaches the caller of ExecuteScript.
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

  // The T a member was called on (info.This() or info.Holder()); null,
  // after throwing a script TypeError, when the object holds none.
  static T* Holder(v8::Isolate* isolate, v8::Local<v8::Object> holder) {
    return static_cast<T*>(
        internal::HolderWith(isolate, ScriptTemplate(isolate), holder,
                             T::ScriptClassName(), T::ScriptObjectNoun()));
  }

  // The script value of `object` in the current context: a new script
  // object, or the integer 0 for null.
  static v8::Local<v8::Value> ValueOf(v8::Isolate* isolate, T* object) {
    return internal::ValueWith(isolate, ScriptTemplate(isolate),
                               static_cast<JSObjectSupportBase*>(object),
                               T::ScriptObjectNoun());
  }

  // A script method: its name and callback.
  using Method = internal::MethodRow;
  // A script property: its name and how it is read and, unless `write` is
  // null, written. Both run on the object's T (Holder).
  struct Property {
    const char* name;
    v8::Local<v8::Value> (*read)(v8::Isolate* isolate, T& object);
    void (*write)(T& object, v8::Local<v8::Value> value);
  };

  // Adds `methods` to the prototype and `properties` to the instances, in
  // table order. The property table must outlive the template (a static
  // table does).
  template <std::size_t M, std::size_t P>
  static void DefineMembers(v8::Isolate* isolate,
                            v8::Local<v8::FunctionTemplate> tmpl,
                            const Method (&methods)[M],
                            const Property (&properties)[P]) {
    internal::AccessorRow accessors[P];
    for (std::size_t i = 0; i < P; ++i) {
      accessors[i] = {properties[i].name, &ReadProperty,
                      properties[i].write ? &WriteProperty : nullptr,
                      &properties[i]};
    }
    internal::DefineMembers(isolate, tmpl, methods, M, accessors, P);
  }

  // The script method `trace` of a class: the optional text and this
  // object's inspection added to the script trace, as the predicate of the
  // trace line or as its node.
  static void TraceAsPredicate(
      const v8::FunctionCallbackInfo<v8::Value>& info) {
    if (T* object = Holder(info.GetIsolate(), info.This())) {
      internal::TraceCall(info, object, nullptr);
      info.GetReturnValue().Set(0);
    }
  }
  static void TraceAsNode(const v8::FunctionCallbackInfo<v8::Value>& info) {
    if (T* object = Holder(info.GetIsolate(), info.This())) {
      internal::TraceCall(info, nullptr, object);
      info.GetReturnValue().Set(0);
    }
  }

 protected:
  JSObjectSupport() = default;

 private:
  static const Property& RowOf(v8::Local<v8::Value> data) {
    return *static_cast<const Property*>(data.As<v8::External>()->Value());
  }
  static void ReadProperty(v8::Local<v8::String>,
                           const v8::PropertyCallbackInfo<v8::Value>& info) {
    v8::Isolate* isolate = info.GetIsolate();
    internal::RunGuarded(isolate, [&] {
      if (T* object = Holder(isolate, info.Holder())) {
        info.GetReturnValue().Set(RowOf(info.Data()).read(isolate, *object));
      }
    });
  }
  static void WriteProperty(v8::Local<v8::String>, v8::Local<v8::Value> value,
                            const v8::PropertyCallbackInfo<void>& info) {
    v8::Isolate* isolate = info.GetIsolate();
    internal::RunGuarded(isolate, [&] {
      if (T* object = Holder(isolate, info.Holder())) {
        RowOf(info.Data()).write(*object, value);
      }
    });
  }

 protected:
  JSObjectSupport(const JSObjectSupport&) = default;
  JSObjectSupport& operator=(const JSObjectSupport&) = default;
  ~JSObjectSupport() = default;
};

}  // namespace quenlix

#endif  // QUENLIX_SCRIPT_JS_OBJECT_SUPPORT_H_
