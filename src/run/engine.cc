// The engine object and the process-wide pointer to it.
#include "run/engine.h"

#include "analysis/script_library.h"

namespace quenlix {
namespace {

Quenlix* g_current_engine = nullptr;

}  // namespace

Quenlix::Quenlix() { g_current_engine = this; }

Quenlix::~Quenlix() {
  g_current_engine = nullptr;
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
  if (!word_script.empty() &&
      word_script.find("case \"" + pos_name + "\":") != std::string::npos) {
    return true;
  }
  return !LoadScript(pos_name, kPOSScript).empty();
}

Quenlix* Quenlix::Current() { return g_current_engine; }

}  // namespace quenlix
