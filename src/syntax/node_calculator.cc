// The installed node calculator and the node's delegation to it.
#include "syntax/node_calculator.h"

#include <stdexcept>

namespace quenlix {
namespace {

// Not owned, and one slot for the whole process: installing a calculator replaces the previous one
// for every node.
NodeCalculator* g_calculator = nullptr;

}  // namespace

// Hands out references into the node, not copies, so a State must not be used after its node is
// destroyed.
NodeCalculator::State NodeCalculator::StateOf(POSNode& node) {
  return State{node.calculation_index_, node.calculation_stage_,
               node.initializers_,      node.result_predicates_,
               node.processed_,         node.children_};
}

void SetNodeCalculator(NodeCalculator* calculator) {
  g_calculator = calculator;
}

NodeCalculator* InstalledNodeCalculator() { return g_calculator; }

std::vector<RefHandle<CPredicate>> POSNode::CalculatePredicates(
    const std::string& text) {
  if (g_calculator == nullptr) {
    throw std::logic_error("No node calculator is installed.");
  }
  return g_calculator->CalculatePredicates(*this, text);
}

}  // namespace quenlix
