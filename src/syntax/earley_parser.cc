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
// Items are small records in one pool, linked to the item they extend, so
// extending an item copies no list and allocates nothing of its own; the
// agenda and the waiting lists hold pool places. Nodes are looked up by
// (position, part of speech) in flat tables: the input's once per Parse,
// the built ones as they are built.
//
// The first-element index is process-wide and keyed by the rule set's
// generation. It holds rule positions rather than rule handles, so it keeps
// no rule alive after its set is gone.
#include "syntax/earley_parser.h"

#include <algorithm>
#include <map>

#include "common/calculation_context.h"
#include "common/exceptions.h"
#include "common/line_writer.h"
#include "common/output.h"
#include "syntax/parse_budget.h"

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

namespace {

// The item pool and agenda of the last parser gone, kept empty for the
// next one: parsers come one per sentence and grow their pools to similar
// sizes, so the memory is taken from the system once.
struct SparePools {
  std::vector<EarleyItem> items;
  std::vector<std::pair<EarleyItemId, RefHandle<POSNode>>> agenda;
  std::vector<RefHandle<POSNode>> built;
};

SparePools& Spare() {
  static auto* spare = new SparePools();
  return *spare;
}

}  // namespace

MultiDimEarleyParser::MultiDimEarleyParser(RefHandle<RuleSet> rules)
    : Parser(std::move(rules)) {
  items_.swap(Spare().items);
  agenda_.swap(Spare().agenda);
  built_.swap(Spare().built);
}

MultiDimEarleyParser::~MultiDimEarleyParser() {
  items_.clear();
  agenda_.clear();
  built_.clear();
  SparePools& spare = Spare();
  if (items_.capacity() > spare.items.capacity()) items_.swap(spare.items);
  if (agenda_.capacity() > spare.agenda.capacity()) agenda_.swap(spare.agenda);
  if (built_.capacity() > spare.built.capacity()) built_.swap(spare.built);
}

void MultiDimEarleyParser::IndexRules(const RuleSet& rules) {
  auto& indexes = FirstElementIndexes();
  if (indexes.count(rules.GetGeneration()) != 0) return;
  PositionIndex& index = indexes[rules.GetGeneration()];
  std::vector<std::string> listing;
  const auto& list = rules.GetRules();
  for (std::size_t i = 0; i < list.size(); ++i) {
    const TransformRule& rule = *list[i];
    std::string left;
    for (const RefHandle<POSNode>& element : rule.LeftSide())
      left += element->GetLabel();
    listing.push_back(FormatString("%d. %s: %s -> %s", static_cast<int>(i),
                                   rule.GetName().c_str(), left.c_str(),
                                   rule.RightSide().GetLabel().c_str()));
    index[rule.LeftElement(0).GetPOSEntry().code()].push_back(i);
  }
  // The listing is only for reading: a file that cannot be written is no
  // reason to stop the parse.
  try {
    WriteLines(kLineNumbersFile, listing);
  } catch (const FileWriteErrorException&) {
  }
}

void MultiDimEarleyParser::Index() {
  if (indexed_generation_ == rules_->GetGeneration()) return;
  IndexRules(*rules_);
  rules_by_first_.clear();
  ids_by_first_.clear();
  const auto& list = rules_->GetRules();
  for (const auto& entry : FirstElementIndexes()[rules_->GetGeneration()]) {
    RuleList& rules = rules_by_first_[entry.first];
    if (entry.first < 0) continue;  // no node has such a code
    if (ids_by_first_.size() <= static_cast<std::size_t>(entry.first))
      ids_by_first_.resize(entry.first + 1);
    std::vector<std::int32_t>& ids = ids_by_first_[entry.first];
    for (std::size_t i : entry.second) {
      rules.push_back(list[i]);
      ids.push_back(static_cast<std::int32_t>(i));
    }
  }
  rule_table_.clear();
  elements_.clear();
  items_.clear();
  for (std::size_t i = 0; i < list.size(); ++i) {
    const TransformRule& rule = *list[i];
    rule_table_.push_back(
        RuleEntry{&rule, static_cast<std::uint32_t>(elements_.size()),
                  static_cast<std::uint32_t>(rule.LeftSize())});
    for (const RefHandle<POSNode>& element : rule.LeftSide()) {
      const std::int32_t code = element->GetPOSEntry().code();
      elements_.push_back(
          Element{element.get(), code, rules_->IsProduced(code)});
    }
    items_.push_back(EarleyItem{static_cast<std::int32_t>(i), -1, 0, {}});
  }
  indexed_generation_ = rules_->GetGeneration();
}

