// POSList: the token lattice of one sentence. Nodes are kept by start
// position and part-of-speech code, in order of addition; the lattice owns
// one reference to each node. The tokenizer fills it, the parsers extend it
// in place, and the analysis reads it by range.
#ifndef QUENLIX_SYNTAX_POS_LIST_H_
#define QUENLIX_SYNTAX_POS_LIST_H_

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/flat_hash_map.h"
#include "common/ref_handle.h"
#include "syntax/pos_node.h"

namespace quenlix {

// Final: the destructor is not virtual, a lattice is always destroyed as a
// POSList.
class POSList final {
 public:
  using NodeList = std::vector<RefHandle<POSNode>>;
  // start position -> part-of-speech code -> nodes in order of addition.
  using Store = std::map<std::int32_t, std::map<std::int32_t, NodeList>>;

  // With `reject_duplicates`, Add refuses a node whose key (GetKey) is
  // already in the lattice.
  explicit POSList(bool reject_duplicates);
  POSList(const POSList&) = delete;
  POSList& operator=(const POSList&) = delete;
  ~POSList() = default;

  // Adds the node and returns it, or returns a null handle when it is
  // refused as a duplicate (the lattice then is unchanged). Every addition
  // restarts the iteration of Next.
  virtual RefHandle<POSNode> Add(RefHandle<POSNode> node);

  // Removes every node.
  virtual void Clear();

  // Makes room for `count` more nodes, so that adding them is quicker. The
  // lattice is unchanged.
  void Reserve(std::size_t count);

  virtual const Store& Tokens() const { return tokens_; }

  // Sets `node` to the next node in lattice order (ascending start, then
  // part-of-speech code, then order of addition) and returns true; after the
  // last node returns false and starts over, so the next call begins a new
  // pass. Two loops over one lattice must not interleave.
  virtual bool Next(RefHandle<POSNode>& node);

  // "label, from S, to: E, bridge: B, index: W".
  virtual std::string Describe(const RefHandle<POSNode>& node) const;

  // The nodes at `start` with the pattern's part of speech that match the
  // pattern (POSNode::Match), in order of addition.
  NodeList TokensAt(std::int32_t start, const POSNode& pattern) const;

  // TokensAt for every position from `from` to `to` inclusive (-1: the
  // lattice's minStart / maxEnd), each node's sort mode set to `sort_mode`;
  // a sort mode other than 0 then sorts the whole list with ByNodeOrder.
  NodeList TokensInRange(std::int32_t from, std::int32_t to,
                         const POSNode& pattern, std::int32_t sort_mode) const;

  // Prints each distinct description once, in lattice order, through
  // Output; a description met n > 1 times ends in ", n times".
  void Print();

  std::int32_t minStart() const { return min_start_; }  // -1 while empty
  std::int32_t maxEnd() const { return max_end_; }      // -1 while empty
  std::int32_t count() const { return count_; }
  bool rejectDuplicates() const { return reject_duplicates_; }

 private:
  void RestartIteration();

  Store tokens_;
  // Iteration state: the current start and code entries and the index of
  // the next node in that list.
  Store::const_iterator start_it_;
  std::map<std::int32_t, NodeList>::const_iterator code_it_;
  std::size_t node_index_ = 0;
  bool iterating_ = false;
  std::int32_t min_start_ = -1;
  std::int32_t max_end_ = -1;
  bool reject_duplicates_;
  // With reject_duplicates_: the nodes added, chained by key hash. A hash
  // leads to the last node added under it, each node to the one before
  // (-1 ends the chain); a new node is refused when a node of its chain has
  // the same key.
  FlatHashMap<std::uint64_t, std::int32_t> key_chains_;
  std::vector<std::pair<const POSNode*, std::int32_t>> keyed_;
  std::int32_t count_ = 0;
  // The node list of the last Add, of start last_start_ and code last_code_.
  NodeList* last_list_ = nullptr;
  std::int32_t last_start_ = 0;
  std::int32_t last_code_ = 0;
};

}  // namespace quenlix

#endif  // QUENLIX_SYNTAX_POS_LIST_H_
