// Checks of the scripts: every script compiled as the program compiles it,
// the includes of function scripts, and the names under which word,
// part-of-speech and permutation scripts are looked for.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/data_files.h"
#include "common/text.h"
#include "script/javascript_host.h"
#include "script/script_library.h"
#include "tools/check/data_check.h"

namespace quenlix {
namespace {

namespace fs = std::filesystem;

// What the program looks for in each folder.
enum class Folder {
  kWord,
  kPOS,
  kPermutation,
  // CheckName has no branch for these folders, so a file name here gets no finding; the names are
  // checked from the other side, where a test-case setting asks for a script.
  kNamedByTestCases,
  kFunctions,
  kNone
};

// `folder` is written without its final "/".
Folder FolderOf(const std::string& folder) {
  static const std::map<std::string, Folder> kFolders = {
      {kAnalysisFolder, Folder::kWord},
      {kPOSScriptFolder, Folder::kPOS},
      {kPermutationScriptFolder, Folder::kPermutation},
      {kPostProcessingFolder, Folder::kNamedByTestCases},
      {kDisambiguationFolder, Folder::kNamedByTestCases},
      {kFunctionsFolder, Folder::kFunctions},
      {kFeedbackFolder, Folder::kNamedByTestCases},
  };
  // Callers cut a path before its last slash, while the folder constants end in one, so it is put
  // back here. The match is exact: a subfolder of a script folder is kNone unless it is listed
  // itself.
  auto it = kFolders.find(folder + "/");
  return it == kFolders.end() ? Folder::kNone : it->second;
}

// The script name of a file name: ".js" removed, "$questionmark$" read
// back as "?".
std::string ScriptName(const std::string& file_name) {
  // Expects a name that ends in ".js"; Run tests this before calling. For example
  // "who$questionmark$.js" gives "who?".
  std::string name = file_name.substr(0, file_name.size() - 3);
  ReplaceText(name, "$questionmark$", "?", -1, true);
  return name;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  // The size test must come first: with a tail longer than `s` the subtraction would wrap around.
  return s.size() >= tail.size() &&
         s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The 1-based line of the byte at `offset`.
int LineAt(const std::string& text, std::size_t offset) {
  return 1 + static_cast<int>(
                 std::count(text.begin(), text.begin() + offset, '\n'));
}

// What a compile error does to a script of the folder.
const char kTreatedAsMissing[] = "the program treats the script as missing";
const char kCallsFail[] = "every function call that loads it fails";

// Compiles without running anything and adds at most one finding. `consequence` ends the message,
// because the same error has different effects on a function script and on the others.
void CheckCompiles(const std::string& path, const std::string& text,
                   const char* consequence, Findings& findings) {
  v8::Isolate* isolate = JavascriptIsolate();
  // Frees the handles made here on return, so that they don't pile up over a run through all the
  // scripts.
  v8::HandleScope scope(isolate);
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  // Has to exist before the compile call: it catches the syntax error, which would otherwise stay
  // pending in the shared isolate, and it supplies the message and position below.
  v8::TryCatch caught(isolate);
  v8::ScriptOrigin origin(isolate, ToScriptString(isolate, path));
  v8::ScriptCompiler::Source source(ToScriptString(isolate, text), origin);
  if (!v8::ScriptCompiler::CompileUnboundScript(isolate, &source).IsEmpty()) {
    return;
  }
  // The text and the zeros are what remains if V8 gives no message and no exception; 0 stands for
  // an unknown line or column.
  Finding finding{path, 0, 0, Severity::kError, "does not compile"};
  v8::Local<v8::Message> message = caught.Message();
  if (!message.IsEmpty()) {
    finding.line = message->GetLineNumber(context).FromMaybe(0);
    // V8 counts columns from 0 and findings count from 1. An unknown column becomes -1 + 1 = 0,
    // the same mark as in the initial finding.
    finding.column = message->GetStartColumn(context).FromMaybe(-1) + 1;
  }
  if (!caught.Exception().IsEmpty()) {
    // Turning the exception into text can itself throw. The assignment is then not reached and
    // "does not compile" stays as the message.
    try {
      finding.message = ToNativeString(caught.Exception());
    } catch (const std::exception&) {
    }
  }
  finding.message += std::string(": ") + consequence;
  findings.Add(finding);
}

// Every file below the script folders, sorted.
std::vector<std::string> FilesBelow() {
  std::vector<std::string> files;
  // Only these two trees are walked, so another script folder is covered only when it lies below
  // one of them. A root that is not a directory is skipped without a finding.
  for (const char* root : {kAnalysisFolder, kFeedbackFolder}) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) continue;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end;
         it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      // The generic form has "/" on every platform, which the searches for the last slash and the
      // comparison with `kFunctionsFolder + name` depend on.
      files.push_back(it->path().generic_string());
    }
  }
  // Directory iteration has no fixed order; sorting keeps the order of the findings the same from
  // run to run.
  std::sort(files.begin(), files.end());
  return files;
}

