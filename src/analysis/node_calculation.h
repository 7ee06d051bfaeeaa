// The program's node calculator (see syntax/node_calculator.h): a node's
// predicates from its part-of-speech script, else its rule's script, else
// the composition of its children, whose initializers are passed through
// the sibling word scripts and joined by the "Hooks" function script. The
// engine installs it; POSNode::CalculatePredicates states the contract.
#ifndef QUENLIX_ANALYSIS_NODE_CALCULATION_H_
#define QUENLIX_ANALYSIS_NODE_CALCULATION_H_

#include <string>

#include "syntax/node_calculator.h"

namespace quenlix {

// What the junction appends to the text of the "Hooks" function script:
// the call of entityJunction with the current and the previous
// interpretation as string literals that read back as exactly these bytes.
std::string EntityJunctionCall(const std::string& current,
                               const std::string& previous);

// The one scripted calculator of the process.
NodeCalculator& ScriptedNodeCalculator();

}  // namespace quenlix

#endif  // QUENLIX_ANALYSIS_NODE_CALCULATION_H_
