// The owner of a V8 script context.
#include "script/stack_based_context.h"

#include "script/javascript_host.h"

namespace quenlix {

// Keeps a V8 context alive through one Global: storing a context drops the one held before, and
// both this constructor and Get make local handles, so each needs an open handle scope.
StackBasedContext::StackBasedContext(v8::Isolate* isolate) {
  SetContext(isolate, v8::Context::New(isolate, nullptr, GlobalTemplate()));
}

StackBasedContext::~StackBasedContext() { context_.Reset(); }

void StackBasedContext::SetContext(v8::Isolate* isolate,
                                   v8::Local<v8::Context> context) {
  context_.Reset(isolate, context);
}

v8::Local<v8::Context> StackBasedContext::Get(v8::Isolate* isolate) const {
  return context_.Get(isolate);
}

}  // namespace quenlix
