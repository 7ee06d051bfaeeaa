// Script look-up, the file text cache and the compiled-script cache.
#include "script/script_library.h"

#include <cstring>
#include <fstream>
#include <map>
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

bool IsWordStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
         c == '$';
}

bool IsWordPart(char c) { return IsWordStart(c) || (c >= '0' && c <= '9'); }

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' ||
         c == '\f';
}

// Line breaks as the script engine counts them: CR LF is one.
int CountLineBreaks(const std::string& text) {
  int breaks = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' ||
        (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      ++breaks;
    }
  }
  return breaks;
}

// The last word of `text` before trailing blanks; "" when it ends with
// something else.
std::string LastWord(const std::string& text) {
  std::size_t end = text.size();
  while (end > 0 && IsBlank(text[end - 1])) --end;
  std::size_t start = end;
  while (start > 0 && IsWordPart(text[start - 1])) --start;
  return text.substr(start, end - start);
}

bool HasWord(const std::string& text, const char* word) {
  const std::size_t length = std::strlen(word);
  for (std::size_t at = text.find(word); at != std::string::npos;
       at = text.find(word, at + 1)) {
    if ((at == 0 || !IsWordPart(text[at - 1])) &&
        (at + length == text.size() || !IsWordPart(text[at + length]))) {
      return true;
    }
  }
  return false;
}

// Words that could make a call's first statement other than an expression
// statement (whose value is the call's value, as it is of the whole text)
// or continue the text before it.
const char* const kStatementWords[] = {
    "async",    "await",    "break",    "case",    "catch",      "class",
    "const",    "continue", "debugger", "default", "delete",     "do",
    "else",     "enum",     "export",   "extends", "finally",    "for",
    "function", "if",       "import",   "in",      "instanceof", "let",
    "new",      "of",       "return",   "static",  "super",      "switch",
    "this",     "throw",    "try",      "typeof",  "var",        "void",
    "while",    "with",     "yield"};

// Declarations a call could hoist above the function's text when the two
// run as one script.
const char* const kDeclarationWords[] = {"var", "let", "const", "function",
                                         "class"};

// True when `call`, run as a script of its own after the function's text,
// gives what it gives after that text in one script: it starts on a new
// line with a plain name (an expression statement, not a label), and
// declares nothing that the whole script would hoist.
bool CallRunsApart(const std::string& call) {
  if (call.empty() || (call[0] != '\r' && call[0] != '\n')) return false;
  std::size_t at = 0;
  while (at < call.size() && IsBlank(call[at])) ++at;
  if (at == call.size() || !IsWordStart(call[at])) return false;
  std::size_t end = at;
  while (end < call.size() && IsWordPart(call[end])) ++end;
  const std::string first = call.substr(at, end - at);
  for (const char* word : kStatementWords) {
    if (first == word) return false;
  }
  while (end < call.size() && IsBlank(call[end])) ++end;
  if (end < call.size() &&
      (call[end] == ':' || (call[end] == '/' && end + 1 < call.size() &&
                            (call[end + 1] == '/' || call[end + 1] == '*')))) {
    return false;
  }
  for (const char* word : kDeclarationWords) {
    if (HasWord(call, word)) return false;
  }
  return true;
}

// The text with each uses statement of its own replaced by its include, in
// one pass over the text as written: what an include brings in is not
// scanned again, so every distinct include is read once and the text grows
// at most by one copy of an include per statement.
std::string ExpandFunctionScript(const std::string& name) {
  const std::string text =
      GetFileText(FormatString("%s%s.js", kFunctionsFolder, name.c_str()));
  std::vector<std::string> includes;
  WildcardMatch(text, "uses(*);", &includes, true);
  // Each statement with an include, its text, and where it next occurs.
  struct Statement {
    std::string text;
    const std::string* included;
    std::size_t next;
  };
  std::map<std::string, std::string> included;
  std::vector<Statement> statements;
  for (const std::string& include : includes) {
    const std::string statement = FormatString("uses(%s);", include.c_str());
    if (included.count(statement) != 0) continue;
    std::string file =
        GetFileText(FormatString("%s%s", kFunctionsFolder, include.c_str()));
    if (file.empty()) continue;
    auto it = included.emplace(statement, std::move(file)).first;
    statements.push_back(
        Statement{statement, &it->second, text.find(statement)});
  }
  std::string expanded;
  std::size_t at = 0;
  for (;;) {
    Statement* first = nullptr;
    for (Statement& s : statements) {
      if (s.next != std::string::npos && s.next < at)
        s.next = text.find(s.text, at);
      if (s.next != std::string::npos &&
          (first == nullptr || s.next < first->next)) {
        first = &s;
      }
    }
    if (first == nullptr) break;
    expanded.append(text, at, first->next - at);
    expanded += *first->included;
    at = first->next + first->text.size();
  }
  expanded.append(text, at, std::string::npos);
  return expanded;
}

