// RunPredicateScript: runs a named analysis script on a predicate and a
// node. This is the protocol of every analysis script: it finds its
// predicate in the global curPredicate and its node in curNode, and leaves
// its result in curPredicate.
#ifndef QUENLIX_ANALYSIS_SCRIPT_RUNNER_H_
#define QUENLIX_ANALYSIS_SCRIPT_RUNNER_H_

#include <cstdint>
#include <string>

#include "common/ref_handle.h"
#include "predicates/predicate.h"
#include "syntax/pos_node.h"

namespace quenlix {

// Runs the script `name` of `kind` (see script_library.h), compiled once per
// test case, in a new context of its own: no global survives from one run to
// the next. curPredicate is `input`, or a new empty predicate when `input` is
// null; either is put on the KeepAlive list. curNode is `node` (a null node
// is wrapped too).
//
// `*success` is true when the script ran to its end. The result is the
// predicate the script left in curPredicate when it ran to its end and that
// predicate is not aborted; otherwise it is `input`. A missing script, or
// one that does not compile, runs nothing and gives `input` with `*success`
// false; a compile error is told on standard error only. A word script (kind 3)
// that gives no result on a node with exactly one leaf below it runs again on
// that leaf, unless a limit stopped it (script_budget.h). A script that a
// limit stopped while it was the one running fails at once, running nothing,
// for the rest of the test case.
//
// Script exceptions and native failures during the run, whatever their
// type, count as a failed run and are not passed on (a pointer exception is
// deleted); they are noted with their place (NoteScriptFailure). The script
// trace collected by the run is printed at its end. The reference stack holds
// the script's path during the run and is restored on every path out.
RefHandle<CPredicate> RunPredicateScript(const std::string& name, int kind,
                                         const RefHandle<CPredicate>& input,
                                         RefHandle<POSNode> node,
                                         bool* success);

// The node as the explanation of roles names it: its part of speech and
// spelling, and the rule that built it, such as `VP "GAVE JOHN A BOOK" (rule
// VP)`; "" for null.
std::string DescribeNode(const POSNode* node);

// The number of script runs RunPredicateScript has made in this process (a
// retry on a leaf counts again); for figures, not for decisions.
std::uint64_t ScriptRunCount();

}  // namespace quenlix

#endif  // QUENLIX_ANALYSIS_SCRIPT_RUNNER_H_
