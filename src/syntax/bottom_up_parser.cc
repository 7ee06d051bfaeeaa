// The bottom-up parser: every rule applied once, in file order, by a
// recursive walk along bridge positions. This file's external interface is
// BottomUpParser.
#include <utility>

#include "common/calculation_context.h"
#include "common/output.h"
#include "common/text.h"
#include "syntax/parse_budget.h"
#include "syntax/parser.h"

namespace quenlix {

BottomUpParser::BottomUpParser(RefHandle<RuleSet> rules)
    : Parser(std::move(rules)), budget_(ParseMemoryBudget()) {}

void BottomUpParser::Parse(RefHandle<POSList> lattice) {
  const std::vector<RefHandle<TransformRule>>& rules = rules_->GetRules();
  const bool trace = CurrentContext()->GetSyntacticAnalysisTrace();
  std::string shown;
  node_bytes_ = 0;
  over_budget_ = false;
  const std::int32_t count_before = lattice->count();
  int n = 0;
  for (const RefHandle<TransformRule>& rule : rules) {
    if (over_budget_) break;
    ++n;
    if (trace) {
      if (n == 1) ConsoleOutput("\nBottom-up Syntactic trace:\n\n");
      ReplaceProgressText(
          shown,
          FormatString("%d of %d. line \"%s\" (%lu so far)", n,
                       static_cast<int>(rules.size()), rule->GetName().c_str(),
                       static_cast<unsigned long>(lattice->count())));
    }
    ApplyRule(*lattice, *rule, -1, -1, -1, std::string(), nullptr);
  }
  if (trace) ReplaceProgressText(shown, std::string());
  if (over_budget_) {
    ReportParseBudgetReached(
        budget_, static_cast<std::uint64_t>(lattice->count() - count_before));
  }
}

std::int32_t BottomUpParser::ApplyRule(
    POSList& lattice, const TransformRule& rule, std::int32_t element,
    std::int32_t position, std::int32_t start, const std::string& spelling,
    std::vector<RefHandle<POSNode>>* matched) {
  const std::size_t k = element == -1 ? 0 : static_cast<std::size_t>(element);
  std::vector<RefHandle<POSNode>> local;
  std::vector<RefHandle<POSNode>>& chain =
      matched != nullptr ? *matched : local;
  if (k >= rule.LeftSize()) return 0;

  std::int32_t first = position, last = position;
  if (position == -1) {
    first = lattice.minStart();
    last = lattice.maxEnd();
  }
  const POSNode& wanted = rule.LeftElement(k);
  const bool final_element = k + 1 == rule.LeftSize();
  std::int32_t pass_count = 0;
  for (std::int32_t pass = 0; pass < rule.GetMaxRecursivity(); ++pass) {
    pass_count = 0;
    for (std::int32_t p = first; p <= last && !over_budget_; ++p) {
      // Taken once: nodes added while this position is worked on are seen
      // by the next pass only.
      const POSList::NodeList candidates = lattice.TokensAt(p, wanted);
      const std::int32_t match_start = start != -1 ? start : p;
      for (const RefHandle<POSNode>& candidate : candidates) {
        if (over_budget_) break;
        if (final_element) {
          ++pass_count;
          std::string joined = spelling + " " + candidate->GetSpelling();
          Trim(' ', joined);
          RefHandle<POSNode> built(new POSNode(
              rule.RightSide().GetPOSEntry(), joined, match_start,
              candidate->GetEndPosition(), candidate->GetBridgePosition(), ""));
          built->SetConstructionLine(rule.GetName());
          for (const RefHandle<POSNode>& child : chain)
            built->AddChild(child.get());
          built->AddChild(candidate.get());
          if (RefHandle<POSNode> kept = lattice.Add(std::move(built))) {
            node_bytes_ += BuiltNodeBytes(*kept);
            over_budget_ = node_bytes_ >= budget_;
          }
        } else if (candidate->GetBridgePosition() >
                   candidate->GetEndPosition()) {
          const std::size_t length = chain.size();
          chain.push_back(candidate);
          pass_count +=
              ApplyRule(lattice, rule, static_cast<std::int32_t>(k + 1),
                        candidate->GetBridgePosition(), match_start,
                        spelling + " " + candidate->GetSpelling(), &chain);
          chain.resize(length);
        }
      }
    }
    if (pass_count == 0 || !rule.IsRecursive() || over_budget_) break;
  }
  return pass_count;
}

}  // namespace quenlix
