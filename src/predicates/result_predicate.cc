// The members of CalculationContext that hold its result predicate. They
// live here, where CPredicate is complete, because releasing the handle
// deletes the predicate.
#include <utility>

#include "common/calculation_context.h"
#include "predicates/predicate.h"

namespace quenlix {

CalculationContext::CalculationContext() : target_pos_("SENTENCE") {}

CalculationContext::CalculationContext(const CalculationContext& other) =
    default;

CalculationContext& CalculationContext::operator=(
    const CalculationContext& other) = default;

CalculationContext::~CalculationContext() = default;

RefHandle<CPredicate> CalculationContext::GetResultPredicate() const {
  return result_predicate_;
}

void CalculationContext::SetResultPredicate(RefHandle<CPredicate> predicate) {
  result_predicate_ = std::move(predicate);
}

}  // namespace quenlix
