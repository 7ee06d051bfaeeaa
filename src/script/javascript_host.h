// The V8 engine of the process: started once, one isolate for the whole run,
// and the global object template of every script context.
#ifndef QUENLIX_SCRIPT_JAVASCRIPT_HOST_H_
#define QUENLIX_SCRIPT_JAVASCRIPT_HOST_H_

#include <v8.h>

namespace quenlix {

// Starts V8 (ICU data, platform, engine) and creates the isolate, entered
// for the rest of the process. Later calls do nothing.
void InitializeJavascript(const char* program_path);

// The process's isolate; null before InitializeJavascript.
v8::Isolate* JavascriptIsolate();

// The global object template, built at the first call. Needs a handle scope.
v8::Local<v8::ObjectTemplate> GlobalTemplate();

}  // namespace quenlix

#endif  // QUENLIX_SCRIPT_JAVASCRIPT_HOST_H_
