#include "dictionary/node_cache.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace quenlix {
namespace {

struct Item {
  explicit Item(std::uint32_t v) : value(v) {}
  std::uint32_t value;
};

// Random inserts and erases checked against std::map. The ids are a
// scattered few of a large range, as the cached nodes of a big index are, so
// probe chains collide and erasing has to shift entries back.
TEST(NodeCacheTest, AgreesWithMapModel) {
  NodeCache<Item> cache;
  std::map<std::uint32_t, std::uint32_t> model;
  std::mt19937 random(3);
  std::vector<std::uint32_t> pool;
  while (pool.size() < 300) pool.push_back(1 + random() % 1000000);
  for (int step = 0; step < 20000; ++step) {
    const std::uint32_t id = pool[random() % pool.size()];
    if (random() % 3 == 0) {
      cache.Erase(id);
      model.erase(id);
    } else if (model.count(id) == 0) {
      cache.Insert(id, RefHandle<Item>(new Item(id * 7)));
      model[id] = id * 7;
    }
    if (step % 97 == 0) {
      ASSERT_EQ(model.size(), cache.size());
      std::vector<std::uint32_t> ids;
      for (const auto& entry : model) ids.push_back(entry.first);
      ASSERT_EQ(ids, cache.Ids());
      for (std::uint32_t probe : pool) {
        RefHandle<Item>* found = cache.Find(probe);
        ASSERT_EQ(model.count(probe) != 0, found != nullptr) << probe;
        if (found != nullptr) {
          ASSERT_EQ(model[probe], (*found)->value);
        }
      }
    }
  }
  cache.clear();
  EXPECT_EQ(0u, cache.size());
  EXPECT_EQ(nullptr, cache.Find(pool[0]));
  EXPECT_EQ(nullptr, cache.Find(0));
  EXPECT_EQ(0u, RefHandle<Item>::RegisteredCount());
}

}  // namespace
}  // namespace quenlix
