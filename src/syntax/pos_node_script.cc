// The "POSNode" script class: what scripts read from a node and call on it.
#include "syntax/pos_node.h"

namespace quenlix {

void POSNode::DefineScriptMembers(v8::Isolate*,
                                  v8::Local<v8::FunctionTemplate>) {}

std::string POSNode::ScriptText(int) const {
  return GetLabel() + ", " + construction_line_;
}

std::string POSNode::TraceHeading() const {
  if (construction_line_.empty()) return GetLabel();
  return GetLabel() + ", " + construction_line_;
}

}  // namespace quenlix
