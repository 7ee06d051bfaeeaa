// A scratch working directory in which the real quenlix binary runs, with
// standard input closed, and whose files the tests read back.
#ifndef QUENLIX_TESTS_E2E_HARNESS_H_
#define QUENLIX_TESTS_E2E_HARNESS_H_

#include <string>

namespace quenlix_test {

struct RunResult {
  int status;       // exit status; 124 when the run timed out
  std::string out;  // everything written to standard output
  std::string err;  // everything written to standard error
};

class Workdir {
 public:
  Workdir();
  ~Workdir();
  Workdir(const Workdir&) = delete;
  Workdir& operator=(const Workdir&) = delete;

  const std::string& path() const { return work_; }

  // Writes `content` to a file below the directory, creating folders.
  void Write(const std::string& relative, const std::string& content) const;
  // The file's bytes; "" when it is missing.
  std::string Read(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  void Remove(const std::string& relative) const;
  // Copies the files of a folder of the source tree (e.g. "examples/basic"),
  // without what a run of the program left there.
  void CopyFrom(const std::string& source_relative) const;

  // Runs the binary here with standard input at end of file.
  RunResult Run(int timeout_seconds = 120) const;

  // Runs `binary` here with `arguments` (given to the shell as they are)
  // and standard input at end of file.
  RunResult RunProgram(const std::string& binary, const std::string& arguments,
                       int timeout_seconds = 120) const;

  // Starts the binary here with standard input on a pipe held open, waits
  // until the log ends with "\nDone.\n", and tells whether the process was
  // still running then. Closing the pipe must then end it; its exit status
  // goes to `status`.
  bool StaysRunningAfterDone(int* status) const;

 private:
  std::string base_;
  std::string work_;
};

// Copies examples/english into `dir` and makes its lexicon there (as
// tools/english/setup.sh does). False, with nothing made, when there is no
// WordNet database to make it from; a test then skips.
bool MakeEnglishKit(const Workdir& dir);

}  // namespace quenlix_test

#endif  // QUENLIX_TESTS_E2E_HARNESS_H_