const std::vector<std::int32_t>* MultiDimEarleyParser::RuleIdsStartingWith(
    std::int32_t code) const {
  if (code < 0 || static_cast<std::size_t>(code) >= ids_by_first_.size() ||
      ids_by_first_[code].empty())
    return nullptr;
  return &ids_by_first_[code];
}

const MultiDimEarleyParser::RuleList* MultiDimEarleyParser::RulesStartingWith(
    std::int32_t code) {
  Index();
  auto it = rules_by_first_.find(code);
  return it == rules_by_first_.end() ? nullptr : &it->second;
}

void MultiDimEarleyParser::ReadSettings() {
  RefHandle<CalculationContext> context = CurrentContext();
  limit_ = static_cast<std::uint32_t>(context->GetMaxSyntaxPermutations());
  target_code_ = context->GetTargetPOS().code();
  trace_ = context->GetSyntacticAnalysisTrace();
  budget_ = ParseMemoryBudget();
}

std::uint64_t MultiDimEarleyParser::MemoryHeld() const {
  return node_bytes_ + waiting_bytes_ + items_.capacity() * sizeof(EarleyItem) +
         agenda_.capacity() * sizeof(agenda_[0]) +
         built_.capacity() * sizeof(RefHandle<POSNode>);
}

bool MultiDimEarleyParser::LimitReached() const {
  return static_cast<std::uint32_t>(complete_.size()) >= limit_ ||
         MemoryHeld() >= budget_;
}

bool MultiDimEarleyParser::IsCompleteParse(const POSNode& node) const {
  if (node.GetPOSEntry().code() != target_code_) return false;
  // As unsigned 32-bit numbers: in a lattice of one position the bound
  // wraps to the largest number, so no node there is a complete parse and
  // the complete-parse limit never stops the parse early.
  const std::uint32_t span =
      static_cast<std::uint32_t>(node.GetEndPosition()) -
      static_cast<std::uint32_t>(node.GetStartPosition());
  const std::uint32_t bound = static_cast<std::uint32_t>(input_->maxEnd()) -
                              static_cast<std::uint32_t>(input_->minStart()) -
                              1u;
  return span >= bound;
}

// The top bits are flipped so that no real key is 0, the map's free slot:
// that would take position and code both at their lowest value.
std::uint64_t MultiDimEarleyParser::SlotKey(std::int32_t position,
                                            std::int32_t code) {
  return ((static_cast<std::uint64_t>(static_cast<std::uint32_t>(position))
           << 32) |
          static_cast<std::uint32_t>(code)) ^
         0x8000000080000000ull;
}

