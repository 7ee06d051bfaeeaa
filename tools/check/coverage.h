// quenlix-check --coverage: every enabled test case of the working directory
// evaluated as the program evaluates it, with what it prints thrown away,
// and a note for each thing no test case used: a grammar rule that built no
// node, a script that never ran, a dictionary part of speech that no token
// had; and for what the run lost: the words of each test case that gave no
// token, and each place where a script failed, with its count of runs. The run
// writes what the program writes at start-up (the dictionary, the flat grammar)
// but no output log.
#ifndef QUENLIX_TOOLS_CHECK_COVERAGE_H_
#define QUENLIX_TOOLS_CHECK_COVERAGE_H_

#include <string>
#include <vector>

#include "tools/check/data_check.h"
#include "tools/check/findings.h"

namespace quenlix {

struct CoverageCounts {
  int test_cases = 0;  // evaluated
  int rules = 0;       // unused, as counted below
  int scripts = 0;
  int parts_of_speech = 0;
  int words = 0;            // without a token, over all test cases
  int script_failures = 0;  // failed runs
  int failure_places = 0;
};

class POSList;

// The words of `sentence` (runs of ASCII letters and digits) that no token
// of `lattice` covers, in sentence order, each once.
std::vector<std::string> WordsWithoutToken(const std::string& sentence,
                                           const POSList& lattice);

// Runs the test cases and adds the notes (and an error for a test case
// that stopped the run) to `findings`. `facts` are those of the static
// checks of the same directory. Must run before any global object template
// of V8 is built.
CoverageCounts CheckCoverage(const char* program, const DataFacts& facts,
                             Findings& findings);

// "Coverage of N test cases: R rules, S scripts and P parts of speech
// unused" with singulars where they belong, then "; W words gave no token"
// and "; F script failures in P places" when there are any.
std::string CoverageSummary(const CoverageCounts& counts);

}  // namespace quenlix

#endif  // QUENLIX_TOOLS_CHECK_COVERAGE_H_