FileCache::FunctionScript& FunctionEntry(const std::string& name) {
  auto& functions = FileCache::Instance().functions;
  auto it = functions.find(name);
  if (it != functions.end()) return it->second;
  FileCache::FunctionScript& entry = functions[name];
  entry.text = ExpandFunctionScript(name);
  entry.lines = CountLineBreaks(entry.text);
  entry.ends_with_cr = !entry.text.empty() && entry.text.back() == '\r';
  // A strict text makes the call after it strict too; a last word "let"
  // would declare the call's first name.
  entry.separable = entry.text.find("use strict") == std::string::npos &&
                    LastWord(entry.text) != "let";
  return entry;
}

// The function's text compiled with no context under `name`; empty when it
// cannot run apart from its calls.
v8::Local<v8::UnboundScript> CompiledFunction(v8::Isolate* isolate,
                                              FileCache::FunctionScript& entry,
                                              const std::string& name) {
  if (!entry.separable) return v8::Local<v8::UnboundScript>();
  auto it = entry.compiled.find(name);
  if (it != entry.compiled.end()) return it->second.Get(isolate);
  v8::Global<v8::UnboundScript>& stored = entry.compiled[name];
  v8::TryCatch caught(isolate);
  v8::ScriptOrigin origin(isolate, ToScriptString(isolate, name));
  v8::ScriptCompiler::Source source(ToScriptString(isolate, entry.text),
                                    origin);
  v8::Local<v8::UnboundScript> script;
  if (v8::ScriptCompiler::CompileUnboundScript(isolate, &source)
          .ToLocal(&script)) {
    stored.Reset(isolate, script);
  }
  return script;
}

}  // namespace

FileCache& FileCache::Instance() {
  // Never deleted, so static destruction at exit does not touch the V8 handles in `scripts`, whose
  // isolate may be gone by then.
  static auto* cache = new FileCache();
  return *cache;
}

std::string GetFileText(const std::string& path) {
  FileCache& cache = FileCache::Instance();
  auto it = cache.texts.find(path);
  if (it != cache.texts.end()) return it->second;
  std::string text;
  std::ifstream in(path, std::ios::in);
  if (in) {
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
  }
  static const char kByteOrderMark[] = "\xEF\xBB\xBF";
  if (text.compare(0, 3, kByteOrderMark) == 0) {
    text.erase(0, 3);
    cache.marked.insert(path);
  }
  cache.texts.emplace(path, text);
  return text;
}

bool HadByteOrderMark(const std::string& path) {
  return FileCache::Instance().marked.count(path) != 0;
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
  FileCache::CompiledText& kept = FileCache::Instance().compiled[path];
  if (!kept.script.IsEmpty() && kept.text == text) {
    *compiled = kept.script.Get(isolate);
    scripts[path].Reset(isolate, *compiled);
    return true;
  }
  // A script that does not compile counts as missing; the author is told
  // where it fails.
  v8::TryCatch caught(isolate);
  v8::ScriptOrigin origin(isolate, ToScriptString(isolate, path));
  v8::ScriptCompiler::Source source(ToScriptString(isolate, text), origin);
  v8::Local<v8::UnboundScript> script;
  if (!v8::ScriptCompiler::CompileUnboundScript(isolate, &source)
           .ToLocal(&script)) {
    // A compile cut short by a stopped run (script_budget.h) says nothing of
    // the script.
    if (!caught.HasTerminated() && !isolate->IsExecutionTerminating()) {
      NoteScriptFailure(CaughtScriptFailure(isolate, caught, path));
    }
    return false;
  }
  scripts[path].Reset(isolate, script);
  kept.text = text;
  kept.script.Reset(isolate, script);
  *compiled = script;
  return true;
}

