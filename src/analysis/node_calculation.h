// The program's node calculator (see syntax/node_calculator.h): a node's
// predicates from its part-of-speech script, else its rule's script, else
// the composition of its children, whose initializers are passed through
// the sibling word scripts and joined by the "Hooks" function script. The
// engine installs it; POSNode::CalculatePredicates states the contract.
#ifndef QUENLIX_ANALYSIS_NODE_CALCULATION_H_
#define QUENLIX_ANALYSIS_NODE_CALCULATION_H_

#include "syntax/node_calculator.h"

namespace quenlix {

// The one scripted calculator of the process.
NodeCalculator& ScriptedNodeCalculator();

}  // namespace quenlix

#endif  // QUENLIX_ANALYSIS_NODE_CALCULATION_H_
