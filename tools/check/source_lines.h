// The lines of a data file numbered as an editor numbers them. The
// program's readers end a line at a CR or an LF (so CR LF gives a line and
// an empty one, which every reader ignores) and drop a last line that no
// line break ends; here CR LF counts as one line break.
#ifndef QUENLIX_TOOLS_CHECK_SOURCE_LINES_H_
#define QUENLIX_TOOLS_CHECK_SOURCE_LINES_H_

#include <string>
#include <vector>

namespace quenlix {

struct SourceLine {
  int number;  // 1-based
  std::string text;
};

struct SourceFile {
  bool readable = false;
  std::vector<SourceLine> lines;  // every line a reader sees, empty included
  // The last line when no line break ends it (the readers never see it);
  // its number is 0 when there is none.
  SourceLine unterminated{0, ""};
};

SourceFile ReadSourceFile(const std::string& path);

// `text` with blanks and tabs removed at both ends.
std::string Stripped(const std::string& text);

// Whether `text` is an optional sign and digits and nothing else: a number
// that reads as exactly what it says.
bool IsPlainInteger(const std::string& text);

}  // namespace quenlix

#endif  // QUENLIX_TOOLS_CHECK_SOURCE_LINES_H_
