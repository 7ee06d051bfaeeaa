/*
 * Writes bytes to a scratch file and reads them back to check how ReadSourceFile splits and
 * numbers lines, including a last line without a line break. The remaining tests cover a missing
 * file and the helpers for blanks and integers.
 */
#include "tools/check/source_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scratch_dir.h"

namespace quenlix {
namespace {

// "number:text" of every line, then "unterminated number:text" if any.
std::vector<std::string> Lines(const std::string& bytes) {
  quenlix_test::ScratchDir dir;
  quenlix_test::ScratchDir::Write("f.txt", bytes);
  const SourceFile file = ReadSourceFile("f.txt");
  std::vector<std::string> lines;
  for (const SourceLine& line : file.lines) {
    lines.push_back(std::to_string(line.number) + ":" + line.text);
  }
  // Line numbers start at 1, so 0 means that the file had no unterminated line.
  if (file.unterminated.number != 0) {
    lines.push_back("unterminated " + std::to_string(file.unterminated.number) +
                    ":" + file.unterminated.text);
  }
  return lines;
}

TEST(SourceLinesTest, LineBreaksAndTheLastLine) {
  // LF, CR and CR LF each end one line. Two CRs in a row therefore enclose an empty line, while
  // the CR LF in "a\n\r\n" adds just one.
  const struct {
    const char* bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a\nb\n", {"1:a", "2:b"}},
      {"a\r\nb\r\n", {"1:a", "2:b"}},
      {"a\rb\r", {"1:a", "2:b"}},
      {"a\r\rb\n", {"1:a", "2:", "3:b"}},
      {"\n\nc", {"1:", "2:", "unterminated 3:c"}},
      {"a\n\r\n", {"1:a", "2:"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.lines, Lines(c.bytes)) << c.bytes;
  }
}

TEST(SourceLinesTest, MissingFile) {
  quenlix_test::ScratchDir dir;
  const SourceFile file = ReadSourceFile("missing.txt");
  EXPECT_FALSE(file.readable);
  EXPECT_TRUE(file.lines.empty());
}

TEST(SourceLinesTest, Stripped) {
  EXPECT_EQ("a b", Stripped(" \ta b\t "));
  EXPECT_EQ("", Stripped(" \t "));
  EXPECT_EQ("x", Stripped("x"));
}

// A sign needs a digit after it, and blanks are not skipped.
TEST(SourceLinesTest, PlainIntegers) {
  for (const char* yes : {"0", "200", "-1", "+7"}) {
    EXPECT_TRUE(IsPlainInteger(yes)) << yes;
  }
  for (const char* no : {"", "-", "3x", " 3", "1.5", "ten"}) {
    EXPECT_FALSE(IsPlainInteger(no)) << no;
  }
}

}  // namespace
}  // namespace quenlix
