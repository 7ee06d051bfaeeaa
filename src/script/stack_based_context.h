// StackBasedContext: the owner of one V8 script context. The run holds one
// for its whole length (the run context); every script run of the analysis
// makes its own.
#ifndef QUENLIX_SCRIPT_STACK_BASED_CONTEXT_H_
#define QUENLIX_SCRIPT_STACK_BASED_CONTEXT_H_

#include <v8.h>

namespace quenlix {

// Owns one V8 script context, disposed with the object.
class StackBasedContext {
 public:
  // Holds no context until one is stored with SetContext.
  StackBasedContext() = default;
  // A fresh context made from the global object template.
  explicit StackBasedContext(v8::Isolate* isolate);
  StackBasedContext(const StackBasedContext&) = delete;
  StackBasedContext& operator=(const StackBasedContext&) = delete;
  virtual ~StackBasedContext();

  virtual v8::Global<v8::Context>* GetContextHandle() { return &context_; }

  void SetContext(v8::Isolate* isolate, v8::Local<v8::Context> context);
  // The held context; empty if there is none.
  v8::Local<v8::Context> Get(v8::Isolate* isolate) const;

 private:
  v8::Global<v8::Context> context_;
};

}  // namespace quenlix

#endif  // QUENLIX_SCRIPT_STACK_BASED_CONTEXT_H_
