// The loop over the test cases and the evaluation of one of them.
#include "run/evaluation.h"

#include "run/output.h"

namespace quenlix {

void Quenlix::RunTestCases(StackBasedContext* run_context) {
  currentTestCase = 0;
  while (static_cast<std::size_t>(currentTestCase) < testCases.size()) {
    if (CurrentContext()->IsEnabled()) EvaluateTestCase(*this, run_context);
    ++currentTestCase;
  }
}

void EvaluateTestCase(Quenlix& /*engine*/, StackBasedContext* /*run_context*/) {
  const std::int32_t t0 = ClockMilliseconds();
  {
    RefHandle<CalculationContext> context = CurrentContext();
    Output("\nEvaluating: \"%s\" (ID:%s)\n", context->GetContent().c_str(),
           context->GetID().c_str());
  }
  const std::string syntactic = FormatDuration(ClockMilliseconds() - t0);
  const std::int32_t t1 = ClockMilliseconds();
  const std::string conceptual = FormatDuration(ClockMilliseconds() - t1);
  if (CurrentContext()->GetTimer()) {
    const std::string total = FormatDuration(ClockMilliseconds() - t0);
    Output("\n  Total time: %s\n   Syntactic: %s\n  Conceptual: %s.\n",
           total.c_str(), syntactic.c_str(), conceptual.c_str());
  }
}

}  // namespace quenlix
