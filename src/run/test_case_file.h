// The test-case file: brace-delimited blocks of "KEY = value" lines. A block
// starts with a copy of the settings around it and becomes one test case
// when it closes, so inner blocks come before the blocks around them.
#ifndef QUENLIX_RUN_TEST_CASE_FILE_H_
#define QUENLIX_RUN_TEST_CASE_FILE_H_

#include <string>
#include <vector>

#include "common/calculation_context.h"
#include "common/ref_handle.h"

namespace quenlix {

// Told by the reader, as it reads, where each block starts and ends and
// every line it applies, skips or drops, with the line's number as an editor
// numbers it and its text trimmed as the reader trims it. The program reads
// without one; the checker turns what it is told into findings, so that it
// reads the file exactly as the program does.
class TestCaseFileSink {
 public:
  virtual ~TestCaseFileSink() = default;

  virtual void BlockOpened(int line) = 0;
  // `test_case` is the context that the block closed at `line` gives.
  virtual void BlockClosed(int line, const CalculationContext& test_case) = 0;
  // A closing brace with no block open; the reader ignores it.
  virtual void StrayBrace(int line) = 0;
  // A "KEY = value" line, told before it is applied to `block`, the
  // settings of its block so far. An unknown key is told too, and ignored.
  virtual void SettingLine(int line, const std::string& key,
                           const std::string& value,
                           const CalculationContext& block) = 0;
  // A line that is neither a brace nor a setting; it has no effect.
  virtual void IgnoredLine(int line, const std::string& text) = 0;
  // The last line, which no line break ends, so the reader never sees it.
  virtual void UnterminatedLine(int line, const std::string& text) = 0;
  // A block opened at `line` and still open at the end: no test case.
  virtual void UnclosedBlock(int line) = 0;
};

// One context per closed block, in the order the blocks close. A file that
// cannot be opened gives an empty list. A closing brace with no block open is
// ignored; blocks still open at the end of the file are dropped. `sink`, when
// given, is told what is read.
std::vector<RefHandle<CalculationContext>> ReadTestCases(
    const std::string& file_name, TestCaseFileSink* sink = nullptr);

}  // namespace quenlix

#endif  // QUENLIX_RUN_TEST_CASE_FILE_H_
