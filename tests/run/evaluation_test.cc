#include "run/evaluation.h"

#include <gtest/gtest.h>

#include <new>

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
  ASSERT_EQ(2, kept.use_count());
  engine->RunTestCases(nullptr);
  EXPECT_EQ(1, kept.use_count());
  EXPECT_EQ(0u, CPredicate::KeptAliveCount());
}

// An engine whose tokens of HUGE take more memory than there is.
class OutOfMemoryEngine : public Quenlix {
 public:
  bool AcceptToken(RefHandle<POSNode> token, bool definition_needed) override {
    if (token->GetSpelling() == "HUGE") throw std::bad_alloc();
    return Quenlix::AcceptToken(token, definition_needed);
  }
};

TEST(EvaluationTest, ATestCaseOutOfMemoryIsReportedAndTheRunGoesOn) {
  quenlix_test::ScratchDir dir;
  quenlix_test::ScratchDir::Write("streams.txt", "huge:x:ADJ\ndog:x:NOUN\n");
  RefHandle<Quenlix> engine(new OutOfMemoryEngine());
  engine->index.emplace();
  engine->flatFileName = "missing_flat.txt";
  testing::internal::CaptureStdout();
  engine->BuildDictionary("streams.txt", "POSDictionary");
  testing::internal::GetCapturedStdout();
  std::vector<RefHandle<CalculationContext>> cases;
  for (const char* content : {"huge dog", "dog"}) {
    RefHandle<CalculationContext> context(new CalculationContext());
    context->ApplySetting("ID", content);
    context->ApplySetting("CONTENT", content);
    context->ApplySetting("TARGETPOS", "");
    context->ApplySetting("OUTPUTTOKENS", "TRUE");
    cases.push_back(context);
  }
  engine->SetTestCases(cases);
  testing::internal::CaptureStdout();
  engine->RunTestCases(nullptr);
  EXPECT_EQ(
      "\nEvaluating: \"huge dog\" (ID:huge dog)\n"
      "\nOut of memory: the evaluation of test case huge dog stopped; the "
      "run goes on with the next one.\n"
      "\nEvaluating: \"dog\" (ID:dog)\n"
      "\nTokens before syntactic analysis:\n\n"
      "[NOUN & \"DOG\"], from 0, to: 2, bridge: 0, index: 0\n",
      testing::internal::GetCapturedStdout());
}

}  // namespace
}  // namespace quenlix
