// The calculation of a node's predicates.
#include "syntax/pos_node.h"

namespace quenlix {

// Until the script runner is available the calculation only hands out what
// the node has already accepted.
std::vector<RefHandle<CPredicate>> POSNode::CalculatePredicates(
    const std::string&) {
  return result_predicates_;
}

}  // namespace quenlix
