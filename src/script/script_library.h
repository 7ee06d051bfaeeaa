// The script library: finding scripts by name and kind, and the process-wide
// cache of their texts and compiled forms. What is cached stays until
// ClearFileCache, which the evaluation calls after every test case.
#ifndef QUENLIX_SCRIPT_SCRIPT_LIBRARY_H_
#define QUENLIX_SCRIPT_SCRIPT_LIBRARY_H_

#include <v8.h>

#include <map>
#include <string>

namespace quenlix {

// Script kinds and their folders.
enum ScriptKind {
  kPOSScript = 1,             // "Conceptual Analysis/POS scripts/"
  kPermutationScript = 2,     // "Conceptual Analysis/Permutation scripts/"
  kWordScript = 3,            // "Conceptual Analysis/"
  kPostProcessingScript = 4,  // "Conceptual Analysis/Post-processing/"
  kDisambiguationScript = 5,  // "Conceptual Analysis/Disambiguation/"
  kFeedbackScript = 6,        // "Feedback/"
};

class FileCache {
 public:
  FileCache() = default;
  FileCache(const FileCache&) = delete;
  FileCache& operator=(const FileCache&) = delete;
  virtual ~FileCache() = default;

  // The one cache of the process.
  static FileCache& Instance();

  std::map<std::string, std::string> texts;
  // Compiled with no context, so they run in any context of the isolate.
  std::map<std::string, v8::Global<v8::UnboundScript>> scripts;
};

// The whole text of the file at `path`, read once and then served from the
// cache. A file that cannot be opened is cached as the empty text.
std::string GetFileText(const std::string& path);

// The script at `path` compiled with no context and named `path` in V8's
// messages, compiled at the first request and then served from the cache.
// False, with `*compiled` untouched, for a missing or empty file or one that
// does not compile; a compile error is noted (NoteScriptFailure) and tried
// again at the next request. Needs a handle scope and an entered context.
bool GetCompiledScript(const std::string& path,
                       v8::Local<v8::UnboundScript>* compiled);

// Empties the cache and disposes the compiled scripts, so every file is read
// and compiled again when next asked for.
void ClearFileCache();

// The text of the script `name` of `kind` (empty if it is missing or the kind
// is not 1 to 6). `path`, when given, receives the file name used: the
// kind's folder + the name with "?" escaped + ".js" ("" for a bad kind).
// With `compiled`, it also receives the compiled script, and a script that
// does not compile gives the empty text, as a missing one does.
std::string LoadScript(const std::string& name, int kind,
                       std::string* path = nullptr,
                       v8::Local<v8::UnboundScript>* compiled = nullptr);

// The text of "Conceptual Analysis/Functions/<name>.js" with each
// "uses(file);" replaced by the text of that file of the same folder. Only
// one level is expanded; a missing or empty include stays as written.
std::string LoadFunctionScript(const std::string& name);

}  // namespace quenlix

#endif  // QUENLIX_SCRIPT_SCRIPT_LIBRARY_H_
