// Writing the text files of the working directory. Every line ends with
// CR LF, and every open, write, close and rename is checked: a failure
// throws FileWriteErrorException naming the file and the system's reason.
// Callers for which a file is optional catch it.
#ifndef QUENLIX_COMMON_LINE_WRITER_H_
#define QUENLIX_COMMON_LINE_WRITER_H_

#include <cstdio>
#include <string>
#include <vector>

namespace quenlix {

// A file created or truncated at construction and written line by line.
// Close reports the outcome of the last writes; a writer destroyed without
// Close (an exception is on its way) closes the file and reports nothing.
class LineWriter {
 public:
  explicit LineWriter(const std::string& path);
  ~LineWriter();
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  void Write(const std::string& line);
  void Close();

 private:
  [[noreturn]] void Fail(int error);

  std::string path_;
  std::FILE* file_;
};

// `lines` written to `path`.
void WriteLines(const std::string& path, const std::vector<std::string>& lines);

// The suffix of the name under which a file is written before it replaces
// its target.
inline constexpr char kReplacingSuffix[] = ".saving";

// `lines` written to `path` + kReplacingSuffix, which is then renamed to
// `path`: `path` holds either what it held before or all of `lines`.
void WriteLinesReplacing(const std::string& path,
                         const std::vector<std::string>& lines);

}  // namespace quenlix

#endif  // QUENLIX_COMMON_LINE_WRITER_H_
