// The parse memory budget: its default from the machine's memory, the test
// override and the estimate of a built node.
#include "syntax/parse_budget.h"

#include <unistd.h>

#include <algorithm>

#include "common/output.h"
#include "common/ref_handle.h"

namespace quenlix {
namespace {

constexpr std::uint64_t kGigabyte = 1024ull * 1024 * 1024;
constexpr std::uint64_t kMinimumBudget = 1 * kGigabyte;
constexpr std::uint64_t kMaximumBudget = 8 * kGigabyte;
// Beside the node itself: its handle's count block and registry slot, and
// its entries in the lattice's lists and key index.
constexpr std::uint64_t kKeepBytes = 96;

std::uint64_t& Override() {
  static std::uint64_t bytes = 0;
  return bytes;
}

}  // namespace

std::uint64_t DefaultParseMemoryBudget() {
  static const std::uint64_t budget = [] {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || page_size <= 0) return kMinimumBudget;
    const std::uint64_t physical = static_cast<std::uint64_t>(pages) *
                                   static_cast<std::uint64_t>(page_size);
    return std::clamp(physical / 4, kMinimumBudget, kMaximumBudget);
  }();
  return budget;
}

std::uint64_t ParseMemoryBudget() {
  return Override() != 0 ? Override() : DefaultParseMemoryBudget();
}

void SetParseMemoryBudget(std::uint64_t bytes) { Override() = bytes; }

std::uint64_t BuiltNodeBytes(const POSNode& node) {
  return sizeof(POSNode) + kKeepBytes + node.GetSpelling().capacity() +
         static_cast<std::uint64_t>(node.GetChildCount()) *
             sizeof(RefHandle<POSNode>);
}

void ReportParseBudgetReached(std::uint64_t budget,
                              std::uint64_t constituents) {
  Output(
      "The parse stopped at its memory budget of %llu MB with %llu "
      "constituents built; it is incomplete.\n",
      static_cast<unsigned long long>(budget / (1024 * 1024)),
      static_cast<unsigned long long>(constituents));
}

}  // namespace quenlix
