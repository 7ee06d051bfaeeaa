// NodeCache: the loaded nodes of an index, by node id (never 0).
#ifndef QUENLIX_DICTIONARY_NODE_CACHE_H_
#define QUENLIX_DICTIONARY_NODE_CACHE_H_

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/flat_hash_map.h"
#include "common/ref_handle.h"

namespace quenlix {

template <class Node>
class NodeCache : public FlatHashMap<std::uint32_t, RefHandle<Node>> {
 public:
  // The cached ids, ascending: trimming and saving go in id order.
  std::vector<std::uint32_t> Ids() const {
    std::vector<std::uint32_t> ids;
    ids.reserve(this->size());
    this->ForEach(
        [&](std::uint32_t id, const RefHandle<Node>&) { ids.push_back(id); });
    std::sort(ids.begin(), ids.end());
    return ids;
  }
};

}  // namespace quenlix

#endif  // QUENLIX_DICTIONARY_NODE_CACHE_H_
