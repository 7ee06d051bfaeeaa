#include "run/evaluation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "common/output.h"
#include "predicates/predicate.h"
#include "run/dictionary_setup.h"
#include "run/engine.h"
#include "run/test_case_file.h"
#include "scratch_dir.h"
#include "script/javascript_host.h"
#include "script/stack_based_context.h"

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

// Thousands of test cases whose scripts make predicates in every way they
// can (new_predicate, initializers, junctions, post-processing, the result
// predicate and the choice of a disambiguation script) leave no more
// predicates alive in the last than in the second: what they made is
// released with each test case, but for the purestPredicate that the next
// test case still sees.
TEST(EvaluationTest, PredicatesMadeByScriptsAreReleasedWithEachTestCase) {
  quenlix_test::ScratchDir dir;
  using quenlix_test::ScratchDir;
  ScratchDir::Write("streams.txt", "dog:x:NOUN\nbarks:x:VERB\n");
  ScratchDir::Write("SyntaxTransform.txt", "S: [NOUN] [VERB] -> SENTENCE\n");
  ScratchDir::Write("Conceptual Analysis/DOG.js",
                    "curNode.addInitializer('PP[CLASS:DOG]');\n"
                    "curNode.addInitializer('PP[CLASS:ANIMAL]');\n");
  ScratchDir::Write(
      "Conceptual Analysis/BARKS.js",
      "var p = new_predicate();\n"
      "p.setPredicate('SPEAK[ACTOR:' + curPredicate.desc + ']');\n"
      "curPredicate = p;\n");
  ScratchDir::Write("Conceptual Analysis/Post-processing/Keep.js", "1;\n");
  ScratchDir::Write("Conceptual Analysis/Disambiguation/Last.js",
                    "setResultPredicate(curPredicate);\n");
  ScratchDir::Write("Feedback/Report.js", "getResultPredicate();\n");
  const int kCases = 2000;
  std::string cases =
      "POSTPROCESSING = Keep\nDISAMBIGUATION = Last\nFEEDBACK = Report\n";
  for (int i = 0; i < kCases; ++i) {
    cases += "{\nID = " + std::to_string(i) + "\nCONTENT = dog barks\n}\n";
  }
  ScratchDir::Write("TestCases/SimpleTestCases.txt", cases);

  SetOutputFile("");
  v8::Isolate* isolate = JavascriptIsolate();
  v8::HandleScope scope(isolate);
  StackBasedContext run_context(isolate);
  SetRunContext(&run_context);
  testing::internal::CaptureStdout();
  RefHandle<Quenlix> engine = CreateEngine("streams.txt", "POSDictionary",
                                           "SyntaxTransform.txt", false);
  engine->SetTestCases(ReadTestCases("TestCases/SimpleTestCases.txt"));
  // The feedback script runs last in every test case.
  std::vector<std::size_t> alive;
  SetScriptRunObserver([&](const std::string& name, const std::string&) {
    if (name == "Feedback/Report.js") {
      alive.push_back(RefHandle<CPredicate>::RegisteredCount());
    }
  });
  engine->RunTestCases(&run_context);
  SetScriptRunObserver(nullptr);
  const std::string out = testing::internal::GetCapturedStdout();
  SetRunContext(nullptr);
  ASSERT_EQ(static_cast<std::size_t>(kCases), alive.size()) << out;
  // Each test case's own predicates are alive while it runs; of the earlier
  // ones only what purestPredicate holds is left.
  EXPECT_GT(alive[0], 4u);
  EXPECT_EQ(alive[1], *std::max_element(alive.begin(), alive.end()));
  EXPECT_EQ(alive[1], alive.back());
  EXPECT_LE(alive[1], alive[0] + 5);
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
