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

// Releases the predicates that scripts made during the current test case,
// which has ended, and can no longer reach: the test case's result
// predicate and all on the KeepAlive list but purestPredicate of
// `run_context` (which may be null), which the next test case still sees.
// The evaluation calls it after every test case, so that memory stays flat
// however many test cases a file has.
void ReleaseUnreachablePredicates(StackBasedContext* run_context);

}  // namespace quenlix

#endif  // QUENLIX_RUN_EVALUATION_H_
