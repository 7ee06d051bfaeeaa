// POSNode construction, tree upkeep and text forms, and ByNodeOrder.
// Matching and navigation are in node_navigation.cc.
#include "syntax/pos_node.h"

#include <charconv>
#include <cstdint>

#include "common/output.h"
#include "script/javascript_host.h"

namespace quenlix {
namespace {

std::string OrNull(const std::string& s) { return s.empty() ? "NULL" : s; }

// Builds the "POSNode" script class once, as soon as V8 runs. Nodes made
// before V8 starts (dictionary tools) leave it for a later node.
void BuildNodeScriptClass() {
  static bool built = false;
  if (built) return;
  v8::Isolate* isolate = JavascriptIsolate();
  if (isolate == nullptr) return;
  v8::HandleScope scope(isolate);
  POSNode::ScriptTemplate(isolate);
  built = true;
}

}  // namespace

POSNode::POSNode(const POSEntry& pos_entry, const std::string& spelling,
                 std::int32_t start_position, std::int32_t end_position,
                 std::int32_t bridge_position, const std::string& data)
    : pos_entry_(pos_entry),
      start_position_(start_position),
      end_position_(end_position),
      bridge_position_(bridge_position),
      word_index_(0),
      spelling_(spelling),
      parent_(nullptr),
      data_(data),
      total_nodes_under_(0),
      sort_mode_(0),
      calculation_index_(-1),
      processed_(false),
      calculation_flag_(false),
      calculation_stage_(0) {
  BuildNodeScriptClass();
}

namespace {
#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer nodes go straight to the heap, so that a use of a
// released node is reported.
constexpr bool kReuseNodeMemory = false;
#else
constexpr bool kReuseNodeMemory = true;
#endif

// Memory of dropped nodes, each sizeof(POSNode) bytes, for reuse.
std::vector<void*>& FreeNodeMemory() {
  static auto* free_memory = new std::vector<void*>();
  return *free_memory;
}
}  // namespace

void* POSNode::operator new(std::size_t size) {
  std::vector<void*>& free_memory = FreeNodeMemory();
  if (!kReuseNodeMemory || size != sizeof(POSNode) || free_memory.empty())
    return ::operator new(size);
  void* memory = free_memory.back();
  free_memory.pop_back();
  return memory;
}

void POSNode::operator delete(void* memory, std::size_t size) {
  if (memory == nullptr) return;
  if (!kReuseNodeMemory || size != sizeof(POSNode)) {
    ::operator delete(memory);
    return;
  }
  FreeNodeMemory().push_back(memory);
}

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
  if (key_epoch_ != 0 || hash_epoch_ != 0) ++g_key_epoch;
}

// The hash is polynomial over the bytes of the key text, so a parent's hash
// follows from its own bytes and the children's (hash, base^length) pairs:
// appending text t to text s gives h(s) * base^|t| + h(t).
namespace {
const std::uint64_t kKeyHashBase = 0x100000001b3ull;

// kKeyHashBase^n for n = 0 .. 16.
struct BasePowers {
  BasePowers() {
    power[0] = 1;
    for (int i = 1; i <= 16; ++i) power[i] = power[i - 1] * kKeyHashBase;
  }
  std::uint64_t power[17];
};
const BasePowers kBasePowers;

struct KeyHasher {
  std::uint64_t hash = 0;
  std::uint64_t power = 1;

  void Byte(unsigned char c) {
    hash = hash * kKeyHashBase + c;
    power *= kKeyHashBase;
  }
  void Bytes(const char* begin, const char* end) {
    for (; end - begin > 16; begin += 16) {
      for (int i = 0; i < 16; ++i)
        hash = hash * kKeyHashBase + static_cast<unsigned char>(begin[i]);
      power *= kBasePowers.power[16];
    }
    for (const char* at = begin; at != end; ++at)
      hash = hash * kKeyHashBase + static_cast<unsigned char>(*at);
    power *= kBasePowers.power[end - begin];
  }
  template <class Number>
  void Decimal(Number value) {
    char number[16];
    Bytes(number, std::to_chars(number, number + sizeof number, value).ptr);
  }
  void Append(std::uint64_t other_hash, std::uint64_t other_power) {
    hash = hash * other_power + other_hash;
    power *= other_power;
  }
};
}  // namespace

