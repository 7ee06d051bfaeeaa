// The templates of the wrapped classes and the unwrapping through field 0.
#include "script/js_object_support.h"

#include <vector>

#include "common/exceptions.h"
#include "script/javascript_host.h"

namespace quenlix {
namespace {

// Builds the V8 function template of each wrapped class, records it in one process-wide list, and
// uses the templates to get from a script value back to the native object whose address sits in
// field 0. BuildScriptClass adds the list entries. ScriptObjectTag searches them when the class is
// not known beforehand, while UnwrapWith tests the one template its caller passes. Both test
// HasInstance before FieldZero reads the field, because a V8 external carries no type of its own.
struct ScriptClass {
  std::string tag;  // "[object <name>]"
  v8::Global<v8::FunctionTemplate>* tmpl;
};

// Few classes are wrapped, so a list searched in order is enough.
std::vector<ScriptClass>& ScriptClasses() {
  // Allocated once and never deleted, so no destructor runs at process exit.
  static auto* classes = new std::vector<ScriptClass>();
  return *classes;
}

// The caller must have checked that the value is an object of a wrapped class. The cast from void*
// is valid only because NewWrapper stores a JSObjectSupportBase*, not a pointer to the derived
// class.
JSObjectSupportBase* FieldZero(v8::Local<v8::Value> value) {
  v8::Local<v8::Object> object = value.As<v8::Object>();
  if (object->InternalFieldCount() < 1) return nullptr;
  v8::Local<v8::Value> field = object->GetInternalField(0);
  // The field is undefined until NewWrapper sets it, for example in an object a script made by
  // calling the class's constructor itself.
  if (!field->IsExternal()) return nullptr;
  return static_cast<JSObjectSupportBase*>(field.As<v8::External>()->Value());
}

}  // namespace

JSObjectSupportBase* UnwrapAnyScriptObject(v8::Isolate* isolate,
                                           v8::Local<v8::Value> value) {
  JSObjectSupportBase* object = nullptr;
  ScriptObjectTag(isolate, value, &object);
  return object;
}

std::string ScriptObjectTag(v8::Isolate* isolate, v8::Local<v8::Value> value,
                            JSObjectSupportBase** object) {
  *object = nullptr;
  if (value.IsEmpty() || !value->IsObject()) return std::string();
  v8::HandleScope scope(isolate);
  for (const ScriptClass& c : ScriptClasses()) {
    if (c.tmpl->Get(isolate)->HasInstance(value)) {
      *object = FieldZero(value);
      // The tag is returned even when field 0 gave null, so a wrapper of null yields a non-empty
      // tag with a null object.
      return c.tag;
    }
  }
  return std::string();
}

namespace internal {

v8::Local<v8::FunctionTemplate> BuildScriptClass(
    v8::Isolate* isolate, const char* name,
    void (*define)(v8::Isolate*, v8::Local<v8::FunctionTemplate>),
    v8::Global<v8::FunctionTemplate>* keep) {
  v8::EscapableHandleScope scope(isolate);
  v8::Local<v8::FunctionTemplate> tmpl = v8::FunctionTemplate::New(isolate);
  v8::Local<v8::String> class_name =
      v8::String::NewFromUtf8(isolate, name).ToLocalChecked();
  tmpl->SetClassName(class_name);
  tmpl->InstanceTemplate()->SetInternalFieldCount(1);
  // Object.prototype.toString reads the tag, so a wrapper's text is
  // "[object <name>]" as the trace expects.
  tmpl->PrototypeTemplate()->Set(
      v8::Symbol::GetToStringTag(isolate), class_name,
      static_cast<v8::PropertyAttribute>(v8::ReadOnly | v8::DontEnum));
  // Members must be added before the first GetFunction, which fixes the template's shape. `keep`
  // is still empty here, so a `define` that asked for its own class's ScriptTemplate would start
  // the build again.
  define(isolate, tmpl);
  keep->Reset(isolate, tmpl);
  // The list stores the pointer, not the handle, so `keep` must live as long as the list. The name
  // "Predicate" gives the tag "[object Predicate]".
  ScriptClasses().push_back({std::string("[object ") + name + "]", keep});
  return scope.Escape(tmpl);
}

v8::MaybeLocal<v8::Object> NewWrapper(v8::Local<v8::Context> context,
                                      v8::Local<v8::FunctionTemplate> tmpl,
                                      JSObjectSupportBase* object) {
  v8::Isolate* isolate = context->GetIsolate();
  v8::EscapableHandleScope scope(isolate);
  v8::Local<v8::Function> function;
  v8::Local<v8::Object> wrapper;
  if (!tmpl->GetFunction(context).ToLocal(&function) ||
      !function->NewInstance(context).ToLocal(&wrapper)) {
    return v8::MaybeLocal<v8::Object>();
  }
  wrapper->SetInternalField(0, v8::External::New(isolate, object));
  return scope.Escape(wrapper);
}

JSObjectSupportBase* UnwrapWith(v8::Isolate* isolate,
                                v8::Local<v8::FunctionTemplate> tmpl,
                                v8::Local<v8::Value> value) {
  if (value.IsEmpty() || !value->IsObject()) return nullptr;
  v8::HandleScope scope(isolate);
  // An object that merely inherits from a wrapper, such as Object.create(wrapper), is no instance
  // and gives null.
  if (!tmpl->HasInstance(value)) return nullptr;
  return FieldZero(value);
}

JSObjectSupportBase* HolderWith(v8::Isolate* isolate,
                                v8::Local<v8::FunctionTemplate> tmpl,
                                v8::Local<v8::Object> holder,
                                const char* class_name, const char* noun) {
  JSObjectSupportBase* object = UnwrapWith(isolate, tmpl, holder);
  // ThrowException only schedules the script error and C++ carries on, so callers must test for
  // null before using the result, as TraceAsPredicate does.
  if (object == nullptr) {
    isolate->ThrowException(v8::Exception::TypeError(ToScriptString(
        isolate,
        std::string("This ") + class_name + " object holds no " + noun + ".")));
  }
  return object;
}

v8::Local<v8::Value> ValueWith(v8::Isolate* isolate,
                               v8::Local<v8::FunctionTemplate> tmpl,
                               JSObjectSupportBase* object, const char* noun) {
  v8::EscapableHandleScope scope(isolate);
  // 0 is false in a script's condition, whereas a wrapper holding null would count as true.
  if (object == nullptr) return scope.Escape(v8::Integer::New(isolate, 0));
  v8::Local<v8::Object> wrapper;
  if (!NewWrapper(isolate->GetCurrentContext(), tmpl, object)
           .ToLocal(&wrapper)) {
    throw CMathematicalError(std::string("Could not make the script object "
                                         "of a ") +
                             noun);
  }
  return scope.Escape(wrapper);
}

void RunGuarded(v8::Isolate* isolate, const std::function<void()>& body) {
  RunNative(isolate, body);
}

void TraceCall(const v8::FunctionCallbackInfo<v8::Value>& info,
               const JSObjectSupportBase* predicate,
               const JSObjectSupportBase* node) {
  StartScriptTrace();
  AddToScriptTrace(OptionalText(info, 0), predicate, node);
}

void DefineMembers(v8::Isolate* isolate, v8::Local<v8::FunctionTemplate> tmpl,
                   const MethodRow* methods, std::size_t method_count,
                   const AccessorRow* accessors, std::size_t accessor_count) {
  v8::Local<v8::ObjectTemplate> prototype = tmpl->PrototypeTemplate();
  for (std::size_t i = 0; i < method_count; ++i) {
    prototype->Set(ToScriptString(isolate, methods[i].name),
                   NewNativeFunction(isolate, methods[i].callback));
  }
  v8::Local<v8::ObjectTemplate> instance = tmpl->InstanceTemplate();
  for (std::size_t i = 0; i < accessor_count; ++i) {
    const AccessorRow& a = accessors[i];
    // The external holds `a.data`, the address of the caller's property row that RowOf reads back
    // at each access. It must not hold `&a`, since the accessor rows are a local array of the
    // calling DefineMembers and end with that call.
    instance->SetAccessor(ToScriptString(isolate, a.name), a.getter, a.setter,
                          v8::External::New(isolate, const_cast<void*>(a.data)),
                          v8::DEFAULT,
                          a.setter == nullptr ? v8::ReadOnly : v8::None);
  }
}

}  // namespace internal
}  // namespace quenlix
