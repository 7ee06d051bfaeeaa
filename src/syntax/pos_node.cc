// POSNode construction, tree upkeep and text forms, and ByNodeOrder.
// Matching and navigation are in node_navigation.cc.
#include "syntax/pos_node.h"

#include <charconv>
#include <cstdint>

#include "common/output.h"

namespace quenlix {
namespace {

std::string OrNull(const std::string& s) { return s.empty() ? "NULL" : s; }

}  // namespace

POSNode::POSNode(const POSEntry& pos_entry, const std::string& spelling,
                 std::int32_t start_position, std::int32_t end_position,
                 std::int32_t bridge_position, const std::string& data)
    : pos_entry_(pos_entry),
      spelling_(spelling),
      data_(data),
      parent_(nullptr),
      start_position_(start_position),
      end_position_(end_position),
      bridge_position_(bridge_position),
      word_index_(0),
      total_nodes_under_(0),
      sort_mode_(0),
      calculation_index_(-1),
      processed_(false),
      calculation_flag_(false),
      calculation_stage_(0) {}

POSNode::~POSNode() {
  // A child may outlive this node (the lattice holds it too); leave it a
  // root rather than with a dangling link.
  for (const RefHandle<POSNode>& child : children_) {
    if (child && child->parent_ == this) child->parent_ = nullptr;
  }
  // Children are released one at a time from a list rather than by
  // recursion, so that a deep tree cannot exhaust the stack. Nodes live in
  // one thread; the list is never destroyed, so nodes released at exit
  // still find it.
  static auto* releasing = new std::vector<RefHandle<POSNode>>();
  static bool draining = false;
  for (RefHandle<POSNode>& child : children_) {
    releasing->push_back(std::move(child));
  }
  children_.clear();
  if (draining) return;
  draining = true;
  while (!releasing->empty()) {
    RefHandle<POSNode> last = std::move(releasing->back());
    releasing->pop_back();
  }
  draining = false;
}

void POSNode::ClearProcessed(bool include_self) {
  if (include_self) processed_ = false;
  for (const RefHandle<POSNode>& child : children_) {
    child->ClearProcessed(true);
  }
}

std::string POSNode::Render(int mode) const {
  if (mode == 0) return spelling_;
  const std::string name = pos_entry_.name();
  if (children_.empty()) {
    std::string text = spelling_;
    if (mode > 0) text += "[" + name + "]";
    return text + " ";
  }
  std::string text;
  if (mode > 1) text = "{" + name + ": ";
  for (const RefHandle<POSNode>& child : children_) {
    text += child->Render(mode);
  }
  if (mode > 1) text += "} ";
  return text;
}

// Keys are built for every node a lattice takes, and a key holds the keys of
// the whole subtree, so each node keeps its key once built. A kept key is
// valid while the key epoch has not moved; a change to a node whose key was
// ever built moves the epoch, which drops every kept key at once (the node
// may be below any number of parents, which it does not know).
namespace {
std::uint64_t g_key_epoch = 1;
}  // namespace

void POSNode::KeyChanging() {
  if (key_epoch_ != 0 || subtree_epoch_ != 0) ++g_key_epoch;
}

namespace {
std::uint64_t g_subtree_tables = 0;
}  // namespace

SubtreeIds::SubtreeIds() : stamp_(++g_subtree_tables) {}

void SubtreeIds::Clear() {
  ids_.clear();
  stamp_ = ++g_subtree_tables;
}

std::int32_t SubtreeIds::IdOf(const POSNode& root) {
  auto known = [this](const POSNode& node) {
    return node.subtree_table_ == stamp_ && node.subtree_epoch_ == g_key_epoch;
  };
  if (known(root)) return root.subtree_id_;
  // Children before parents, with a stack of its own: trees may be deep.
  std::vector<std::pair<const POSNode*, std::size_t>> stack;
  stack.emplace_back(&root, 0);
  std::string own;
  char number[16];
  auto append = [&](auto value) {
    own.append(number,
               std::to_chars(number, number + sizeof number, value).ptr);
  };
  while (!stack.empty()) {
    const POSNode& node = *stack.back().first;
    std::size_t& next = stack.back().second;
    if (next < node.children_.size()) {
      const POSNode& child = *node.children_[next++];
      if (!known(child)) stack.emplace_back(&child, 0);
      continue;
    }
    own.clear();
    append(static_cast<std::uint32_t>(node.start_position_));
    own += '.';
    append(static_cast<std::uint32_t>(node.end_position_));
    own += '.';
    append(node.pos_entry_.code());
    own += '.';
    append(node.data_.size());
    own += '.';
    own += node.data_;
    for (const RefHandle<POSNode>& child : node.children_) {
      own += '/';
      append(child->subtree_id_);
    }
    const std::int32_t fresh = static_cast<std::int32_t>(ids_.size());
    node.subtree_id_ = ids_.emplace(own, fresh).first->second;
    node.subtree_table_ = stamp_;
    node.subtree_epoch_ = g_key_epoch;
    stack.pop_back();
  }
  return root.subtree_id_;
}

std::string POSNode::GetKey() const { return CurrentKey(); }

const std::string& POSNode::CurrentKey() const {
  if (key_epoch_ == g_key_epoch) return key_;
  // The children's keys first, so that the whole key is sized at once.
  std::size_t size = 32 + data_.size();
  for (const RefHandle<POSNode>& child : children_) {
    size += 1 + child->CurrentKey().size();
  }
  std::string own;
  own.reserve(size);
  char number[16];
  auto append = [&](auto value) {
    own.append(number,
               std::to_chars(number, number + sizeof number, value).ptr);
  };
  own += '\\';
  append(static_cast<std::uint32_t>(start_position_));
  own += '.';
  append(static_cast<std::uint32_t>(end_position_));
  own += '.';
  append(pos_entry_.code());
  if (!data_.empty()) {
    own += '.';
    own += data_;
  }
  for (const RefHandle<POSNode>& child : children_) {
    own += '/';
    own += child->key_;
  }
  own += '\\';
  key_ = std::move(own);
  key_epoch_ = g_key_epoch;
  return key_;
}

std::string POSNode::GetData() const { return data_; }

void POSNode::SetData(const std::string& data) {
  KeyChanging();
  data_ = data;
}

void POSNode::PrepareTree(bool keep_parent) {
  if (!keep_parent) parent_ = nullptr;
  processed_ = false;
  calculation_stage_ = 0;
  for (const RefHandle<POSNode>& child : children_) {
    child->parent_ = this;
    child->PrepareTree(true);
  }
}

void POSNode::UpdateFromChildren() {
  if (children_.empty()) return;
  spelling_.clear();
  for (const RefHandle<POSNode>& child : children_) {
    child->UpdateFromChildren();
    if (!spelling_.empty() && !child->spelling_.empty()) spelling_ += " ";
    spelling_ += child->spelling_;
  }
  KeyChanging();
  start_position_ = children_.front()->start_position_;
  end_position_ = children_.back()->end_position_;
  bridge_position_ = children_.back()->bridge_position_;
}

void POSNode::SetSortMode(std::int32_t sort_mode) { sort_mode_ = sort_mode; }

void POSNode::SetConstructionLine(const std::string& construction_line) {
  construction_line_ = construction_line;
}

std::string POSNode::GetConstructionLine() const { return construction_line_; }

void POSNode::SetWordIndex(std::int32_t word_index) {
  word_index_ = word_index;
}

std::int32_t POSNode::GetWordIndex() const { return word_index_; }

void POSNode::CountNodesUnder() {
  total_nodes_under_ = 0;
  for (const RefHandle<POSNode>& child : children_) {
    child->CountNodesUnder();
    total_nodes_under_ += child->total_nodes_under_ + 1;
  }
}

// The lines, in order: the node's identity (no prefix), then spelling, part
// of speech, data, construction line, the three positions, the word index
// and the stored node count.
std::string POSNode::Inspect(int indent) const {
  const std::string prefix(indent > 0 ? indent : 0, '\t');
  const char* p = prefix.c_str();
  std::string text = FormatString(
      "Inspection of POSNode %lu:\n",
      static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(this)));
  text += FormatString("%s\tSpelling: %s\n", p, OrNull(spelling_).c_str());
  text +=
      FormatString("%s\tPOSEntry: %s\n", p, OrNull(pos_entry_.name()).c_str());
  text += FormatString("%s\tData: %s\n", p, OrNull(data_).c_str());
  text += FormatString("%s\tConstruction line: %s\n", p,
                       OrNull(construction_line_).c_str());
  text += FormatString("%s\tStart position: %d\n", p, start_position_);
  text += FormatString("%s\tEnd position: %d\n", p, end_position_);
  text += FormatString("%s\tBridge position: %d\n", p, bridge_position_);
  text += FormatString("%s\tWord index: %d\n", p, word_index_);
  text += FormatString("%s\tTotal nodes under: %d\n", p, total_nodes_under_);
  return text;
}