void MultiDimEarleyParser::Parse(RefHandle<POSList> lattice) {
  input_ = std::move(lattice);
  ReadSettings();
  IndexRules(*rules_);
  Index();
  items_.resize(rule_table_.size());
  built_.clear();
  built_index_.clear();
  built_slots_.clear();
  complete_.clear();
  waiting_.clear();
  agenda_.clear();
  agenda_head_ = 0;
  node_bytes_ = 0;
  waiting_bytes_ = 0;
  input_index_.clear();
  for (const auto& at_start : input_->Tokens()) {
    for (const auto& at_code : at_start.second)
      input_index_.Insert(SlotKey(at_start.first, at_code.first),
                          &at_code.second);
  }

  RefHandle<POSNode> node;
  while (input_->Next(node)) {
    Predict(node);
    Complete(node);
  }
  while (agenda_head_ < agenda_.size() && !LimitReached()) {
    auto work = std::move(agenda_[agenda_head_++]);
    Process(work.first, std::move(work.second));
  }
  const bool over_budget = MemoryHeld() >= budget_;
  agenda_.clear();
  agenda_head_ = 0;
  // Lattice order: by start, then part of speech, then order of addition.
  // A node in both lists has one key, so the input takes it once.
  auto by_place = [](const RefHandle<POSNode>& a, const RefHandle<POSNode>& b) {
    if (a->GetStartPosition() != b->GetStartPosition())
      return a->GetStartPosition() < b->GetStartPosition();
    return a->GetPOSEntry().code() < b->GetPOSEntry().code();
  };
  input_->Reserve(complete_.size() + built_.size());
  std::stable_sort(complete_.begin(), complete_.end(), by_place);
  for (const RefHandle<POSNode>& built : complete_) input_->Add(built);
  // The built nodes by slot: a slot holds one start and part of speech, in
  // order of addition.
  std::vector<std::int32_t> slots(built_slots_.size());
  for (std::size_t i = 0; i < slots.size(); ++i)
    slots[i] = static_cast<std::int32_t>(i);
  std::sort(slots.begin(), slots.end(), [&](std::int32_t a, std::int32_t b) {
    return by_place(built_[built_slots_[a].front()],
                    built_[built_slots_[b].front()]);
  });
  for (std::int32_t slot : slots) {
    for (std::int32_t place : built_slots_[slot]) input_->Add(built_[place]);
  }
  complete_.clear();
  ShowProgress(std::string());
  if (over_budget) ReportParseBudgetReached(budget_, built_.size());
}

EarleyItemId MultiDimEarleyParser::Extend(EarleyItemId item,
                                          RefHandle<POSNode> node) {
  const EarleyItem& from = items_[item];
  EarleyItem extended{from.rule, item, from.matched + 1, std::move(node)};
  items_.push_back(std::move(extended));
  return static_cast<EarleyItemId>(items_.size() - 1);
}

void MultiDimEarleyParser::Build(EarleyItemId item) {
  const TransformRule& rule = *rule_table_[items_[item].rule].rule;
  // The chain runs from the last node back; children go first to last.
  chain_.clear();
  std::size_t length = 0;
  for (EarleyItemId at = item; items_[at].matched > 0;
       at = items_[at].previous) {
    chain_.push_back(&items_[at].last);
    length += items_[at].last->GetSpelling().size() + 1;
  }
  RefHandle<POSNode> built(
      new POSNode(rule.RightSide().GetPOSEntry(), "", 0, 0, 0, ""));
  built->SetConstructionLine(rule.GetName());
  // What UpdateFromChildren gives, without its walk down the subtree:
  // the children are up to date already.
  std::string& spelling = spelling_;
  spelling.clear();
  spelling.reserve(length);
  built->ReserveChildren(chain_.size());
  for (auto it = chain_.rbegin(); it != chain_.rend(); ++it) {
    const RefHandle<POSNode>& child = **it;
    built->AddChild(child);
    if (!spelling.empty() && !child->GetSpelling().empty()) spelling += ' ';
    spelling += child->GetSpelling();
  }
  built->SetSpelling(spelling);
  built->SetStartPosition((*chain_.back())->GetStartPosition());
  built->SetEndPosition((*chain_.front())->GetEndPosition());
  built->SetBridgePosition((*chain_.front())->GetBridgePosition());
  // Now, while the children are at hand: the lattice refuses duplicates by
  // this hash, and the built node's own parents hash from it.
  built->GetKeyHash();
  Complete(built);
  const std::uint64_t key =
      SlotKey(built->GetStartPosition(), built->GetPOSEntry().code());
  const std::int32_t place = static_cast<std::int32_t>(built_.size());
  if (std::int32_t* slot = built_index_.Find(key)) {
    built_slots_[*slot].push_back(place);
  } else {
    built_index_.Insert(key, static_cast<std::int32_t>(built_slots_.size()));
    built_slots_.emplace_back(1, place);
  }
  node_bytes_ += BuiltNodeBytes(*built);
  built_.push_back(built);
  Predict(built);
  if (IsCompleteParse(*built)) complete_.push_back(std::move(built));
}

