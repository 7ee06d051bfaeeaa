// The conceptual analysis of one parsed sentence: the candidate trees of the
// target part of speech, longest first, each analysed as a numbered
// syntactic sequence (its predicates, post-processing, the listings the test
// case asks for, disambiguation), then the feedback script. The script
// caches are empty when it returns.
#ifndef QUENLIX_ANALYSIS_CONCEPTUAL_ANALYSIS_H_
#define QUENLIX_ANALYSIS_CONCEPTUAL_ANALYSIS_H_

#include "common/ref_handle.h"
#include "predicates/predicate.h"
#include "script/stack_based_context.h"
#include "syntax/pos_list.h"

namespace quenlix {

// Analyses the trees of `tokens` (a lattice after parsing) with the
// settings of the current test case and returns the chosen predicate (none
// when no tree gave one). Exceptions that the node calculation does not
// catch itself propagate.
RefHandle<CPredicate> PerformConceptualAnalysis(
    StackBasedContext* run_context, const RefHandle<POSList>& tokens);

// Offers `candidate` to the disambiguation script of the test case. `best`
// becomes the script's answer (or `candidate` when there is no script);
// `keep_going` is cleared when the analysis should stop: when the script
// aborted its predicate, or, without a script, once `best` is first set.
void Disambiguate(StackBasedContext* run_context, RefHandle<CPredicate>& best,
                  const RefHandle<CPredicate>& candidate, bool& keep_going);

}  // namespace quenlix

#endif  // QUENLIX_ANALYSIS_CONCEPTUAL_ANALYSIS_H_
