// Reader of the test-case file.
#include "run/test_case_file.h"

#include <fstream>

#include "common/text.h"

namespace quenlix {
std::vector<RefHandle<CalculationContext>> ReadTestCases(
    const std::string& file_name) {
  std::vector<RefHandle<CalculationContext>> stack;
  stack.emplace_back(new CalculationContext());
  std::vector<RefHandle<CalculationContext>> result;

  std::ifstream in(file_name, std::ios::in);
  std::string line;
  std::vector<std::string> captures;
  while (ReadLine(in, line)) {
    if (line.empty()) continue;
    TrimBlanksThenTabs(line);
    if (line == "{") {
      stack.emplace_back(new CalculationContext(*stack.back()));
    } else if (line == "}") {
      // The base context at the bottom of the stack is never emitted.
      if (stack.size() > 1) {
        result.push_back(stack.back());
        stack.pop_back();
      }
    } else if (WildcardMatch(line, "* = *", &captures, true) == 2) {
      std::string key = captures[0];
      std::string value = captures[1];
      TrimBlanksThenTabs(key);
      TrimBlanksThenTabs(value);
      stack.back()->ApplySetting(key, value);
    }
  }
  return result;
}

}  // namespace quenlix
