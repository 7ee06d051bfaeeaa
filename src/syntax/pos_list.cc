// The token lattice.
#include "syntax/pos_list.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "common/output.h"

namespace quenlix {

// Nodes are kept by start position, then by part-of-speech code, in order of arrival. Add files
// them there, and the iteration and the queries read the same structure. A lattice that refuses
// duplicates also keeps a key index beside it.
POSList::POSList(bool reject_duplicates)
    : reject_duplicates_(reject_duplicates) {
  RestartIteration();
}

void POSList::RestartIteration() { iterating_ = false; }

// Returns the stored node, or a null handle when the node is null or refused as a duplicate.
// Adding a node restarts a running Next iteration; a refusal returns earlier and leaves it where
// it was.
RefHandle<POSNode> POSList::Add(RefHandle<POSNode> node) {
  if (!node) return RefHandle<POSNode>();
  // Keys cover whole subtrees and only ever serve to refuse duplicates, so
  // a lattice that keeps duplicates does not record them.
  if (reject_duplicates_) {
    // 0 marks a free slot of the map.
    std::uint64_t hash = node->GetKeyHash();
    if (hash == 0) hash = 1;
    std::int32_t* chain = key_chains_.Find(hash);
    const std::int32_t last = chain != nullptr ? *chain : -1;
    // Walks the nodes that share this hash from newest to oldest; each entry's second is the index
    // of the one before, -1 ending the chain. Equal hashes do not prove equal keys, so SameKey
    // decides.
    for (std::int32_t i = last; i >= 0; i = keyed_[i].second) {
      if (POSNode::SameKey(*keyed_[i].first, *node))
        return RefHandle<POSNode>();
    }
    const std::int32_t added = static_cast<std::int32_t>(keyed_.size());
    // Holds a plain pointer; the handle stored in tokens_ below keeps the node alive.
    keyed_.emplace_back(node.get(), last);
    if (chain != nullptr) {
      *chain = added;
    } else {
      key_chains_.Insert(hash, added);
    }
  }
  const std::int32_t start = node->GetStartPosition();
  const std::int32_t end = node->GetEndPosition();
  // The first node sets both bounds whatever its positions: compared with -1, a start of 3 would
  // never become the minimum.
  if (count_ == 0 || start < min_start_) min_start_ = start;
  if (count_ == 0 || end > max_end_) max_end_ = end;
  RestartIteration();
  const std::int32_t code = node->GetPOSEntry().code();
  // Nodes often come in runs of one start and part of speech.
  if (last_list_ == nullptr || last_start_ != start || last_code_ != code) {
    last_list_ = &tokens_[start][code];
    last_start_ = start;
    last_code_ = code;
  }
  last_list_->push_back(std::move(node));
  ++count_;
  return last_list_->back();
}

void POSList::Reserve(std::size_t count) {
  if (!reject_duplicates_) return;
  key_chains_.Reserve(keyed_.size() + count);
  keyed_.reserve(keyed_.size() + count);
}

void POSList::Clear() {
  tokens_.clear();
  // The cached list pointer would dangle once tokens_ is emptied.
  last_list_ = nullptr;
  key_chains_.clear();
  keyed_.clear();
  count_ = 0;
  min_start_ = max_end_ = -1;
  RestartIteration();
}

// Gives one node per call. After the last it returns false, leaves `node` unchanged and rewinds,
// so the next call begins a new pass.
bool POSList::Next(RefHandle<POSNode>& node) {
  if (!iterating_) {
    start_it_ = tokens_.begin();
    if (start_it_ != tokens_.end()) code_it_ = start_it_->second.begin();
    node_index_ = 0;
    iterating_ = true;
  }
  while (start_it_ != tokens_.end()) {
    if (code_it_ == start_it_->second.end()) {
      ++start_it_;
      if (start_it_ != tokens_.end()) code_it_ = start_it_->second.begin();
      node_index_ = 0;
      continue;
    }
    if (node_index_ < code_it_->second.size()) {
      node = code_it_->second[node_index_++];
      return true;
    }
    ++code_it_;
    node_index_ = 0;
  }
  RestartIteration();
  return false;
}

// Numbers print as unsigned 32-bit values: -1 appears as 4294967295.
std::string POSList::Describe(const RefHandle<POSNode>& node) const {
  auto unsigned_of = [](std::int32_t v) {
    return static_cast<unsigned long>(static_cast<std::uint32_t>(v));
  };
  return FormatString("%s, from %lu, to: %lu, bridge: %lu, index: %lu",
                      node->GetLabel().c_str(),
                      unsigned_of(node->GetStartPosition()),
                      unsigned_of(node->GetEndPosition()),
                      unsigned_of(node->GetBridgePosition()),
                      unsigned_of(node->GetWordIndex()));
}

POSList::NodeList POSList::TokensAt(std::int32_t start,
                                    const POSNode& pattern) const {
  NodeList result;
  auto at_start = tokens_.find(start);
  if (at_start == tokens_.end()) return result;
  auto at_code = at_start->second.find(pattern.GetPOSEntry().code());
  if (at_code == at_start->second.end()) return result;
  for (const RefHandle<POSNode>& node : at_code->second) {
    if (node->Match(pattern) == 0) result.push_back(node);
  }
  return result;
}

// A bound of -1 stands for the lattice's own limit; both ends are included. The sort mode is set
// on the shared nodes themselves, so it stays on them after the call.
POSList::NodeList POSList::TokensInRange(std::int32_t from, std::int32_t to,
                                         const POSNode& pattern,
                                         std::int32_t sort_mode) const {
  if (from == -1) from = min_start_;
  if (to == -1) to = max_end_;
  NodeList result;
  for (std::int32_t p = from; p <= to; ++p) {
    for (RefHandle<POSNode>& node : TokensAt(p, pattern)) {
      node->SetSortMode(sort_mode);
      result.push_back(std::move(node));
    }
  }
  if (sort_mode == 0) return result;
  // The keys answer as ByNodeOrder does, so the stable sort gives the same
  // order; counting descendants in the comparison would count big trees
  // again at every step.
  std::vector<std::pair<NodeOrderKey, RefHandle<POSNode>>> keyed;
  keyed.reserve(result.size());
  for (RefHandle<POSNode>& node : result) {
    // std::move only casts here, so the key is computed before the handle is moved from.
    keyed.emplace_back(GetNodeOrderKey(*node), std::move(node));
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) {
                     return ByNodeOrderKey(a.first, b.first);
                   });
  for (std::size_t i = 0; i < keyed.size(); ++i) {
    result[i] = std::move(keyed[i].second);
  }
  return result;
}

// The first pass counts equal descriptions, the second prints each where it first occurs: A, B, A
// gives A with "2 times", then B. It discards any iteration in progress.
void POSList::Print() {
  std::map<std::string, int> counts;
  RefHandle<POSNode> node;
  RestartIteration();
  while (Next(node)) ++counts[Describe(node)];
  RestartIteration();
  while (Next(node)) {
    std::string line = Describe(node);
    int& count = counts[line];
    if (count == 0) continue;
    line +=
        count == 1 ? std::string("\n") : FormatString(", %d times\n", count);
    Output("%s", line.c_str());
    // Zero marks the line as printed, so later equal nodes are skipped.
    count = 0;
  }
}

}  // namespace quenlix
