// Tokenizing, parsing and taking the candidate trees of one test case.
#include "tools/common/sentence.h"

#include "common/calculation_context.h"
#include "common/output.h"
#include "predicates/predicate.h"
#include "predicates/provenance.h"
#include "script/javascript_host.h"
#include "script/script_library.h"
#include "syntax/earley_parser.h"
#include "syntax/node_description.h"
#include "syntax/parser.h"

namespace quenlix {

// Prepares one test case for display in two stages that share the engine's current calculation
// context. Parsing tokenizes the context's content, lets a parser extend the lattice and picks
// candidate roots from it; the later stage runs each root through the script engine and stores the
// resulting texts in the same tree records. The context must therefore still describe the same
// test case when predicates are calculated.
int FindTestCase(const Quenlix& engine, const std::string& id) {
  for (std::size_t i = 0; i < engine.testCases.size(); ++i) {
    if (engine.testCases[i]->GetID() == id) return static_cast<int>(i);
  }
  return -1;
}

ParsedSentence ParseCurrentTestCase(Quenlix& engine, RefHandle<RuleSet> rules) {
  RefHandle<CalculationContext> context = CurrentContext();
  ParsedSentence parsed;
  parsed.lattice = engine.Tokenize(
      context->GetContent(), context->GetNumberPOS(),
      context->GetPunctuationPOS(), context->GetDetectPunctuation(),
      context->GetDefinitionNeeded());
  // A parsing setting of 1 selects the multidimensional Earley parser, and every other value the
  // bottom-up one.
  RefHandle<Parser> parser(
      context->GetParsing() == 1
          ? static_cast<Parser*>(new MultiDimEarleyParser(rules))
          : new BottomUpParser(rules));
  parser->Parse(parsed.lattice);
  RefHandle<POSNode> pattern = ParseNodeDescription(
      FormatString("[%s]", context->GetTargetPOS().name().c_str()));
  // Without a usable pattern the caller still gets the lattice, but no trees.
  if (!pattern) return parsed;
  const POSList::NodeList candidates =
      parsed.lattice->TokensInRange(-1, -1, *pattern, 1);
  const std::int32_t limit = context->GetMaxConceptualAnalysis();
  // The signed comparison makes a limit of zero or below yield no trees; with 5 candidates and a
  // limit of 3, indexes 0 to 2 are kept.
  for (std::size_t i = 0;
       i < candidates.size() && static_cast<std::int32_t>(i) < limit; ++i) {
    parsed.trees.push_back(CandidateTree{candidates[i], {}, {}});
  }
  return parsed;
}

void CalculateTreePredicates(ParsedSentence& parsed,
                             StackBasedContext* run_context) {
  v8::Isolate* isolate = JavascriptIsolate();
  v8::HandleScope scope(isolate);
  v8::Local<v8::Context> context = run_context->Get(isolate);
  const std::string id = CurrentContext()->GetID();
  CurrentContext()->SetResultPredicate(RefHandle<CPredicate>());
  const bool explain = CurrentContext()->GetExplain();
  SetProvenanceRecording(explain);
  for (std::size_t h = 0; h < parsed.trees.size(); ++h) {
    CandidateTree& tree = parsed.trees[h];
    // Sequence numbers start at 1, so the tree at index 0 is sequence 1.
    const int sequence = static_cast<int>(h) + 1;
    SetCurrentSequenceNumber(sequence);
    ExecuteScript(context, SequenceStatement(SequenceKey(id, sequence)),
                  "quenlix-draw", false);
    SetSyntacticContext(tree.root->Render(2));
    tree.root->CountNodesUnder();
    tree.root->PrepareTree(run_context, false);
    for (const RefHandle<CPredicate>& predicate :
         tree.root->CalculatePredicates("")) {
      tree.predicates.push_back(predicate->ToString(true));
      // Pushed in step with the predicate text, so equal indexes in both vectors belong together.
      if (explain) tree.explanations.push_back(ExplainPredicate(*predicate));
    }
  }
  SetProvenanceRecording(false);
  ClearFileCache();
}

}  // namespace quenlix
