// The bottom-up parser: every rule applied once, in file order, by a
// recursive walk along bridge positions. A recursive rule's passes end at
// the first that adds nothing, which is where the passes up to
// MAXRECURSIVITY would stop changing the lattice, and a pass counts rather
// than rebuilds the matches an earlier one built. This file's external
// interface is BottomUpParser.
#include <algorithm>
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

namespace {

std::string TriedKey(std::size_t element, std::int32_t position,
                     const std::vector<RefHandle<POSNode>>& chain) {
  std::string key;
  key.reserve(sizeof element + sizeof position +
              chain.size() * sizeof(const POSNode*));
  key.append(reinterpret_cast<const char*>(&element), sizeof element);
  key.append(reinterpret_cast<const char*>(&position), sizeof position);
  for (const RefHandle<POSNode>& node : chain) {
    const POSNode* address = node.get();
    key.append(reinterpret_cast<const char*>(&address), sizeof address);
  }
  return key;
}

}  // namespace

std::int32_t BottomUpParser::ApplyRule(
    POSList& lattice, const TransformRule& rule, std::int32_t element,
    std::int32_t position, std::int32_t start, const std::string& spelling,
    std::vector<RefHandle<POSNode>>* matched) {
  tried_.clear();
  std::vector<RefHandle<POSNode>> local;
  const std::int32_t count =
      Apply(lattice, rule, element, position, start, spelling,
            matched != nullptr ? *matched : local);
  tried_.clear();
  return count;
}

std::int32_t BottomUpParser::Apply(POSList& lattice, const TransformRule& rule,
                                   std::int32_t element, std::int32_t position,
                                   std::int32_t start,
                                   const std::string& spelling,
                                   std::vector<RefHandle<POSNode>>& chain) {
  const std::size_t k = element == -1 ? 0 : static_cast<std::size_t>(element);
  if (k >= rule.LeftSize()) return 0;

  std::int32_t first = position, last = position;
  if (position == -1) {
    first = lattice.minStart();
    last = lattice.maxEnd();
  }
  const POSNode& wanted = rule.LeftElement(k);
  const bool final_element = k + 1 == rule.LeftSize();
  const bool remember = final_element && lattice.rejectDuplicates();
  std::int32_t pass_count = 0;
  for (std::int32_t pass = 0; pass < rule.GetMaxRecursivity(); ++pass) {
    pass_count = 0;
    const std::int32_t count_before = lattice.count();
    for (std::int32_t p = first; p <= last && !over_budget_; ++p) {
      // Taken once: nodes added while this position is worked on are seen
      // by the next pass only.
      const POSList::NodeList candidates = lattice.TokensAt(p, wanted);
      const std::int32_t match_start = start != -1 ? start : p;
      std::size_t from = 0;
      std::size_t* tried = nullptr;
      if (remember && !candidates.empty()) {
        tried = &tried_[TriedKey(k, p, chain)];
        from = std::min(*tried, candidates.size());
        pass_count += static_cast<std::int32_t>(from);
      }
      for (std::size_t c = from; c < candidates.size(); ++c) {
        if (over_budget_) break;
        const RefHandle<POSNode>& candidate = candidates[c];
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
          pass_count += Apply(lattice, rule, static_cast<std::int32_t>(k + 1),
                              candidate->GetBridgePosition(), match_start,
                              spelling + " " + candidate->GetSpelling(), chain);
          chain.resize(length);
        }
      }
      if (tried != nullptr) *tried = candidates.size();
    }
    // A pass that added no node leaves the lattice as the pass found it, so
    // every further pass would take the same candidates, build the same
    // nodes, see them refused and count as many: the count is already
    // the last pass's.
    if (pass_count == 0 || !rule.IsRecursive() || over_budget_ ||
        lattice.count() == count_before) {
      break;
    }
  }
  return pass_count;
}

}  // namespace quenlix
