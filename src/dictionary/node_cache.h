// NodeCache: the loaded nodes of an index, by node id. Every step of a walk
// looks a node up here, so the table is open-addressed (linear probing, at
// most half full): a look-up is a multiplication and usually one probe,
// with no allocation per node.
#ifndef QUENLIX_DICTIONARY_NODE_CACHE_H_
#define QUENLIX_DICTIONARY_NODE_CACHE_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "common/ref_handle.h"

namespace quenlix {

template <class Node>
class NodeCache {
 public:
  NodeCache() : slots_(16), shift_(28) {}

  // The cached node `id`, or null. Id 0 is never cached.
  RefHandle<Node>* Find(std::uint32_t id) {
    if (id == 0) return nullptr;
    for (std::size_t i = Home(id);; i = (i + 1) & Mask()) {
      if (slots_[i].id == id) return &slots_[i].node;
      if (slots_[i].id == 0) return nullptr;
    }
  }

  // Caches `node` under `id` (not 0), which must not be cached yet.
  void Insert(std::uint32_t id, RefHandle<Node> node) {
    if (2 * (size_ + 1) > slots_.size()) Grow();
    Place(id, std::move(node));
    ++size_;
  }

  // Drops the node `id`, if cached.
  void Erase(std::uint32_t id) {
    std::size_t hole = Home(id);
    while (slots_[hole].id != id) {
      if (slots_[hole].id == 0) return;
      hole = (hole + 1) & Mask();
    }
    slots_[hole] = Slot();
    --size_;
    // Moves back the entries that probed past the hole.
    for (std::size_t j = (hole + 1) & Mask(); slots_[j].id != 0;
         j = (j + 1) & Mask()) {
      const std::size_t home = Home(slots_[j].id);
      const bool reachable =
          hole <= j ? (home > hole && home <= j) : (home > hole || home <= j);
      if (reachable) continue;
      slots_[hole] = std::move(slots_[j]);
      slots_[j] = Slot();
      hole = j;
    }
  }

  // The cached ids, ascending.
  std::vector<std::uint32_t> Ids() const {
    std::vector<std::uint32_t> ids;
    ids.reserve(size_);
    for (const Slot& slot : slots_) {
      if (slot.id != 0) ids.push_back(slot.id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  std::size_t size() const { return size_; }

  void clear() {
    slots_.assign(16, Slot());
    shift_ = 28;
    size_ = 0;
  }

 private:
  struct Slot {
    std::uint32_t id = 0;  // 0: empty
    RefHandle<Node> node;
  };

  std::size_t Mask() const { return slots_.size() - 1; }
  // Fibonacci hashing: the top bits of the product.
  std::size_t Home(std::uint32_t id) const {
    return static_cast<std::uint32_t>(id * 2654435761u) >> shift_;
  }
  void Place(std::uint32_t id, RefHandle<Node> node) {
    std::size_t i = Home(id);
    while (slots_[i].id != 0) i = (i + 1) & Mask();
    slots_[i].id = id;
    slots_[i].node = std::move(node);
  }
  void Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    --shift_;
    for (Slot& slot : old) {
      if (slot.id != 0) Place(slot.id, std::move(slot.node));
    }
  }

  std::vector<Slot> slots_;  // 2^(32 - shift_) slots
  int shift_;
  std::size_t size_ = 0;
};

}  // namespace quenlix

#endif  // QUENLIX_DICTIONARY_NODE_CACHE_H_
