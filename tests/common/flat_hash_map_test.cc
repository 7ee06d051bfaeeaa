#include "common/flat_hash_map.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace quenlix {
namespace {

// Reserving keeps what is stored, and what is inserted afterwards is found
// like anything else; FindOrInsert stores a fresh value once per key.
TEST(FlatHashMapTest, ReserveAndFindOrInsert) {
  for (std::size_t reserve : {0u, 1u, 7u, 100u, 5000u}) {
    FlatHashMap<std::uint64_t, int> map;
    for (std::uint64_t k = 1; k <= 10; ++k) map.Insert(k << 40, int(k));
    map.Reserve(reserve);
    for (std::uint64_t k = 11; k <= 3000; ++k)
      *map.FindOrInsert(k << 40) = int(k);
    EXPECT_EQ(3000u, map.size()) << reserve;
    for (std::uint64_t k = 1; k <= 3000; ++k) {
      int* found = map.Find(k << 40);
      ASSERT_NE(nullptr, found) << reserve << " " << k;
      EXPECT_EQ(int(k), *found);
    }
    EXPECT_EQ(nullptr, map.Find(3001ull << 40));
    *map.FindOrInsert(5ull << 40) += 100;
    EXPECT_EQ(105, *map.Find(5ull << 40));
    EXPECT_EQ(3000u, map.size());
  }
}

}  // namespace
}  // namespace quenlix