// The globals the program sets for every script run, and the global
// functions; a script assigns the first without declaring them.
const char* const kProgramGlobals[] = {"curPredicate",
                                       "curNode",
                                       "purestPredicate",
                                       "curSequence",
                                       "alert",
                                       "print",
                                       "new_predicate",
                                       "setResultPredicate",
                                       "getResultPredicate"};

bool IsProgramGlobal(const std::string& name) {
  for (const char* global : kProgramGlobals) {
    if (name == global) return true;
  }
  return false;
}

bool IsNameStart(char c) {
  // The cast is needed because isalpha is undefined for a negative char, which a byte above 127
  // can be.
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

bool IsNamePart(char c) {
  return IsNameStart(c) || std::isdigit(static_cast<unsigned char>(c));
}

// A script's text read as names, punctuation and the brace depth, with
// strings, templates, comments and regular expression literals left out.
// A rough reading, enough to find the two shapes that isolation by scope
// runs otherwise; a place it misreads gives no finding, or a warning.
struct Token {
  // Never empty: a name, an operator or other single character, or "0" for a skipped literal.
  // Callers read its first and last character without a test.
  std::string text;
  std::size_t offset;
  int depth;  // of braces around it
};

// Turns "var x = 'a';" into the tokens var, x, =, 0 and ;. One forward pass, in which the previous
// token decides whether a slash starts a regular expression.
std::vector<Token> Tokens(const std::string& text) {
  std::vector<Token> tokens;
  int depth = 0;
  // The header has no increment: every branch must move `i` on by at least one byte, or the loop
  // never ends.
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n' && text[i] != '\r') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const std::size_t end = text.find("*/", i + 2);
      i = end == std::string::npos ? text.size() : end + 2;
    } else if (c == '\'' || c == '"' || c == '`' ||
               (c == '/' &&
                (tokens.empty() || std::string("(,=:[!&|?{};+-*%<>~^")
                                           .find(tokens.back().text.back()) !=
                                       std::string::npos))) {
      // `c` both opens and closes the literal. A slash gets here only at the start of the text or
      // after one of the listed characters: in "x = /it's/" the previous token is "=", so the
      // quote inside opens no string, while in "a / b" the slash is an operator.
      for (++i; i < text.size() && text[i] != c; ++i) {
        // Steps over the escaped character, so the inner quote of 'it\'s' does not end the string.
        if (text[i] == '\\') ++i;
      }
      ++i;
      tokens.push_back({"0", i, depth});
    } else if (IsNameStart(c)) {
      std::size_t end = i;
      while (end < text.size() && IsNamePart(text[end])) ++end;
      tokens.push_back({text.substr(i, end - i), i, depth});
      i = end;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else {
      // Lowered before the token is stored, and raised after "{" is stored, so both braces of a
      // pair carry the depth outside them: "{a}" has the depths 0, 1, 0.
      if (c == '}') --depth;
      std::string op(1, c);
      // Keeps "==" and "=>" whole, so that a token that is just "=" after a name means an
      // assignment. "a === b" becomes a, ==, =, b, and the name is still not followed by a bare
      // "=".
      if (c == '=' && i + 1 < text.size() &&
          (text[i + 1] == '=' || text[i + 1] == '>')) {
        op += text[i + 1];
      }
      if ((c == '!' || c == '<' || c == '>') && i + 1 < text.size() &&
          text[i + 1] == '=') {
        op += '=';
      }
      tokens.push_back({op, i, depth});
      i += op.size();
      if (c == '{') ++depth;
    }
  }
  return tokens;
}

