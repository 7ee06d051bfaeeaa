// The multi-dimensional Earley parser. This file's external interface is
// MultiDimEarleyParser (and kLineNumbersFile).
//
// Work moves through three places:
//  - the agenda, first in first out: (item, node) pairs to process later;
//    Predict and Complete only ever append to it, so they never recurse;
//  - the waiting items, by (position, part of speech): incomplete items
//    whose next element is a non-terminal, woken by Complete for every node
//    of that non-terminal built later at that position;
//  - Scan, which extends an item at once, depth first, over the nodes that
//    already exist where its next element must start.
// The recursion Process -> Scan -> TryExtend -> Process is at most one
// level per left-side element, since each level matches one more element.
//
// The first-element index is process-wide and keyed by the rule set's
// generation. It holds rule positions rather than rule handles, so it keeps
// no rule alive after its set is gone.
#include "syntax/earley_parser.h"

#include <cstdio>
#include <map>

#include "common/calculation_context.h"
#include "common/output.h"

namespace quenlix {
namespace {

using PositionIndex =
    std::unordered_map<std::int32_t, std::vector<std::size_t>>;

std::map<std::uint64_t, PositionIndex>& FirstElementIndexes() {
  static auto* indexes = new std::map<std::uint64_t, PositionIndex>();
  return *indexes;
}

}  // namespace

const char kLineNumbersFile[] = "LineNumbers.txt";
const std::int32_t kMaxEarleyConstituents = 50000;
const std::int64_t kMaxEarleyItems = 1000000;

namespace {

// Adds every node of `from` to `to`, in lattice order.
void AddAll(POSList& from, POSList& to) {
  RefHandle<POSNode> node;
  while (from.Next(node)) to.Add(node);
}

}  // namespace

MultiDimEarleyParser::MultiDimEarleyParser(RefHandle<RuleSet> rules)
    : Parser(std::move(rules)), built_(false), complete_(false) {}

MultiDimEarleyParser::~MultiDimEarleyParser() = default;

void MultiDimEarleyParser::IndexRules(const RuleSet& rules) {
  auto& indexes = FirstElementIndexes();
  if (indexes.count(rules.GetGeneration()) != 0) return;
  PositionIndex& index = indexes[rules.GetGeneration()];
  std::FILE* file = std::fopen(kLineNumbersFile, "wb");
  const auto& list = rules.GetRules();
  for (std::size_t i = 0; i < list.size(); ++i) {
    const TransformRule& rule = *list[i];
    std::string left;
    for (const RefHandle<POSNode>& element : rule.LeftSide())
      left += element->GetLabel();
    if (file != nullptr) {
      const std::string line = FormatString(
          "%d. %s: %s -> %s\r\n", static_cast<int>(i), rule.GetName().c_str(),
          left.c_str(), rule.RightSide().GetLabel().c_str());
      std::fwrite(line.data(), 1, line.size(), file);
    }
    index[rule.LeftElement(0).GetPOSEntry().code()].push_back(i);
  }
  if (file != nullptr) std::fclose(file);
}

const MultiDimEarleyParser::RuleList* MultiDimEarleyParser::RulesStartingWith(
    std::int32_t code) {
  if (indexed_generation_ != rules_->GetGeneration()) {
    IndexRules(*rules_);
    rules_by_first_.clear();
    const auto& list = rules_->GetRules();
    for (const auto& entry : FirstElementIndexes()[rules_->GetGeneration()]) {
      RuleList& rules = rules_by_first_[entry.first];
      for (std::size_t i : entry.second) rules.push_back(list[i]);
    }
    indexed_generation_ = rules_->GetGeneration();
  }
  auto it = rules_by_first_.find(code);
  return it == rules_by_first_.end() ? nullptr : &it->second;
}

void MultiDimEarleyParser::ReadSettings() {
  RefHandle<CalculationContext> context = CurrentContext();
  limit_ = static_cast<std::uint32_t>(context->GetMaxSyntaxPermutations());
  target_code_ = context->GetTargetPOS().code();
  trace_ = context->GetSyntacticAnalysisTrace();
}

bool MultiDimEarleyParser::LimitReached() const {
  return static_cast<std::uint32_t>(complete_.count()) >= limit_ ||
         built_.count() >= kMaxEarleyConstituents ||
         items_made_ >= kMaxEarleyItems;
}

bool MultiDimEarleyParser::IsCompleteParse(const POSNode& node) const {
  if (node.GetPOSEntry().code() != target_code_) return false;
  // In 64 bits: a lattice of one position gives the bound -1, which any
  // span reaches (as unsigned 32-bit numbers none would).
  const std::int64_t span = static_cast<std::int64_t>(node.GetEndPosition()) -
                            node.GetStartPosition();
  const std::int64_t bound =
      static_cast<std::int64_t>(input_->maxEnd()) - input_->minStart() - 1;
  return span >= bound;
}

std::int64_t MultiDimEarleyParser::WaitingKey(std::int32_t position,
                                              std::int32_t code) {
  return (static_cast<std::int64_t>(position) << 32) |
         static_cast<std::uint32_t>(code);
}

void MultiDimEarleyParser::Parse(RefHandle<POSList> lattice) {
  input_ = std::move(lattice);
  ReadSettings();
  IndexRules(*rules_);
  built_.Clear();
  complete_.Clear();
  waiting_.clear();
  agenda_.clear();
  items_made_ = 0;

  RefHandle<POSNode> node;
  while (input_->Next(node)) {
    Predict(node);
    Complete(node);
  }
  // The agenda holds the items themselves, waiting ones included; each is
  // copied only when its turn comes, since Process changes what it gets.
  while (!agenda_.empty() && !LimitReached()) {
    auto work = std::move(agenda_.front());
    agenda_.pop_front();
    ++items_made_;
    RefHandle<EarleyItem> item(
        new EarleyItem(work.first->rule, work.first->matched));
    Process(std::move(item), std::move(work.second));
  }
  if (built_.count() >= kMaxEarleyConstituents) {
    Output("The parse stopped at its limit of %d constituents.\n",
           static_cast<int>(kMaxEarleyConstituents));
  } else if (items_made_ >= kMaxEarleyItems) {
    Output("The parse stopped at its limit of %lld items.\n",
           static_cast<long long>(kMaxEarleyItems));
  }
  // A node in both lists has one key, so the input takes it once.
  AddAll(complete_, *input_);
  AddAll(built_, *input_);
  complete_.Clear();
  ShowProgress(std::string());
}

void MultiDimEarleyParser::Process(RefHandle<EarleyItem> item,
                                   RefHandle<POSNode> node) {
  if (LimitReached()) return;
  item->matched.push_back(node);
  const TransformRule& rule = *item->rule;
  if (item->matched.size() == rule.LeftSize()) {
    RefHandle<POSNode> built(
        new POSNode(rule.RightSide().GetPOSEntry(), "", 0, 0, 0, ""));
    built->SetConstructionLine(rule.GetName());
    // What UpdateFromChildren gives, without its walk down the subtree:
    // the children are up to date already.
    std::string spelling;
    for (const RefHandle<POSNode>& child : item->matched) {
      built->AddChild(child.get());
      if (!spelling.empty() && !child->GetSpelling().empty()) spelling += ' ';
      spelling += child->GetSpelling();
    }
    built->SetSpelling(spelling);
    built->SetStartPosition(item->matched.front()->GetStartPosition());
    built->SetEndPosition(item->matched.back()->GetEndPosition());
    built->SetBridgePosition(item->matched.back()->GetBridgePosition());
    Complete(built);
    built_.Add(built);
    Predict(built);
    if (IsCompleteParse(*built)) complete_.Add(built);
    return;
  }
  const std::int32_t bridge = node->GetBridgePosition();
  if (bridge <= node->GetEndPosition()) return;  // nothing follows the node
  const POSNode& wanted = rule.LeftElement(item->matched.size());
  if (rules_->IsProduced(wanted.GetPOSEntry().code())) {
    ++items_made_;
    RefHandle<EarleyItem> waiting(new EarleyItem(item->rule, item->matched));
    waiting_[WaitingKey(bridge, wanted.GetPOSEntry().code())].push_back(
        waiting);
    item = waiting;
  }
  Scan(bridge, wanted, item->matched, item->rule);
}

void MultiDimEarleyParser::ScanWithPrefix(
    std::int32_t position, const std::vector<RefHandle<POSNode>>& prefix) {
  if (prefix.empty()) return;
  const RuleList* rules = RulesStartingWith(prefix[0]->GetPOSEntry().code());
  if (rules == nullptr) return;
  for (const RefHandle<TransformRule>& rule : *rules) {
    if (rule->LeftSize() <= prefix.size()) continue;
    Scan(position, rule->LeftElement(prefix.size()), prefix, rule);
  }
}

void MultiDimEarleyParser::Predict(RefHandle<POSNode> node) {
  if (trace_) {
    ShowProgress(FormatString("NodeDecisionProcessing for node %s",
                              node->GetLabel().c_str()));
  }
  const RuleList* rules = RulesStartingWith(node->GetPOSEntry().code());
  if (rules == nullptr) return;
  for (const RefHandle<TransformRule>& rule : *rules)
    TryExtend(node, rule, nullptr);
}

void MultiDimEarleyParser::ShowProgress(const std::string& text) {
  if (trace_) ReplaceProgressText(progress_, text);
}

void MultiDimEarleyParser::Complete(RefHandle<POSNode> node) {
  auto it = waiting_.find(
      WaitingKey(node->GetStartPosition(), node->GetPOSEntry().code()));
  if (it == waiting_.end()) return;
  for (const RefHandle<EarleyItem>& item : it->second) {
    if (node->Match(item->rule->LeftElement(item->matched.size())) != 0)
      continue;
    agenda_.emplace_back(item, node);
  }
}

void MultiDimEarleyParser::Scan(std::int32_t position, const POSNode& wanted,
                                const std::vector<RefHandle<POSNode>>& matched,
                                const RefHandle<TransformRule>& rule) {
  if (!input_) return;  // nothing to scan before the first Parse
  if (rules_->IsProduced(wanted.GetPOSEntry().code())) {
    for (const RefHandle<POSNode>& node : built_.TokensAt(position, wanted))
      TryExtend(node, rule, &matched);
  }
  for (const RefHandle<POSNode>& node : input_->TokensAt(position, wanted))
    TryExtend(node, rule, &matched);
}

void MultiDimEarleyParser::TryExtend(
    const RefHandle<POSNode>& node, const RefHandle<TransformRule>& rule,
    const std::vector<RefHandle<POSNode>>* matched) {
  const std::size_t k = matched != nullptr ? matched->size() : 0;
  if (k >= rule->LeftSize() || node->Match(rule->LeftElement(k)) != 0) return;
  ++items_made_;
  RefHandle<EarleyItem> item(new EarleyItem(
      rule, matched != nullptr ? *matched : std::vector<RefHandle<POSNode>>()));
  if (matched != nullptr) {
    Process(std::move(item), node);
  } else {
    agenda_.emplace_back(std::move(item), node);
  }
}

}  // namespace quenlix
