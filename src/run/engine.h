// Quenlix, the engine object: owns the part-of-speech dictionary, the test
// cases and the position of the evaluation among them. There is one per run,
// reachable as Quenlix::Current(). The dictionary and the test cases are
// loaded once and then only read; a lattice made by Tokenize belongs to the
// caller.
//
// Load, Build and BuildDictionary are defined with the choice between them
// in dictionary_setup.cc, RunTestCases with the evaluation of one test case
// in evaluation.cc.
#ifndef QUENLIX_RUN_ENGINE_H_
#define QUENLIX_RUN_ENGINE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/calculation_context.h"
#include "common/ref_handle.h"
#include "dictionary/index_structure.h"
#include "predicates/predicate.h"
#include "script/stack_based_context.h"
#include "syntax/pos_list.h"
#include "syntax/pos_node.h"

namespace quenlix {

class Quenlix {
 public:
  // An engine without a dictionary (not ready); it becomes the current
  // engine and installs the scripted node calculator
  // (analysis/node_calculation.h) for every node.
  Quenlix();

  // Opens the saved dictionary `dictionary` with its companion files and
  // flattens `syntax_file`. Throws when the index file cannot be opened;
  // the engine is not ready when the description file names no part of
  // speech.
  static Quenlix* Load(const std::string& dictionary,
                       const std::string& syntax_file);

  // Builds the dictionary from `source` over a temporary index, saves it as
  // `dictionary` and flattens `syntax_file`. Always ready: failures of the
  // build itself are swallowed (BuildDictionary).
  static Quenlix* Build(const std::string& source,
                        const std::string& dictionary,
                        const std::string& syntax_file);

  Quenlix(const Quenlix&) = delete;
  Quenlix& operator=(const Quenlix&) = delete;
  virtual ~Quenlix();

  // Appends the contexts after those already held.
  virtual void SetTestCases(std::vector<RefHandle<CalculationContext>> cases);

  // Whether a token found by the tokenizer may enter the lattice. Without
  // `definition_needed` every token is accepted, with no file read. With it,
  // the token needs a word script (named after its spelling) holding the
  // case label of its part of speech, or a non-empty script for its part of
  // speech.
  virtual bool AcceptToken(RefHandle<POSNode> token, bool definition_needed);

  // Fills the temporary index from the source file, prints the report, and
  // saves the index and its two companion files under `dictionary`. Every
  // failure ends the build at once without a message, except that a stream
  // failure prints "Failure exception caught: " on standard output.
  virtual void BuildDictionary(const std::string& source,
                               const std::string& dictionary);

  // The token lattice of `sentence`: a token for every part of speech of
  // every dictionary word found at word boundaries, and number and
  // punctuation tokens when their parts of speech are given. Errors of the
  // index (an index without nodes among them) propagate.
  RefHandle<POSList> Tokenize(const std::string& sentence,
                              const std::string& number_pos,
                              const std::string& punctuation_pos,
                              const std::string& punctuation_chars,
                              bool definition_needed);

  // Evaluates every enabled test case in order, moving currentTestCase from
  // 0 to the number of test cases. A test case that runs out of memory
  // (std::bad_alloc) is reported and the run goes on with the next one;
  // other exceptions of the stages propagate.
  // Standard error shows a progress line while it runs (on a terminal) and
  // the summary of the script failures at the end, when any failed.
  void RunTestCases(StackBasedContext* run_context);

  // The conceptual analysis of a parsed sentence and its disambiguation
  // step, with the settings of the current test case; see
  // analysis/conceptual_analysis.h.
  RefHandle<CPredicate> PerformConceptualAnalysis(
      StackBasedContext* run_context, RefHandle<POSList> tokens);
  void Disambiguate(StackBasedContext* run_context, RefHandle<CPredicate>& best,
                    RefHandle<CPredicate> candidate, bool& keep_going);

  // The engine under construction or in use; null when there is none. It is
  // also the one whose test cases CurrentContext reads.
  static Quenlix* Current();

  std::optional<IndexStructure> index;  // the dictionary; none until set up
  std::vector<std::string> posData;     // data strings of dictionary entries
  std::vector<RefHandle<CalculationContext>> testCases;
  std::string flatFileName;  // the flattened grammar
  bool ready = false;        // the dictionary is loaded or built
  std::int32_t currentTestCase = 0;
};

}  // namespace quenlix

#endif  // QUENLIX_RUN_ENGINE_H_