// The constructor gathers the names that scripts may have from the facts, and Run then holds each
// file against them. The names are copied at construction, so the facts must be complete by then;
// both references must outlive the object.
class ScriptChecker {
 public:
  ScriptChecker(const DataFacts& facts, Findings& findings)
      : facts_(facts), findings_(findings) {
    for (const GrammarRule& r : facts.rules) {
      rule_names_.insert(r.name);
      pos_.insert(r.right);
      pos_.insert(r.left.begin(), r.left.end());
    }
    pos_.insert(facts.dictionary_pos.begin(), facts.dictionary_pos.end());
    for (const TestCaseFacts& t : facts.test_cases) {
      pos_.insert(t.target);
      if (!t.number_pos.empty()) {
        pos_.insert(t.number_pos);
        // One test case with a number part of speech is enough for IsSpelling to accept numbers as
        // script names.
        numbers_ = true;
      }
      // Likewise one test case with scope isolation turns the scope check on for every script, as
      // nothing here tells which test cases run which script.
      if (t.scope_isolation) scope_isolation_ = true;
      if (!t.punctuation_pos.empty()) {
        pos_.insert(t.punctuation_pos);
        // The characters of all test cases are strung together; repeats do no harm, since the
        // string is only searched.
        punctuation_ += t.punctuation_chars;
      }
    }
  }

  void Run() {
    std::set<std::string> strange_folders;
    for (const std::string& path : FilesBelow()) {
      const std::size_t slash = path.rfind('/');
      const std::string folder = path.substr(0, slash);
      const std::string file_name = path.substr(slash + 1);
      const Folder kind = FolderOf(folder);
      if (kind == Folder::kNone) {
        // insert tells whether the folder is new, so it is reported once however many files it
        // holds.
        if (strange_folders.insert(folder).second) {
          findings_.Warning(folder, 0,
                            "not a script folder: nothing here is read");
        }
        continue;
      }
      if (!EndsWith(file_name, ".js")) {
        // Other files are passed over silently among the functions, because a uses statement may
        // name any file there; CheckIncludes compiles those that are included.
        if (kind != Folder::kFunctions) {
          findings_.Warning(path, 0, "not read: script files end in .js");
        }
        continue;
      }
      const std::string text = GetFileText(path);
      if (HadByteOrderMark(path)) {
        findings_.Note(path, 0,
                       "starts with a UTF-8 byte-order mark, which is "
                       "skipped; the rest is read byte for byte");
      }
      // An empty text has no syntax error to find, so it is reported here and the later checks are
      // skipped.
      if (text.empty()) {
        findings_.Warning(path, 0, "empty: the program treats it as missing");
        continue;
      }
      CheckCompiles(path, text,
                    kind == Folder::kFunctions ? kCallsFail : kTreatedAsMissing,
                    findings_);
      if (facts_.source_read) CheckName(kind, path, ScriptName(file_name));
      if (kind == Folder::kFunctions) CheckIncludes(path, text);
      if (scope_isolation_) CheckScopeIsolation(path, text);
    }
  }

 private:
  // Tries a dictionary word, then a number, then a single punctuation character, and last a
  // sequence of these. With numbers on, "ROOM 12" passes if ROOM is a word: it is split, and each
  // part is tested by itself.
  bool IsSpelling(const std::string& s) const {
    if (facts_.words.count(s)) return true;
    if (numbers_ && !s.empty() &&
        s.find_first_not_of("0123456789.") == std::string::npos) {
      return true;
    }
    if (s.size() == 1 && punctuation_.find(s[0]) != std::string::npos) {
      return true;
    }
    // A constituent's spelling: its words joined by blanks.
    if (s.find(' ') == std::string::npos) return false;
    // The recursion ends after one level, because the parts no longer hold a blank.
    for (const std::string& word : SplitAt(s, ' ')) {
      if (!IsSpelling(word)) return false;
    }
    return true;
  }