void ClearFileCache() {
  FileCache& cache = FileCache::Instance();
  cache.texts.clear();
  // Each Global disposes its script as the map destroys it.
  cache.scripts.clear();
  cache.functions.clear();
  cache.strings.clear();
  cache.stopped.clear();
  cache.marked.clear();
}

void MarkScriptStopped(const std::string& path) {
  FileCache::Instance().stopped.insert(path);
}

bool WasScriptStopped(const std::string& path) {
  return FileCache::Instance().stopped.count(path) != 0;
}

std::string LoadScript(const std::string& name, int kind, std::string* path,
                       v8::Local<v8::UnboundScript>* compiled) {
  if (path != nullptr) path->clear();
  const char* folder = FolderOfKind(kind);
  if (folder == nullptr) return std::string();
  std::string file = folder + EscapeQuestionMarks(name) + ".js";
  // Set before any look-up, so the caller learns which file was tried even when the text comes
  // back empty.
  if (path != nullptr) *path = file;
  if (compiled != nullptr && !GetCompiledScript(file, compiled)) {
    return std::string();
  }
  return GetFileText(file);
}

const std::string& LoadFunctionScript(const std::string& name) {
  return FunctionEntry(name).text;
}

bool FunctionCallSeparable(const std::string& function, const std::string& call,
                           bool scoped) {
  const FileCache::FunctionScript& entry = FunctionEntry(function);
  if (!entry.separable || !CallRunsApart(call)) return false;
  if (!scoped) return true;
  for (const char* word : {"let", "const", "class"}) {
    if (HasWord(entry.text, word)) return false;
  }
  return true;
}

int FunctionCallLine(const std::string& function, const std::string& call) {
  const FileCache::FunctionScript& entry = FunctionEntry(function);
  return entry.lines -
         (entry.ends_with_cr && !call.empty() && call[0] == '\n' ? 1 : 0);
}

v8::Local<v8::String> CachedScriptString(v8::Isolate* isolate,
                                         const std::string& key,
                                         const std::string& text) {
  FileCache::ScriptString& stored = FileCache::Instance().strings[key];
  if (!stored.string.IsEmpty() && stored.text == text) {
    return stored.string.Get(isolate);
  }
  v8::Local<v8::String> string = ToScriptString(isolate, text);
  stored.text = text;
  stored.string.Reset(isolate, string);
  return string;
}

v8::Local<v8::Value> ExecuteFunctionCall(v8::Local<v8::Context> context,
                                         const std::string& function,
                                         const std::string& call,
                                         const std::string& name) {
  v8::Isolate* isolate = context->GetIsolate();
  v8::EscapableHandleScope scope(isolate);
  v8::Context::Scope context_scope(context);
  FileCache::FunctionScript& entry = FunctionEntry(function);
  v8::Local<v8::UnboundScript> compiled =
      CompiledFunction(isolate, entry, name);
  v8::Local<v8::Script> call_script;
  if (!compiled.IsEmpty() && CallRunsApart(call)) {
    v8::TryCatch caught(isolate);
    v8::ScriptOrigin origin(isolate, ToScriptString(isolate, name),
                            FunctionCallLine(function, call));
    if (!v8::Script::Compile(context, ToScriptString(isolate, call), &origin)
             .ToLocal(&call_script)) {
      call_script = v8::Local<v8::Script>();
    }
  }
  if (call_script.IsEmpty()) {
    return scope.Escape(ExecuteScript(context, entry.text + call, name, false));
  }
  const std::string& text = entry.text;
  v8::Local<v8::Script> library = compiled->BindToCurrentContext();
  return scope.Escape(ExecuteScriptRun(
      context, [&text, &call] { return text + call; }, name, false,
      [&] {
        if (library->Run(context).IsEmpty()) {
          return v8::MaybeLocal<v8::Value>();
        }
        return call_script->Run(context);
      }));
}

}  // namespace quenlix
