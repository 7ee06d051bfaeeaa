// The script library: finding scripts by name and kind, and the process-wide
// cache of their texts and compiled forms. What is cached stays until
// ClearFileCache, which the evaluation calls after every test case; only
// the compiled scripts kept by their text outlive it.
#ifndef QUENLIX_SCRIPT_SCRIPT_LIBRARY_H_
#define QUENLIX_SCRIPT_SCRIPT_LIBRARY_H_

#include <v8.h>

#include <map>
#include <set>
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
  // The last script compiled from each file, with the text it was compiled
  // from. ClearFileCache leaves them: a file read again with the same text
  // gives the script compiling it again would give, without the cost.
  struct CompiledText {
    std::string text;
    v8::Global<v8::UnboundScript> script;
  };
  std::map<std::string, CompiledText> compiled;
  // Scripts that a limit stopped (script_budget.h).
  std::set<std::string> stopped;
  // Files whose byte-order mark GetFileText dropped.
  std::set<std::string> marked;

  // A function script as calls use it: its text with the includes expanded
  // and, once a call has asked for it, that text compiled with no context.
  struct FunctionScript {
    std::string text;
    // False when the calls of this script cannot run apart from it.
    bool separable = false;
    // By the script name calls give it; an empty entry did not compile.
    std::map<std::string, v8::Global<v8::UnboundScript>> compiled;
    // Line breaks in `text`, so that a call is numbered as the lines after it.
    int lines = 0;
    // `text` ends with a lone carriage return, which a call's leading line
    // feed would join into one line break.
    bool ends_with_cr = false;
  };
  std::map<std::string, FunctionScript> functions;

  // Script texts as strings of the script engine, by a name of their use,
  // so that a text run again is the same string (its hash is kept).
  struct ScriptString {
    std::string text;
    v8::Global<v8::String> string;
  };
  std::map<std::string, ScriptString> strings;
};

// The whole text of the file at `path`, read once and then served from the
// cache. A file that cannot be opened is cached as the empty text. A leading
// UTF-8 byte-order mark, which an editor may save before a script, is not
// part of the text.
std::string GetFileText(const std::string& path);

// Whether the file at `path` started with a byte-order mark when
// GetFileText last read it.
bool HadByteOrderMark(const std::string& path);

// The script at `path` compiled with no context and named `path` in V8's
// messages, compiled at the first request and then served from the cache;
// after ClearFileCache the file is read again, and compiled again only when
// its text changed.
// False, with `*compiled` untouched, for a missing or empty file or one that
// does not compile; a compile error is noted (NoteScriptFailure) and tried
// again at the next request. Needs a handle scope and an entered context.
bool GetCompiledScript(const std::string& path,
                       v8::Local<v8::UnboundScript>* compiled);

// Empties the cache, so every file is read again when next asked for (and
// compiled again when its text changed); forgets the stopped scripts.
void ClearFileCache();

// A script that a limit stopped is not run again until the cache is
// cleared: its budget is spent, and running it again would most likely
// spend another.
void MarkScriptStopped(const std::string& path);
bool WasScriptStopped(const std::string& path);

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
// one level is expanded: the uses statements of an include, even one of the
// script itself, stay as written. A missing or empty include stays as
// written too.
// Expanded once per test case, as the files are read once; the text stays
// valid until ClearFileCache.
const std::string& LoadFunctionScript(const std::string& name);

// Runs a call of the function script `function` (LoadFunctionScript) in
// `context` as ExecuteScript, named `name`, runs that script's text followed
// by `call`, and gives the same value and the same failures; the trace
// shows the whole text. The function's text is compiled once per test case
// and run in each call's context before `call` alone, numbered from the
// line where it stands in the whole text. When the two could read
// otherwise apart than together (either does not compile alone, `call` may
// declare names or may not be an expression statement, the text could run
// on into it, or is strict), the whole text is compiled and run as before.
// Needs a handle scope.
// Whether `call` reads after the text of the function script `function`,
// run on its own, as it reads after it in one script (see
// ExecuteFunctionCall); compiling is not tried. With `scoped`, also when
// the two run as separate evaluations in one function scope, where the
// text's top-level let, const and class would not reach the call.
bool FunctionCallSeparable(const std::string& function, const std::string& call,
                           bool scoped);

// The number of lines the text of the function script `function` moves a
// call that follows it down by.
int FunctionCallLine(const std::string& function, const std::string& call);

// `text` as a string of the script engine, kept for `key` for the test
// case: a later request with the same key and text gives the same string.
// Needs a handle scope.
v8::Local<v8::String> CachedScriptString(v8::Isolate* isolate,
                                         const std::string& key,
                                         const std::string& text);

v8::Local<v8::Value> ExecuteFunctionCall(v8::Local<v8::Context> context,
                                         const std::string& function,
                                         const std::string& call,
                                         const std::string& name);

}  // namespace quenlix

#endif  // QUENLIX_SCRIPT_SCRIPT_LIBRARY_H_
