/*
 * Runs an engine without test cases to show that RunTestCases drops the references taken by
 * KeepAlive.
 */
#include "run/evaluation.h"

#include <gtest/gtest.h>

#include "predicates/predicate.h"
#include "run/engine.h"
#include "scratch_dir.h"

namespace quenlix {
namespace {

TEST(EvaluationTest, RunTestCasesReleasesKeptPredicatesAtTheEnd) {
  quenlix_test::ScratchDir dir;
  CPredicate::ReleaseKeptAlive();
  RefHandle<Quenlix> engine(new Quenlix());
  engine->flatFileName = "missing_flat.txt";
  RefHandle<CPredicate> kept(new CPredicate());
  kept->KeepAlive();
  // The handle and the kept list hold one reference each; only the latter may go.
  ASSERT_EQ(2, kept.use_count());
  engine->RunTestCases(nullptr);
  EXPECT_EQ(1, kept.use_count());
  EXPECT_EQ(0u, CPredicate::KeptAliveCount());
}

}  // namespace
}  // namespace quenlix
