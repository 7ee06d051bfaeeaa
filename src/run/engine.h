// Quenlix, the engine object: owns the test cases and the position of the
// evaluation among them. There is one per run, reachable as Quenlix::Current().
#ifndef QUENLIX_RUN_ENGINE_H_
#define QUENLIX_RUN_ENGINE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "common/ref_handle.h"
#include "run/calculation_context.h"
#include "syntax/pos_node.h"

namespace quenlix {

class Quenlix {
 public:
  // An engine without a dictionary; it becomes the current engine.
  Quenlix();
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

  // Evaluates every enabled test case in order, moving currentTestCase from
  // 0 to the number of test cases. Exceptions of the stages propagate.
  void RunTestCases(StackBasedContext* run_context);

  // The engine under construction or in use; null when there is none.
  static Quenlix* Current();

  std::vector<RefHandle<CalculationContext>> testCases;
  std::string flatFileName;
  std::int32_t currentTestCase = 0;
};

}  // namespace quenlix

#endif  // QUENLIX_RUN_ENGINE_H_
