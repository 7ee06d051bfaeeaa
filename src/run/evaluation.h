// Evaluation of one test case: header, tokens, parse, analysis, timings.
#ifndef QUENLIX_RUN_EVALUATION_H_
#define QUENLIX_RUN_EVALUATION_H_

#include "common/calculation_context.h"
#include "common/ref_handle.h"
#include "run/engine.h"
#include "syntax/transform_rules.h"

namespace quenlix {

// Evaluates the engine's current test case, parsing with `rules`. Settings
// are read through CurrentContext when each stage needs them; nothing is
// caught.
void EvaluateTestCase(Quenlix& engine, StackBasedContext* run_context,
                      RefHandle<RuleSet> rules);

}  // namespace quenlix

#endif  // QUENLIX_RUN_EVALUATION_H_
