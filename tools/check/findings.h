// What the checker found in the data of a working directory: one finding per
// place, printed in the compiler convention "file:line: severity: message"
// so that editors can jump to it.
#ifndef QUENLIX_TOOLS_CHECK_FINDINGS_H_
#define QUENLIX_TOOLS_CHECK_FINDINGS_H_

#include <string>
#include <vector>

namespace quenlix {

// An error is data that the program reads otherwise than it is written, or
// that stops it; a warning is data read as written that has no effect; a
// note says what a run of the test cases did not use.
enum class Severity { kError, kWarning, kNote };

struct Finding {
  std::string file;  // relative to the working directory
  int line;          // 1-based; 0 for the file as a whole
  int column;        // 1-based; 0 when not known
  Severity severity;
  std::string message;
};

class Findings {
 public:
  void Error(const std::string& file, int line, const std::string& message);
  void Warning(const std::string& file, int line, const std::string& message);
  void Note(const std::string& file, int line, const std::string& message);
  void Add(Finding finding);

  // In the order added.
  const std::vector<Finding>& all() const { return findings_; }
  int errors() const { return errors_; }
  int warnings() const { return warnings_; }
  int notes() const { return notes_; }

  // The findings grouped by file in the order the files were first named,
  // each file's by line (stable), one text line each.
  std::string Lines() const;
  // Lines, then the summary line "N error(s), M warning(s)".
  std::string Text() const;

 private:
  std::vector<Finding> findings_;
  int errors_ = 0;
  int warnings_ = 0;
  int notes_ = 0;
};

// "file:line:column: severity: message" without its line break; the line
// and column are left out when 0.
std::string FormatFinding(const Finding& finding);

}  // namespace quenlix

#endif  // QUENLIX_TOOLS_CHECK_FINDINGS_H_
