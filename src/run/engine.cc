// The engine object and the process-wide pointer to it.
#include "run/engine.h"

#include "analysis/conceptual_analysis.h"
#include "analysis/node_calculation.h"
#include "script/script_library.h"
#include "syntax/tokenizer.h"

namespace quenlix {
namespace {

// Does not own the engine: the constructor sets it and the destructor resets it to null.
Quenlix* g_current_engine = nullptr;

}  // namespace

Quenlix::Quenlix() {
  g_current_engine = this;
  SetNodeCalculator(&ScriptedNodeCalculator());
  SetCurrentTestCases(&testCases, &currentTestCase);
}

Quenlix::~Quenlix() {
  // Both pointers are withdrawn before the members are released, so nothing can reach the test
  // cases through them during the teardown.
  g_current_engine = nullptr;
  SetCurrentTestCases(nullptr, nullptr);
  flatFileName.clear();
  testCases.clear();
  posData.clear();
  index.reset();
}

void Quenlix::SetTestCases(std::vector<RefHandle<CalculationContext>> cases) {
  testCases.insert(testCases.end(), cases.begin(), cases.end());
}

bool Quenlix::AcceptToken(RefHandle<POSNode> token, bool definition_needed) {
  if (!definition_needed) return true;
  const std::string pos_name = token->GetPOSEntry().name();
  const std::string word_script = LoadScript(token->Render(0), kWordScript);
  // The label is matched as exact text: for a part of speech named NOUN the script must contain
  // case "NOUN": with one space and double quotes. A word script without it is no refusal; the
  // script of the part of speech then decides.
  if (!word_script.empty() &&
      word_script.find("case \"" + pos_name + "\":") != std::string::npos) {
    return true;
  }
  return !LoadScript(pos_name, kPOSScript).empty();
}

RefHandle<POSList> Quenlix::Tokenize(const std::string& sentence,
                                     const std::string& number_pos,
                                     const std::string& punctuation_pos,
                                     const std::string& punctuation_chars,
                                     bool definition_needed) {
  return quenlix::Tokenize(
      index ? &*index : nullptr, posData, sentence, number_pos, punctuation_pos,
      punctuation_chars,
      [this, definition_needed](const RefHandle<POSNode>& token) {
        // Goes through the virtual AcceptToken, so an override in a derived class decides here
        // too.
        return AcceptToken(token, definition_needed);
      });
}

Quenlix* Quenlix::Current() { return g_current_engine; }

RefHandle<CPredicate> Quenlix::PerformConceptualAnalysis(
    StackBasedContext* run_context, RefHandle<POSList> tokens) {
  return quenlix::PerformConceptualAnalysis(run_context, tokens);
}

void Quenlix::Disambiguate(StackBasedContext* run_context,
                           RefHandle<CPredicate>& best,
                           RefHandle<CPredicate> candidate, bool& keep_going) {
  quenlix::Disambiguate(run_context, best, candidate, keep_going);
}

}  // namespace quenlix