void POSNode::HashFromChildren() const {
  KeyHasher h;
  h.Byte('\\');
  h.Decimal(static_cast<std::uint32_t>(start_position_));
  h.Byte('.');
  h.Decimal(static_cast<std::uint32_t>(end_position_));
  h.Byte('.');
  h.Decimal(pos_entry_.code());
  if (!data_.empty()) {
    h.Byte('.');
    h.Bytes(data_.data(), data_.data() + data_.size());
  }
  for (const RefHandle<POSNode>& child : children_) {
    h.Byte('/');
    h.Append(child->key_hash_, child->key_power_);
  }
  h.Byte('\\');
  key_hash_ = h.hash;
  key_power_ = h.power;
  hash_epoch_ = g_key_epoch;
}

std::uint64_t POSNode::GetKeyHash() const {
  if (hash_epoch_ == g_key_epoch) return key_hash_;
  bool children_known = true;
  for (const RefHandle<POSNode>& child : children_)
    children_known = children_known && child->hash_epoch_ == g_key_epoch;
  if (children_known) {
    HashFromChildren();
    return key_hash_;
  }
  // Children before parents, with a stack of its own: trees may be deep.
  std::vector<std::pair<const POSNode*, std::size_t>> stack;
  stack.emplace_back(this, 0);
  while (!stack.empty()) {
    const POSNode& node = *stack.back().first;
    std::size_t& next = stack.back().second;
    if (next < node.children_.size()) {
      const POSNode& child = *node.children_[next++];
      if (child.hash_epoch_ != g_key_epoch) stack.emplace_back(&child, 0);
      continue;
    }
    node.HashFromChildren();
    stack.pop_back();
  }
  return key_hash_;
}

bool POSNode::SameStructure(const POSNode& a, const POSNode& b) {
  if (&a == &b) return true;
  // Pairs still to compare, with a stack of its own: trees may be deep.
  std::vector<std::pair<const POSNode*, const POSNode*>> pending;
  pending.emplace_back(&a, &b);
  while (!pending.empty()) {
    const POSNode& x = *pending.back().first;
    const POSNode& y = *pending.back().second;
    pending.pop_back();
    if (&x == &y) continue;
    if (x.start_position_ != y.start_position_ ||
        x.end_position_ != y.end_position_ ||
        x.pos_entry_.code() != y.pos_entry_.code() || x.data_ != y.data_ ||
        x.children_.size() != y.children_.size()) {
      return false;
    }
    for (std::size_t i = 0; i < x.children_.size(); ++i)
      pending.emplace_back(x.children_[i].get(), y.children_[i].get());
  }
  return true;
}

bool POSNode::HasSeparatorInData() const {
  std::vector<const POSNode*> pending{this};
  while (!pending.empty()) {
    const POSNode& node = *pending.back();
    pending.pop_back();
    if (node.data_.find_first_of("\\/.") != std::string::npos) return true;
    for (const RefHandle<POSNode>& child : node.children_)
      pending.push_back(child.get());
  }
  return false;
}

