// Numbered lines of data files.
#include "tools/check/source_lines.h"

#include <fstream>

#include "common/text.h"

namespace quenlix {

SourceFile ReadSourceFile(const std::string& path) {
  SourceFile file;
  std::ifstream in(path, std::ios::in | std::ios::binary);
  if (!in) return file;
  file.readable = true;
  NumberedLineReader reader(in);
  std::string line;
  while (reader.Next(line)) {
    // The empty line between the CR and the LF of one line break keeps the
    // number of the line before it: an editor shows no such line.
    if (!file.lines.empty() && file.lines.back().number == reader.Number()) {
      continue;
    }
    file.lines.push_back(SourceLine{reader.Number(), line});
  }
  if (!reader.Unterminated().empty()) {
    file.unterminated = SourceLine{reader.Number(), reader.Unterminated()};
  }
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
