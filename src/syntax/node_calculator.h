// The seam between a node and the calculation of its predicates.
//
// CalculatePredicates is an operation of POSNode, but its work (running the
// part-of-speech, rule and word scripts and joining what they give) is the
// analysis's. A node hands every request to the calculator installed here:
// analysis/node_calculation.h provides the one the program uses, and the
// engine installs it when it is created.
#ifndef QUENLIX_SYNTAX_NODE_CALCULATOR_H_
#define QUENLIX_SYNTAX_NODE_CALCULATOR_H_

#include <cstdint>
#include <string>
#include <vector>

#include "common/ref_handle.h"
#include "syntax/pos_node.h"

namespace quenlix {

class NodeCalculator {
 public:
  virtual ~NodeCalculator() = default;

  // The work of node.CalculatePredicates(text), with its contract.
  virtual std::vector<RefHandle<CPredicate>> CalculatePredicates(
      POSNode& node, const std::string& text) = 0;

 protected:
  // The state of a node that only its calculation changes.
  struct State {
    std::int32_t& index;  // the initializer a parent passes around, or -1
    std::int32_t& stage;  // 0, or the stage running
    std::vector<RefHandle<CPredicate>>& initializers;
    std::vector<RefHandle<CPredicate>>& results;
    bool& processed;
    const POSNode::ChildList& children;
  };
  static State StateOf(POSNode& node);
};

// Installs `calculator` (not owned; it must outlive its use) for every
// node; null leaves none, and CalculatePredicates then throws
// std::logic_error.
void SetNodeCalculator(NodeCalculator* calculator);
NodeCalculator* InstalledNodeCalculator();

}  // namespace quenlix

#endif  // QUENLIX_SYNTAX_NODE_CALCULATOR_H_