  void CheckName(Folder kind, const std::string& path,
                 const std::string& name) {
    if (kind == Folder::kWord && !IsSpelling(name)) {
      std::string upper = name;
      ToUpper(upper);
      // A second try in upper case tells a wrongly written name from an unknown word: "dog" gets
      // the first message if DOG is in the dictionary, and the second if it is not.
      if (IsSpelling(upper)) {
        std::string wanted;
        // Called only for the path it writes to `wanted`; the script text it returns is not used.
        LoadScript(upper, kWordScript, &wanted);
        findings_.Warning(path, 0,
                          "never runs: words are spelled in upper case, so "
                          "the script is looked for as \"" +
                              wanted + "\"");
      } else {
        findings_.Warning(path, 0,
                          "never runs: \"" + name + "\" is no dictionary word");
      }
    } else if (kind == Folder::kPOS && !pos_.count(name)) {
      findings_.Warning(path, 0,
                        "never runs: \"" + name +
                            "\" is no part of speech of the dictionary, the "
                            "grammar or the test cases");
    } else if (kind == Folder::kPermutation && !rule_names_.count(name)) {
      findings_.Warning(path, 0,
                        "never runs: no rule is named \"" + name + "\"");
    }
  }

  // Under SCRIPTISOLATION = SCOPE a script runs inside a function: a
  // top-level var of a name the program reads after the run stays local to
  // it, and a name assigned without a declaration is a global that cannot
  // replace a standard one (they are frozen).
  void CheckScopeIsolation(const std::string& path, const std::string& text) {
    // Works in two passes: the first collects declared names over the whole text, whatever their
    // scope, and the second looks at assignments. An assignment that stands above its declaration
    // is therefore not reported.
    const std::vector<Token> tokens = Tokens(text);
    std::set<std::string> declared;
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
      const std::string& word = tokens[i].text;
      if (word == "var" || word == "let" || word == "const" ||
          word == "function" || word == "class" || word == "catch") {
        std::size_t j = i + 1;
        // Steps into the parenthesis of "catch (e)" to reach the name.
        if (j < tokens.size() && tokens[j].text == "(") ++j;
        if (j < tokens.size() && IsNameStart(tokens[j].text[0])) {
          declared.insert(tokens[j].text);
        }
      }
      // Parameters: the names between "function name(" and ")".
      if (word == "function") {
        std::size_t j = i + 1;
        while (j < tokens.size() && tokens[j].text != "(") ++j;
        // Starts one past "(" and takes the names up to the first ")": "function f(a, b)" adds a
        // and b here, and f above.
        for (++j; j < tokens.size() && tokens[j].text != ")"; ++j) {
          if (IsNameStart(tokens[j].text[0])) declared.insert(tokens[j].text);
        }
      }
    }
    // Holds two kinds of key, "var x" and plain "x", so each kind of warning comes once per name.
    // The blank keeps them apart, since no name contains one.
    std::set<std::string> told;
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
      const Token& t = tokens[i];
      if (!IsNameStart(t.text[0])) continue;
      if (t.text == "var" && t.depth == 0 &&
          IsProgramGlobal(tokens[i + 1].text) &&
          told.insert("var " + tokens[i + 1].text).second) {
        findings_.Warning(path, LineAt(text, t.offset),
                          "top-level var " + tokens[i + 1].text +
                              ": under SCRIPTISOLATION = SCOPE it is local to "
                              "the run, not the global the program reads");
      }
      // "obj.total = 0" sets a property and not a global, so a name after a dot is left out.
      const bool member = i > 0 && tokens[i - 1].text == ".";
      const bool after_declaration = i > 0 && (tokens[i - 1].text == "var" ||
                                               tokens[i - 1].text == "let" ||
                                               tokens[i - 1].text == "const");
      // "total = 0;" passes this test, while "total += 1" does not: it is read as total, +, =, so
      // the next token is "+".
      if (tokens[i + 1].text != "=" || member || after_declaration) continue;
      if (declared.count(t.text) || IsProgramGlobal(t.text)) continue;
      if (!told.insert(t.text).second) continue;
      findings_.Warning(path, LineAt(text, t.offset),
                        "assignment to undeclared " + t.text +
                            ": under SCRIPTISOLATION = SCOPE it cannot "
                            "replace a standard global, and its global is "
                            "gone after the run");
    }
  }

  // The names that the uses statements of `text` include.
  static std::set<std::string> IncludesOf(const std::string& text) {
    std::vector<std::string> names;
    WildcardMatch(text, "uses(*);", &names, true);
    return std::set<std::string>(names.begin(), names.end());
  }

  // Must get a path inside the functions folder, because the length of that prefix is cut off to
  // get the name by which another file would include this one. Each distinct name is examined
  // once, then reported at each of its statements.
  void CheckIncludes(const std::string& path, const std::string& text) {
    std::vector<std::string> names;
    WildcardMatch(text, "uses(*);", &names, true);
    std::set<std::string> done;
    for (const std::string& name : names) {
      if (!done.insert(name).second) continue;
      // Rebuilt from the name so that the loop below can find the place of each statement.
      const std::string statement = "uses(" + name + ");";
      const std::string target = kFunctionsFolder + name;
      const std::string included = GetFileText(target);
      std::string problem;
      if (included.empty()) {
        problem = "\"" + target +
                  "\" is missing or empty, so the statement stays in the "
                  "text and fails when it runs";
        if (!EndsWith(name, ".js") && !GetFileText(target + ".js").empty()) {
          problem += " (includes are named in full: uses(" + name + ".js);)";
        }
      } else if (target == path) {
        // Tested before the case of a file that includes this one back, which a script including
        // itself would also meet.
        problem =
            "the script includes itself: each statement is replaced by one "
            "copy of it, whose own uses statements stay and fail when it runs";
      } else if (IncludesOf(included).count(
                     path.substr(std::strlen(kFunctionsFolder))) != 0) {
        problem = "\"" + target +
                  "\" includes this script back, which is not expanded: "
                  "includes go one level deep";
      } else if (included.find("uses(") != std::string::npos) {
        problem = "\"" + target +
                  "\" has includes of its own, which are not expanded: "
                  "includes go one level deep";
      }
      // Run compiles the ".js" files itself, so only includes with another ending are compiled
      // here. The set keeps a file that several scripts include from being reported again for each
      // of them.
      if (!EndsWith(name, ".js") && !included.empty() &&
          compiled_includes_.insert(target).second) {
        CheckCompiles(target, included, kCallsFail, findings_);
      }
      // 0 means that no statement has been met yet; real lines start at 1.
      int first_line = 0;
      for (std::size_t at = text.find(statement); at != std::string::npos;
           at = text.find(statement, at + 1)) {
        const int line = LineAt(text, at);
        if (!problem.empty()) {
          findings_.Add(
              Finding{path, line, 0,
                      included.empty() ? Severity::kError : Severity::kWarning,
                      statement + ": " + problem});
        }
        // A repeat is worth a warning only if the file has text, since a missing one puts nothing
        // in.
        if (first_line == 0) {
          first_line = line;
        } else if (!included.empty()) {
          findings_.Warning(path, line,
                            statement + ": repeated (first at line " +
                                std::to_string(first_line) +
                                "): the file is put in again here");
        }
      }
    }
  }

  bool scope_isolation_ = false;
  const DataFacts& facts_;
  Findings& findings_;
  std::set<std::string> rule_names_;
  std::set<std::string> pos_;
  bool numbers_ = false;
  std::string punctuation_;
  std::set<std::string> compiled_includes_;
};

}  // namespace

void CheckScripts(const DataFacts& facts, Findings& findings) {
  // The temporary lives until Run returns; what it finds stays in `findings`.
  ScriptChecker(facts, findings).Run();
}

std::vector<std::string> ScriptFiles() {
  std::vector<std::string> scripts;
  for (const std::string& path : FilesBelow()) {
    const std::size_t slash = path.rfind('/');
    // Applies the same folder and ending tests as Run, but keeps empty scripts and those that
    // don't compile. The result is sorted, as FilesBelow returns it.
    if (FolderOf(path.substr(0, slash)) != Folder::kNone &&
        EndsWith(path, ".js")) {
      scripts.push_back(path);
    }
  }
  return scripts;
}

DataFacts CheckWorkingDirectory(Findings& findings) {
  DataFacts facts;
  CheckTestCases(facts, findings);
  CheckDictionarySource(facts, findings);
  CheckGrammar(facts, findings);
  CheckGrammarReach(facts, findings);
  // Has to follow the checks that fill the facts: ScriptChecker copies rule names, parts of speech
  // and test-case settings when it is built, and with empty facts it would take valid names for
  // unknown ones.
  CheckScripts(facts, findings);
  return facts;
}

}  // namespace quenlix
