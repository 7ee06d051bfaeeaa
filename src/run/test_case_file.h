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

// One context per closed block, in the order the blocks close. A file that
// cannot be opened gives an empty list. A closing brace with no block open is
// ignored; blocks still open at the end of the file are dropped.
std::vector<RefHandle<CalculationContext>> ReadTestCases(
    const std::string& file_name);

}  // namespace quenlix

#endif  // QUENLIX_RUN_TEST_CASE_FILE_H_
