// The loop over the test cases and the evaluation of one of them.
#include "run/evaluation.h"

#include <new>

#include "common/output.h"
#include "predicates/predicate.h"
#include "predicates/provenance.h"
#include "run/progress.h"
#include "script/javascript_host.h"
#include "script/script_failures.h"
#include "script/script_library.h"
#include "script/stack_based_context.h"
#include "syntax/earley_parser.h"
#include "syntax/parser.h"
#include "syntax/pos_list.h"

namespace quenlix {

void Quenlix::RunTestCases(StackBasedContext* run_context) {
  // An empty or missing rule file gives an empty rule set.
  RefHandle<RuleSet> rules(new RuleSet());
  LoadTransformRules(*rules, flatFileName);
  int enabled = 0;
  for (const RefHandle<CalculationContext>& context : testCases) {
    if (context->IsEnabled()) ++enabled;
  }
  {
    RunProgress progress(enabled);
    int done = 0;
    currentTestCase = 0;
    while (static_cast<std::size_t>(currentTestCase) < testCases.size()) {
      if (CurrentContext()->IsEnabled()) {
        progress.Show(done);
        StartScriptFailureCase();
        try {
          EvaluateTestCase(*this, run_context, rules);
        } catch (const std::bad_alloc&) {
          // The test case's lattice, trees and predicates went with the
          // stack that held them, and their memory with them; what the
          // analysis keeps between its steps is reset as it would have
          // been at the end.
          ClearFileCache();
          SetProvenanceRecording(false);
          Output(
              "\nOut of memory: the evaluation of test case %s stopped; the "
              "run goes on with the next one.\n",
              CurrentContext()->GetID().c_str());
        }
        ReleaseUnreachablePredicates(run_context);
        ++done;
      }
      ++currentTestCase;
    }
  }
  CPredicate::ReleaseKeptAlive();
  const std::string failures = ScriptFailureSummary();
  if (!failures.empty()) ErrorOutput("%s", failures.c_str());
}

void ReleaseUnreachablePredicates(StackBasedContext* run_context) {
  std::vector<CPredicate*> reachable;
  if (run_context != nullptr) {
    v8::Isolate* isolate = JavascriptIsolate();
    v8::HandleScope scope(isolate);
    reachable.push_back(GetJavascriptVariable<CPredicate>(
        run_context->Get(isolate), "purestPredicate"));
  }
  // Scripts read the result predicate of the current test case only, so a
  // finished test case's result is held no longer.
  CurrentContext()->SetResultPredicate(RefHandle<CPredicate>());
  CPredicate::ReleaseKeptAliveExcept(reachable);
}

void EvaluateTestCase(Quenlix& engine, StackBasedContext* run_context,
                      RefHandle<RuleSet> rules) {
  const std::int32_t t0 = ClockMilliseconds();
  {
    RefHandle<CalculationContext> context = CurrentContext();
    Output("\nEvaluating: \"%s\" (ID:%s)\n", context->GetContent().c_str(),
           context->GetID().c_str());
  }
  RefHandle<POSList> tokens;
  {
    RefHandle<CalculationContext> context = CurrentContext();
    tokens = engine.Tokenize(context->GetContent(), context->GetNumberPOS(),
                             context->GetPunctuationPOS(),
                             context->GetDetectPunctuation(),
                             context->GetDefinitionNeeded());
  }
  if (CurrentContext()->GetOutputTokens()) {
    Output("\nTokens before syntactic analysis:\n\n");
    tokens->Print();
  }
  // Only the value 1 selects the Earley parser; every other value gives the bottom-up one.
  RefHandle<Parser> parser(
      CurrentContext()->GetParsing() == 1
          ? static_cast<Parser*>(new MultiDimEarleyParser(rules))
          : new BottomUpParser(rules));
  parser->Parse(tokens);
  // Counted from t0, so the syntactic time includes tokenizing and the printing of the header and
  // first token list.
  const std::string syntactic = FormatDuration(ClockMilliseconds() - t0);
  if (CurrentContext()->GetOutputSyntaxTokens()) {
    Output("\nTokens after syntactic analysis:\n\n");
    tokens->Print();
  }
  // Taken after the second token list is printed, so that printing counts in the total but in
  // neither part.
  const std::int32_t t1 = ClockMilliseconds();
  // Everything the analysis shows it prints itself; its choice is not kept.
  engine.PerformConceptualAnalysis(run_context, tokens);
  const std::string conceptual = FormatDuration(ClockMilliseconds() - t1);
  if (CurrentContext()->GetTimer()) {
    const std::string total = FormatDuration(ClockMilliseconds() - t0);
    Output("\n  Total time: %s\n   Syntactic: %s\n  Conceptual: %s.\n",
           total.c_str(), syntactic.c_str(), conceptual.c_str());
  }
}

}  // namespace quenlix
