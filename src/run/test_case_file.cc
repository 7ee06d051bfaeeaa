// Reader of the test-case file.
#include "run/test_case_file.h"

#include <fstream>

#include "common/text.h"

namespace quenlix {

std::vector<RefHandle<CalculationContext>> ReadTestCases(
    const std::string& file_name, TestCaseFileSink* sink) {
  std::vector<RefHandle<CalculationContext>> stack;
  stack.emplace_back(new CalculationContext());
  std::vector<int> opening_lines;
  std::vector<RefHandle<CalculationContext>> result;

  std::ifstream in(file_name, std::ios::in);
  NumberedLineReader lines(in);
  std::string line;
  std::vector<std::string> captures;
  while (lines.Next(line)) {
    if (line.empty()) continue;
    const int number = lines.Number();
    TrimBlanksThenTabs(line);
    if (line == "{") {
      stack.emplace_back(new CalculationContext(*stack.back()));
      opening_lines.push_back(number);
      if (sink) sink->BlockOpened(number);
    } else if (line == "}") {
      // The base context at the bottom of the stack is never emitted.
      if (stack.size() > 1) {
        if (sink) sink->BlockClosed(number, *stack.back());
        result.push_back(stack.back());
        stack.pop_back();
        opening_lines.pop_back();
      } else if (sink) {
        sink->StrayBrace(number);
      }
    } else if (WildcardMatch(line, "* = *", &captures, true) == 2) {
      std::string key = captures[0];
      std::string value = captures[1];
      TrimBlanksThenTabs(key);
      TrimBlanksThenTabs(value);
      if (sink) sink->SettingLine(number, key, value, *stack.back());
      stack.back()->ApplySetting(key, value);
    } else if (sink) {
      sink->IgnoredLine(number, line);
    }
  }
  if (sink) {
    if (!lines.Unterminated().empty()) {
      sink->UnterminatedLine(lines.Number(), lines.Unterminated());
    }
    for (int opened : opening_lines) sink->UnclosedBlock(opened);
  }
  return result;
}

}  // namespace quenlix
