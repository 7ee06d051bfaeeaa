// Script look-up, the file text cache and the compiled-script cache.
#include "script/script_library.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "common/data_files.h"
#include "common/output.h"
#include "common/text.h"
#include "script/javascript_host.h"

namespace quenlix {
namespace {

const char* FolderOfKind(int kind) {
  switch (kind) {
    case kPOSScript:
      return kPOSScriptFolder;
    case kPermutationScript:
      return kPermutationScriptFolder;
    case kWordScript:
      return kAnalysisFolder;
    case kPostProcessingScript:
      return kPostProcessingFolder;
    case kDisambiguationScript:
      return kDisambiguationFolder;
    case kFeedbackScript:
      return kFeedbackFolder;
    default:
      return nullptr;
  }
}

}  // namespace

FileCache& FileCache::Instance() {
  static auto* cache = new FileCache();
  return *cache;
}

std::string GetFileText(const std::string& path) {
  auto& texts = FileCache::Instance().texts;
  auto it = texts.find(path);
  if (it != texts.end()) return it->second;
  std::string text;
  std::ifstream in(path, std::ios::in);
  if (in) {
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
  }
  texts.emplace(path, text);
  return text;
}

bool GetCompiledScript(const std::string& path,
                       v8::Local<v8::UnboundScript>* compiled) {
  v8::Isolate* isolate = JavascriptIsolate();
  auto& scripts = FileCache::Instance().scripts;
  auto it = scripts.find(path);
  if (it != scripts.end()) {
    *compiled = it->second.Get(isolate);
    return true;
  }
  const std::string text = GetFileText(path);
  if (text.empty()) return false;
  // A script that does not compile counts as missing; the author is told
  // where it fails.
  v8::TryCatch caught(isolate);
  v8::ScriptOrigin origin(isolate, ToScriptString(isolate, path));
  v8::ScriptCompiler::Source source(ToScriptString(isolate, text), origin);
  v8::Local<v8::UnboundScript> script;
  if (!v8::ScriptCompiler::CompileUnboundScript(isolate, &source)
           .ToLocal(&script)) {
    NoteScriptFailure(CaughtScriptFailure(isolate, caught, path));
    return false;
  }
  scripts[path].Reset(isolate, script);
  *compiled = script;
  return true;
}

void ClearFileCache() {
  FileCache& cache = FileCache::Instance();
  cache.texts.clear();
  // Each Global disposes its script as the map destroys it.
  cache.scripts.clear();
}

std::string LoadScript(const std::string& name, int kind, std::string* path,
                       v8::Local<v8::UnboundScript>* compiled) {
  if (path != nullptr) path->clear();
  const char* folder = FolderOfKind(kind);
  if (folder == nullptr) return std::string();
  std::string file = folder + EscapeQuestionMarks(name) + ".js";
  if (path != nullptr) *path = file;
  if (compiled != nullptr && !GetCompiledScript(file, compiled)) {
    return std::string();
  }
  return GetFileText(file);
}

std::string LoadFunctionScript(const std::string& name) {
  std::string text =
      GetFileText(FormatString("%s%s.js", kFunctionsFolder, name.c_str()));
  std::vector<std::string> includes;
  WildcardMatch(text, "uses(*);", &includes, true);
  for (const std::string& include : includes) {
    std::string included =
        GetFileText(FormatString("%s%s", kFunctionsFolder, include.c_str()));
    if (!included.empty()) {
      ReplaceText(text, FormatString("uses(%s);", include.c_str()), included,
                  -1, true);
    }
  }
  return text;
}

}  // namespace quenlix
