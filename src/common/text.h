// Text operations shared by every reader of the program's files: trimming,
// case conversion, search and replace, the wildcard matcher and line input.
#ifndef QUENLIX_COMMON_TEXT_H_
#define QUENLIX_COMMON_TEXT_H_

#include <istream>
#include <string>
#include <vector>

namespace quenlix {

// Removes every leading, then every trailing, occurrence of `c`. Only that one
// character: callers strip blanks and tabs with two calls.
void Trim(char c, std::string& s);

// Blanks, then tabs, trimmed as the test-case file is read: a blank after a
// tab stays.
void TrimBlanksThenTabs(std::string& s);

// ASCII letters to upper case, in place; other bytes stay.
void ToUpper(std::string& s);

// The same for one character.
inline char ToUpper(char c) {
  return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
}

// True if any character of `set` occurs in `text`; false for a null or empty
// set.
bool ContainsAnyOf(const std::string& text, const char* set);

// The part of `text` before the first `separator`; "" if it does not occur.
std::string BeforeFirst(const std::string& text, const std::string& separator);

// The pieces of `text` between occurrences of `separator`: one more than
// there are separators, empty pieces included ("" gives one empty piece).
std::vector<std::string> SplitAt(const std::string& text, char separator);

// Replaces occurrences of `search` in `text` by `replacement`, at most
// `max_count` of them (-1: no limit), and returns how many were replaced.
// No inserted replacement is searched again when either text contains the
// other; when `search` contains `replacement`, `max_count` is not applied.
// Any byte may occur in the three texts. An empty `search` replaces nothing.
int ReplaceText(std::string& text, const std::string& search,
                const std::string& replacement, int max_count,
                bool case_sensitive);

// "1 run", "3 runs": the number, a blank, then `one` for 1 and `many` for
// any other number.
std::string CountOf(int n, const char* one, const char* many);

// `s` with every "?" written as "$questionmark$" (script file names).
std::string EscapeQuestionMarks(const std::string& s);

// Matches `text` against `pattern`, where each `*` stands for any run of
// characters and every other character for itself; there is no escape. The
// text each `*` stood for is appended to `captures` (which may be null),
// left to right, and the number of strings in the list is returned.
//
// A `*` takes the shortest text that lets the rest match; text after the
// last literal is not compared. With `scan_all` the list is cleared first and
// a literal that opens the pattern may match anywhere, every occurrence
// starting a match whose captures are all collected. A capture containing a
// character of `excluded` (may be null) is rejected and the next occurrence
// of the literal is tried. A pattern without `*` captures the whole text when
// it is identical.
int WildcardMatch(const std::string& text, const std::string& pattern,
                  std::vector<std::string>* captures = nullptr,
                  bool scan_all = false, const char* excluded = nullptr);

// Reads the next line of a text file read one character at a time: a
// carriage return or a line feed ends a line (so CR LF gives a line and an
// empty one). Returns false at the end of the input; the characters of a last
// line that no line break ends are dropped.
bool ReadLine(std::istream& in, std::string& line);

// ReadLine with the lines numbered as an editor numbers them, for readers
// that tell where they met something: CR LF counts as one line break, so
// the empty line read between its CR and LF keeps the number of the line
// before it.
class NumberedLineReader {
 public:
  explicit NumberedLineReader(std::istream& in) : in_(in) {}

  // As ReadLine.
  bool Next(std::string& line);
  // The 1-based number of the line last read.
  int Number() const { return number_; }
  // After Next returned false: the last line, which no line break ended and
  // which was dropped ("" when there is none); Number() is its number.
  const std::string& Unterminated() const { return unterminated_; }

 private:
  std::istream& in_;
  int number_ = 0;
  bool after_cr_ = false;
  std::string unterminated_;
};

}  // namespace quenlix

#endif  // QUENLIX_COMMON_TEXT_H_
