// quenlix-check --coverage: every enabled test case of the working directory
// evaluated as the program evaluates it, with what it prints thrown away,
// and a note for each thing no test case used: a grammar rule that built no
// node, a script that never ran, a dictionary part of speech that no token
// had. The run writes what the program writes at start-up (the dictionary,
// the flat grammar) but no output log.
#ifndef QUENLIX_TOOLS_CHECK_COVERAGE_H_
#define QUENLIX_TOOLS_CHECK_COVERAGE_H_

#include <string>

#include "tools/check/data_check.h"
#include "tools/check/findings.h"

namespace quenlix {

struct CoverageCounts {
  int test_cases = 0;  // evaluated
  int rules = 0;       // unused, as counted below
  int scripts = 0;
  int parts_of_speech = 0;
};

// Runs the test cases and adds the notes (and an error for a test case
// that stopped the run) to `findings`. `facts` are those of the static
// checks of the same directory. Must run before any global object template
// of V8 is built.
CoverageCounts CheckCoverage(const char* program, const DataFacts& facts,
                             Findings& findings);

// "Coverage of N test cases: R rules, S scripts and P parts of speech
// unused" with singulars where they belong.
std::string CoverageSummary(const CoverageCounts& counts);

}  // namespace quenlix

#endif  // QUENLIX_TOOLS_CHECK_COVERAGE_H_
