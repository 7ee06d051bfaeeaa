// The engine object and the process-wide pointer to it.
#include "run/engine.h"

namespace quenlix {
namespace {

Quenlix* g_current_engine = nullptr;

}  // namespace

Quenlix::Quenlix() { g_current_engine = this; }

Quenlix::~Quenlix() {
  g_current_engine = nullptr;
  flatFileName.clear();
  testCases.clear();
}

void Quenlix::SetTestCases(std::vector<RefHandle<CalculationContext>> cases) {
  testCases.insert(testCases.end(), cases.begin(), cases.end());
}

bool Quenlix::AcceptToken(bool definition_needed) { return !definition_needed; }

Quenlix* Quenlix::Current() { return g_current_engine; }

}  // namespace quenlix
