// Numbered lines of data files.
#include "tools/check/source_lines.h"

#include <fstream>
#include <iterator>

namespace quenlix {

SourceFile ReadSourceFile(const std::string& path) {
  SourceFile file;
  std::ifstream in(path, std::ios::in | std::ios::binary);
  // A file that cannot be opened comes back with readable false and no lines, so the caller can
  // tell it from an empty file, which is readable with no lines.
  if (!in) return file;
  file.readable = true;
  const std::string bytes((std::istreambuf_iterator<char>(in)),
                          std::istreambuf_iterator<char>());
  std::string line;
  int number = 1;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c != '\r' && c != '\n') {
      line.push_back(c);
      continue;
    }
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    file.lines.push_back(SourceLine{number++, line});
    line.clear();
  }
  // The counter already stands one past the last stored line, so it is this line's own number.
  if (!line.empty()) file.unterminated = SourceLine{number, line};
  return file;
}

std::string Stripped(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool IsPlainInteger(const std::string& text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  // Refuses an empty text and a lone sign, which hold no digit.
  if (i == text.size()) return false;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

}  // namespace quenlix
