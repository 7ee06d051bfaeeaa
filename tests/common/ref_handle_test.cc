/*
 * Checks that RefHandle keeps one count per object, even when a raw pointer is wrapped twice, and
 * destroys the object with its last handle. Tracked and Opaque report each destruction to a
 * counter owned by the test. RegisteredCount is shared by the tests, so each object must be gone
 * by the end of its test.
 */
#include "common/ref_handle.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "common/ref_handle_opaque.h"

namespace quenlix {
namespace {

struct Tracked {
  explicit Tracked(int* deaths) : deaths(deaths) {}
  ~Tracked() { ++*deaths; }
  int* deaths;
  // Owns the next object, so destroying one Tracked can release a whole chain.
  RefHandle<Tracked> child;
};

TEST(RefHandleTest, OneCountPerObjectWhateverPointerItComesFrom) {
  int deaths = 0;
  Tracked* raw = new Tracked(&deaths);
  RefHandle<Tracked> a(raw);
  RefHandle<Tracked> b(raw);  // the same block again, from the raw pointer
  EXPECT_EQ(2, a.use_count());
  EXPECT_EQ(a, b);
  RefHandle<Tracked> c = b;
  EXPECT_EQ(3, a.use_count());
  // Three handles, but one object: the registry counts objects.
  EXPECT_EQ(1u, RefHandle<Tracked>::RegisteredCount());
  a.reset();
  b = RefHandle<Tracked>();
  EXPECT_EQ(0, deaths);
  EXPECT_EQ(1, c.use_count());
  c = c;  // self-assignment keeps the object
  EXPECT_EQ(0, deaths);
  c.reset();
  EXPECT_EQ(1, deaths);
  EXPECT_EQ(0u, RefHandle<Tracked>::RegisteredCount());
}

TEST(RefHandleTest, NullHandlesReferToNothing) {
  RefHandle<Tracked> empty;
  RefHandle<Tracked> from_null(nullptr);
  EXPECT_FALSE(empty);
  EXPECT_FALSE(from_null);
  EXPECT_EQ(0, empty.use_count());
  EXPECT_EQ(nullptr, from_null.get());
  EXPECT_EQ(0u, RefHandle<Tracked>::RegisteredCount());
}

TEST(RefHandleTest, ReleasingAnOwnerReleasesWhatItHolds) {
  int deaths = 0;
  std::vector<RefHandle<Tracked>> chain;
  RefHandle<Tracked> root(new Tracked(&deaths));
  // A raw pointer adds no count; `root` keeps the chain alive.
  Tracked* last = root.get();
  for (int i = 0; i < 1000; ++i) {
    last->child = RefHandle<Tracked>(new Tracked(&deaths));
    last = last->child.get();
  }
  RefHandle<Tracked> kept(last);  // found again through the registry
  // One count is the parent's `child`, the other is `kept`.
  EXPECT_EQ(2, kept.use_count());
  root.reset();
  // Of the 1001 objects, only the last survives, held by `kept`.
  EXPECT_EQ(1000, deaths);
  EXPECT_EQ(1, kept.use_count());
  kept.reset();
  EXPECT_EQ(1001, deaths);
  EXPECT_EQ(0u, RefHandle<Tracked>::RegisteredCount());
}

// Copies, assignments and the last release happen here, where Opaque is
// only declared; its destructor must still run, once.
TEST(RefHandleTest, ReleasesWhereTheClassIsOnlyDeclared) {
  int deaths = 0;
  RefHandle<Opaque> a = MakeOpaque(&deaths);
  RefHandle<Opaque> b = a;
  RefHandle<Opaque> c;
  c = b;
  EXPECT_EQ(3, a.use_count());
  a = RefHandle<Opaque>();
  b.reset();
  EXPECT_EQ(0, deaths);
  RefHandle<Opaque> d = std::move(c);
  // The move hands over c's share, so the count stays at 1.
  EXPECT_EQ(1, d.use_count());
  d = MakeOpaque(&deaths);  // the first one goes
  EXPECT_EQ(1, deaths);
  d.reset();
  EXPECT_EQ(2, deaths);
  EXPECT_EQ(0u, RefHandle<Opaque>::RegisteredCount());
}

}  // namespace
}  // namespace quenlix