void MultiDimEarleyParser::Process(EarleyItemId item, RefHandle<POSNode> node) {
  if (LimitReached()) return;
  const std::int32_t bridge = node->GetBridgePosition();
  const bool followed = bridge > node->GetEndPosition();
  const EarleyItemId extended = Extend(item, std::move(node));
  const EarleyItem& now = items_[extended];
  if (now.matched == rule_table_[now.rule].size) {
    Build(extended);
    return;
  }
  if (!followed) return;
  const Element& wanted = NextElement(now);
  if (wanted.produced) {
    waiting_bytes_ += sizeof(EarleyItemId);
    waiting_.FindOrInsert(SlotKey(bridge, wanted.code))->push_back(extended);
  }
  Scan(bridge, *wanted.pattern, extended);
}

void MultiDimEarleyParser::ScanWithPrefix(
    std::int32_t position, const std::vector<RefHandle<POSNode>>& prefix) {
  if (prefix.empty()) return;
  Index();
  const std::vector<std::int32_t>* ids =
      RuleIdsStartingWith(prefix[0]->GetPOSEntry().code());
  if (ids == nullptr) return;
  for (std::int32_t id : *ids) {
    if (rule_table_[id].size <= prefix.size()) continue;
    EarleyItemId item = id;
    for (const RefHandle<POSNode>& node : prefix) item = Extend(item, node);
    Scan(position, *NextElement(items_[item]).pattern, item);
  }
}

void MultiDimEarleyParser::Predict(RefHandle<POSNode> node) {
  if (trace_) {
    ShowProgress(FormatString("NodeDecisionProcessing for node %s",
                              node->GetLabel().c_str()));
  }
  Index();
  const std::vector<std::int32_t>* ids =
      RuleIdsStartingWith(node->GetPOSEntry().code());
  if (ids == nullptr) return;
  for (std::int32_t id : *ids) TryExtend(node, id, false);
}

void MultiDimEarleyParser::ShowProgress(const std::string& text) {
  if (trace_) ReplaceProgressText(progress_, text);
}

void MultiDimEarleyParser::Complete(RefHandle<POSNode> node) {
  const std::vector<EarleyItemId>* waiting = waiting_.Find(
      SlotKey(node->GetStartPosition(), node->GetPOSEntry().code()));
  if (waiting == nullptr) return;
  for (EarleyItemId item : *waiting) {
    if (node->Match(*NextElement(items_[item]).pattern) != 0) continue;
    agenda_.emplace_back(item, node);
  }
}

void MultiDimEarleyParser::Scan(std::int32_t position, const POSNode& wanted,
                                EarleyItemId item) {
  if (!input_) return;  // nothing to scan before the first Parse
  const std::int32_t code = wanted.GetPOSEntry().code();
  const std::uint64_t key = SlotKey(position, code);
  if (rules_->IsProduced(code)) {
    if (const std::int32_t* found = built_index_.Find(key)) {
      // The slot may grow, and the slot list move, while the scan recurses.
      const std::int32_t slot = *found;
      const std::size_t count = built_slots_[slot].size();
      for (std::size_t i = 0; i < count; ++i) {
        // Process copies the handle before anything is built.
        TryExtend(built_[built_slots_[slot][i]], item, true);
      }
    }
  }
  if (const POSList::NodeList* const* found = input_index_.Find(key)) {
    for (const RefHandle<POSNode>& node : **found) TryExtend(node, item, true);
  }
}

void MultiDimEarleyParser::TryExtend(const RefHandle<POSNode>& node,
                                     EarleyItemId item, bool with_matched) {
  const EarleyItem& from = items_[item];
  if (from.matched >= rule_table_[from.rule].size ||
      node->Match(*NextElement(from).pattern) != 0)
    return;
  if (with_matched) {
    Process(item, node);
  } else {
    agenda_.emplace_back(item, node);
  }
}

}  // namespace quenlix
