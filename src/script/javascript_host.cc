// Start-up of V8 and the global object template.
#include "script/javascript_host.h"

#include <libplatform/libplatform.h>

#include <memory>

namespace quenlix {
namespace {

v8::Isolate* g_isolate = nullptr;

v8::Global<v8::ObjectTemplate>& GlobalTemplateHandle() {
  static auto* handle = new v8::Global<v8::ObjectTemplate>();
  return *handle;
}

}  // namespace

void InitializeJavascript(const char* program_path) {
  if (g_isolate != nullptr) return;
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
  g_isolate = v8::Isolate::New(params);
  g_isolate->Enter();
}

v8::Isolate* JavascriptIsolate() { return g_isolate; }

v8::Local<v8::ObjectTemplate> GlobalTemplate() {
  v8::Global<v8::ObjectTemplate>& handle = GlobalTemplateHandle();
  if (handle.IsEmpty()) {
    v8::Local<v8::ObjectTemplate> global = v8::ObjectTemplate::New(g_isolate);
    handle.Reset(g_isolate, global);
    return global;
  }
  return handle.Get(g_isolate);
}

}  // namespace quenlix
