// The checked CR LF line writer.
#include "common/line_writer.h"

#include <cerrno>

#include "common/exceptions.h"

namespace quenlix {

LineWriter::LineWriter(const std::string& path)
    : path_(path), file_(std::fopen(path.c_str(), "wb")) {
  if (file_ == nullptr) throw FileWriteErrorException(path_, errno);
}

LineWriter::~LineWriter() {
  if (file_ != nullptr) std::fclose(file_);
}

void LineWriter::Write(const std::string& line) {
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() ||
      std::fwrite("\r\n", 1, 2, file_) != 2) {
    Fail(errno);
  }
}

void LineWriter::Close() {
  std::FILE* file = file_;
  file_ = nullptr;
  if (std::fclose(file) != 0) Fail(errno);
}

void LineWriter::Fail(int error) {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  throw FileWriteErrorException(path_, error);
}

void WriteLines(const std::string& path,
                const std::vector<std::string>& lines) {
  LineWriter out(path);
  for (const std::string& line : lines) out.Write(line);
  out.Close();
}

void WriteLinesReplacing(const std::string& path,
                         const std::vector<std::string>& lines) {
  const std::string temporary = path + kReplacingSuffix;
  WriteLines(temporary, lines);
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    throw FileWriteErrorException(path, errno);
  }
}

}  // namespace quenlix
