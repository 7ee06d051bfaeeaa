// Script failures as the authors of the scripts see them: where a script
// failed (path, line, column), why, and the source line with a caret under
// the place; and the run's record of them, which tells each distinct
// failure on standard error once per test case and sums them up at the end.
// Nothing of it reaches the output log.
#ifndef QUENLIX_SCRIPT_SCRIPT_FAILURES_H_
#define QUENLIX_SCRIPT_SCRIPT_FAILURES_H_

#include <string>
#include <vector>

namespace quenlix {

// Where and why one script run (or compilation) failed.
struct ScriptFailure {
  std::string path;     // the script's name in V8's messages
  int line = 0;         // 1-based; 0 when V8 gave no place
  int column = 0;       // 1-based; 0 when unknown
  int end_column = 0;   // 1-based, past the failing part; 0 when unknown
  std::string message;  // such as "ReferenceError: x is not defined"
  std::string source_line;

  // "path:line:column" ("path:line" without a column, "path" alone
  // without a line).
  std::string Place() const;
};

// "place: message", then, when the source line is known, that line and
// carets under the failing part. Every line ends with a line feed.
std::string DescribeScriptFailure(const ScriptFailure& failure);

// One place where scripts failed (its first failure), with the number of
// runs that failed there.
struct ScriptFailurePlace {
  ScriptFailure failure;
  int runs = 0;
};

// Counts `failure` and, the first time this failure (path, line, message)
// happens in the current test case, writes its description to standard
// error (unless telling is off).
void NoteScriptFailure(const ScriptFailure& failure);

// A new test case: every failure is told again the first time it happens.
void StartScriptFailureCase();

// Whether NoteScriptFailure writes anything (on at the start); the counts
// are kept either way.
void SetScriptFailuresTold(bool told);

// The places of the failures noted so far, in the order they first failed.
std::vector<ScriptFailurePlace> ScriptFailurePlaces();

// "N script failures in M places" and one indented line per place with its
// count of runs; "" when nothing failed.
std::string ScriptFailureSummary();

// Forgets every failure noted (for a new run).
void ClearScriptFailures();

}  // namespace quenlix

#endif  // QUENLIX_SCRIPT_SCRIPT_FAILURES_H_
