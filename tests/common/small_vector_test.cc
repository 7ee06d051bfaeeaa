/*
 * Checks how SmallVector moves from its inline places to larger storage. One test counts live
 * elements through a shared counter while sizes cross each capacity limit. The other compares
 * element addresses before and after reserve.
 */
#include "common/small_vector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quenlix {
namespace {

// Growing past the inline capacity keeps the elements in order and moves
// them once; every element is destroyed exactly once, inline or not.
TEST(SmallVectorTest, GrowsPastInlineCapacityKeepingElements) {
  auto alive = std::make_shared<int>(0);
  struct Counted {
    explicit Counted(std::shared_ptr<int> a, int v)
        : alive(std::move(a)), value(v) {
      ++*alive;
    }
    // Copies the other object's pointer instead of moving it, because the moved-from object still
    // has to decrement the counter in its own destructor.
    Counted(Counted&& other) noexcept : alive(other.alive), value(other.value) {
      ++*alive;
    }
    ~Counted() { --*alive; }
    std::shared_ptr<int> alive;
    int value;
  };
  struct Case {
    int count;
    std::size_t capacity;  // doubling from the four inline places
  };
  // The counts sit on each limit and just past it: 4 stays at capacity 4, 5 doubles it to 8, 9
  // doubles it to 16.
  for (const Case& c : {Case{0, 4}, Case{1, 4}, Case{4, 4}, Case{5, 8},
                        Case{8, 8}, Case{9, 16}}) {
    const int count = c.count;
    {
      SmallVector<Counted, 4> v;
      for (int i = 0; i < count; ++i) v.push_back(Counted(alive, i));
      EXPECT_EQ(static_cast<std::size_t>(count), v.size()) << count;
      EXPECT_EQ(count, *alive) << count;
      EXPECT_EQ(count == 0, v.empty());
      EXPECT_EQ(c.capacity, v.capacity()) << count;
      int expected = 0;
      for (const Counted& c : v) EXPECT_EQ(expected++, c.value) << count;
      if (count > 0) {
        EXPECT_EQ(0, v.front().value);
        EXPECT_EQ(count - 1, v.back().value);
      }
    }
    EXPECT_EQ(0, *alive) << count;
  }
}

TEST(SmallVectorTest, ReserveMovesToTheHeapOnlyBeyondCapacity) {
  SmallVector<std::string, 2> v;
  v.push_back("a");
  const std::string* first = &v[0];
  v.reserve(2);
  EXPECT_EQ(first, &v[0]);
  v.reserve(7);
  EXPECT_EQ(7u, v.capacity());
  EXPECT_NE(first, &v[0]);
  // One element plus these six fills the seven reserved places exactly.
  for (int i = 0; i < 6; ++i) v.push_back(std::string(20, 'x'));
  EXPECT_EQ(7u, v.size());
  EXPECT_EQ("a", v[0]);
  EXPECT_EQ(std::string(20, 'x'), v[6]);
}

}  // namespace
}  // namespace quenlix
