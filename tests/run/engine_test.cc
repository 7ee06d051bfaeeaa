/*
 * Checks the engine as the current instance and its decision to accept a token. The constructor
 * makes the engine current and the destructor clears that again, so these tests hold it in a
 * handle with a clear scope. Token checks read scripts relative to the working directory through a
 * file cache, which is why they run in a scratch directory and clear the cache around each batch
 * of files.
 */
#include "run/engine.h"

#include <gtest/gtest.h>

#include "scratch_dir.h"
#include "script/script_library.h"

namespace quenlix {
namespace {

TEST(EngineTest, SetTestCasesAppendsAndDestructorClearsCurrent) {
  {
    RefHandle<Quenlix> engine(new Quenlix());
    EXPECT_EQ(engine.get(), Quenlix::Current());
    RefHandle<CalculationContext> a(new CalculationContext());
    engine->SetTestCases({a});
    engine->SetTestCases(
        {a, RefHandle<CalculationContext>(new CalculationContext())});
    // The second call appends and keeps duplicates: 1 + 2 = 3 entries. Two of them are a, which
    // with the local handle gives a use count of 3.
    EXPECT_EQ(3u, engine->testCases.size());
    EXPECT_EQ(3, a.use_count());
  }
  EXPECT_EQ(nullptr, Quenlix::Current());
}

TEST(EngineTest, AcceptTokenWithAndWithoutDefinitions) {
  quenlix_test::ScratchDir dir;
  ClearFileCache();
  RefHandle<Quenlix> engine(new Quenlix());
  auto token = [](const char* pos, const char* spelling) {
    return RefHandle<POSNode>(
        new POSNode(POSEntry(pos), spelling, 0, 2, 0, ""));
  };
  // Without definitions nothing is read: a script written later is seen.
  EXPECT_TRUE(engine->AcceptToken(token("VERB", "run"), false));
  EXPECT_FALSE(engine->AcceptToken(token("VERB", "run"), true));
  // Lookups above may have been cached, so the cache must be cleared before new scripts are
  // written.
  ClearFileCache();
  dir.Write("Conceptual Analysis/run.js", "switch (x) { case \"VERB\": }");
  dir.Write("Conceptual Analysis/walk.js", "switch (x) { case \"NOUN\": }");
  EXPECT_TRUE(engine->AcceptToken(token("VERB", "run"), true));
  // A word's own script decides by its case labels: run has only VERB and walk only NOUN, so the
  // other combinations are refused.
  EXPECT_FALSE(engine->AcceptToken(token("NOUN", "run"), true));
  EXPECT_FALSE(engine->AcceptToken(token("VERB", "walk"), true));
  ClearFileCache();
  dir.Write("Conceptual Analysis/POS scripts/VERB.js", "verb();");
  dir.Write("Conceptual Analysis/POS scripts/ADJ.js", "");
  // A script for the part of speech is enough by itself, even for jump, which has no script. An
  // empty one, as for ADJ, does not count.
  EXPECT_TRUE(engine->AcceptToken(token("VERB", "walk"), true));
  EXPECT_TRUE(engine->AcceptToken(token("VERB", "jump"), true));
  EXPECT_FALSE(engine->AcceptToken(token("ADJ", "big"), true));
  ClearFileCache();
}

}  // namespace
}  // namespace quenlix