bool POSNode::SameKey(const POSNode& a, const POSNode& b) {
  if (SameStructure(a, b)) return true;
  // Only data that holds the key's own separators can make different
  // fields spell the same key; the texts decide then.
  if (!a.HasSeparatorInData() && !b.HasSeparatorInData()) return false;
  return a.CurrentKey() == b.CurrentKey();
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

void POSNode::PrepareTree(StackBasedContext* script_environment,
                          bool keep_parent) {
  if (!keep_parent) parent_ = nullptr;
  script_environment_ = script_environment;
  processed_ = false;
  calculation_stage_ = 0;
  initializers_.clear();
  initializer_index_.clear();
  indexed_initializers_ = 0;
  result_predicates_.clear();
  result_index_.clear();
  indexed_results_ = 0;
  for (const RefHandle<POSNode>& child : children_) {
    child->parent_ = this;
    child->PrepareTree(script_environment, true);
  }
}

void POSNode::AddInitializer(const std::string& predicate_string) {
  RefHandle<CPredicate> predicate(new CPredicate());
  predicate->SetPredicateString(predicate_string);
  if (predicate->GetPrimitive() == UNSET) return;
  for (; indexed_initializers_ < initializers_.size();
       ++indexed_initializers_) {
    initializer_index_.emplace(
        initializers_[indexed_initializers_]->EqualityHash(),
        indexed_initializers_);
  }
  const std::size_t hash = predicate->EqualityHash();
  const auto candidates = initializer_index_.equal_range(hash);
  for (auto it = candidates.first; it != candidates.second; ++it) {
    if (initializers_[it->second]->IsEqual(predicate)) return;
  }
  initializer_index_.emplace(hash, initializers_.size());
  initializers_.push_back(predicate);
  ++indexed_initializers_;
}

bool POSNode::HasPredicatesForBranches() const {
  for (const RefHandle<POSNode>& child : children_) {
    if (child->children_.size() >= 2 && child->result_predicates_.empty()) {
      return false;
    }
    if (!child->HasPredicatesForBranches()) return false;
  }
  return true;
}

void POSNode::AddResultPredicate(const RefHandle<CPredicate>& predicate,
                                 bool propagate) {
  if (!predicate || predicate->GetPrimitive() == UNSET) return;
  const std::size_t hash = predicate->EqualityHash();
  POSNode* node = this;
  for (;;) {
    if (node->HasResult(predicate, hash)) return;
    if (!node->HasPredicatesForBranches()) return;
    node->result_index_.emplace(hash, node->result_predicates_.size());
    node->result_predicates_.push_back(predicate);
    ++node->indexed_results_;
    node = node->parent_;
    if (!propagate || node == nullptr || node->CountDescendants() != 1) return;
  }
}

bool POSNode::HasResult(const RefHandle<CPredicate>& predicate,
                        std::size_t hash) {
  if (indexed_results_ > result_predicates_.size()) {
    result_index_.clear();
    indexed_results_ = 0;
  }
  for (; indexed_results_ < result_predicates_.size(); ++indexed_results_) {
    result_index_.emplace(result_predicates_[indexed_results_]->EqualityHash(),
                          indexed_results_);
  }
  const auto candidates = result_index_.equal_range(hash);
  for (auto it = candidates.first; it != candidates.second; ++it) {
    if (result_predicates_[it->second]->IsEqual(predicate)) return true;
  }
  return false;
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

void POSNode::AddChild(const RefHandle<POSNode>& child) {
  KeyChanging();
  children_.push_back(child);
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

NodeOrderKey GetNodeOrderKey(const POSNode& node) {
  NodeOrderKey key;
  key.span = static_cast<std::uint32_t>(node.GetEndPosition()) -
             static_cast<std::uint32_t>(node.GetStartPosition());
  key.descendants = node.CountDescendants();
  key.sort_mode = node.GetSortMode();
  return key;
}

bool ByNodeOrderKey(const NodeOrderKey& a, const NodeOrderKey& b) {
  if (a.span == b.span) return a.descendants < b.descendants;
  switch (a.sort_mode) {
    case 1:
      return a.span > b.span;
    case 2:
      return a.span < b.span;
    default:
      return false;
  }
}

bool ByNodeOrder(const RefHandle<POSNode>& a, const RefHandle<POSNode>& b) {
  return ByNodeOrderKey(GetNodeOrderKey(*a), GetNodeOrderKey(*b));
}

}  // namespace quenlix