RefHandle<POSNode> POSNode::GetChild(int index) const {
  if (index < 0 || index >= GetChildCount()) return RefHandle<POSNode>();
  return children_[index];
}

RefHandle<POSNode> POSNode::GetParent() const {
  return RefHandle<POSNode>(parent_);
}

void POSNode::SetSpelling(const std::string& spelling) { spelling_ = spelling; }

void POSNode::SetStartPosition(std::int32_t start_position) {
  KeyChanging();
  start_position_ = start_position;
}

void POSNode::SetEndPosition(std::int32_t end_position) {
  KeyChanging();
  end_position_ = end_position;
}

void POSNode::CacheLabels() {
  label_ = GetLabel();
  for (const RefHandle<POSNode>& child : children_) child->CacheLabels();
}

void POSNode::SetParent(RefHandle<POSNode> parent) { parent_ = parent.get(); }

bool POSNode::GetCalculationFlag() const { return calculation_flag_; }

void POSNode::TraceTree() const {
  Output("%s: %s\n", GetLabel().c_str(), construction_line_.c_str());
  for (const RefHandle<POSNode>& child : children_) child->TraceTree();
}

bool POSNode::IsLeaf() const { return children_.empty(); }

void POSNode::MarkProcessed() { processed_ = true; }

bool POSNode::IsProcessed() const { return processed_; }

void POSNode::AddChild(POSNode* child) {
  KeyChanging();
  children_.push_back(RefHandle<POSNode>(child));
}

std::int32_t POSNode::CountDescendants() const {
  std::int32_t count = 0;
  for (const RefHandle<POSNode>& child : children_) {
    count += child->CountDescendants() + 1;
  }
  return count;
}

std::string POSNode::GetLabel() const {
  const std::string name = pos_entry_.name();
  if (spelling_.empty()) return "[" + name + "]";
  return "[" + name + " & \"" + spelling_ + "\"]";
}

bool ByNodeOrder(const RefHandle<POSNode>& a, const RefHandle<POSNode>& b) {
  const std::uint32_t span_a =
      static_cast<std::uint32_t>(a->GetEndPosition()) -
      static_cast<std::uint32_t>(a->GetStartPosition());
  const std::uint32_t span_b =
      static_cast<std::uint32_t>(b->GetEndPosition()) -
      static_cast<std::uint32_t>(b->GetStartPosition());
  if (span_a == span_b) return a->CountDescendants() < b->CountDescendants();
  switch (a->GetSortMode()) {
    case 1:
      return span_a > span_b;
    case 2:
      return span_a < span_b;
    default:
      return false;
  }
}

}  // namespace quenlix
