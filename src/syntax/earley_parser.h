// The multi-dimensional Earley parser: a chart parser over the token lattice.
//
// The input is not a string of words but a lattice in which one stretch of
// the sentence may be covered by several tokens, so an item can go on along
// several paths at once. Adjacency comes from the nodes: the element after a
// node must start at that node's bridge position. Every lattice node, and
// every node built, predicts the rules whose first element it matches; an
// item advances over a node either at once (the node it wants already
// exists at the bridge position) or later, when a node of the non-terminal
// it waits for is completed there.
//
// What Parse adds to the lattice: every node built (see parser.h for their
// form), complete parses first. A complete parse is a built node of the
// current test case's TARGETPOS whose span (end - start) is at least the
// lattice's maxEnd - minStart - 1: it may leave one position uncovered.
// Parsing stops when the agenda is empty, when MAXSYNTAXPERMUTATIONS complete
// parses exist (the count and the limit compare as unsigned numbers, so -1
// means no limit and 0 builds nothing), or when kMaxEarleyConstituents
// nodes were built or kMaxEarleyItems items made. Work still waiting is
// dropped, and what was built until then is added all the same. The same
// constituent found along different paths is built again each time; a lattice
// that refuses duplicate keys keeps one of them.
//
// Side effects: the first Parse with a given rule set content writes
// "LineNumbers.txt" (the numbered rule listing, see IndexRules) into the
// working directory; with SYNTACTICANALYSISTRACE on, the console (not the
// log) shows one "NodeDecisionProcessing for node ..." line rewritten in
// place and erased when parsing ends.
#ifndef QUENLIX_SYNTAX_EARLEY_PARSER_H_
#define QUENLIX_SYNTAX_EARLEY_PARSER_H_

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/ref_handle.h"
#include "syntax/parser.h"
#include "syntax/pos_list.h"
#include "syntax/pos_node.h"
#include "syntax/transform_rules.h"

namespace quenlix {

// The file IndexRules writes.
extern const char kLineNumbersFile[];

// The most constituents one parse may build, and the most items it may
// make. Without them only complete parses end a parse: a left-recursive rule
// on a sentence that never completes, or an ambiguity that doubles with
// every phrase, built nodes until memory ran out, and a grammar of many
// rules makes about a hundred items per constituent. The benchmarks'
// sentences build about 3,000 constituents with 11,000 items. Reaching
// either limit ends the parse as the complete-parse limit does and prints
// one line naming it.
extern const std::int32_t kMaxEarleyConstituents;
extern const std::int64_t kMaxEarleyItems;

// A rule partly matched. The next element to match is the rule's left-side
// element at index matched.size().
struct EarleyItem {
  EarleyItem(RefHandle<TransformRule> rule_in,
             std::vector<RefHandle<POSNode>> matched_in)
      : rule(std::move(rule_in)), matched(std::move(matched_in)) {}

  RefHandle<TransformRule> rule;
  std::vector<RefHandle<POSNode>> matched;
};

class MultiDimEarleyParser : public Parser {
 public:
  using RuleList = std::vector<RefHandle<TransformRule>>;

  explicit MultiDimEarleyParser(RefHandle<RuleSet> rules);
  ~MultiDimEarleyParser() override;

  void Parse(RefHandle<POSList> lattice) override;

  // Appends `node` to the item's matched list (the item is changed: every
  // item handed here was made for this call). A complete item builds its
  // node, wakes the items waiting for it, adds it to the built nodes,
  // predicts from it and records it as a complete parse when it is one.
  // An incomplete item whose node is followed by something (bridge > end)
  // waits at the bridge position when its next element is a non-terminal,
  // and scans the nodes already there. Does nothing once the limit of
  // complete parses is reached.
  virtual void Process(RefHandle<EarleyItem> item, RefHandle<POSNode> node);

  // The rules of this parser's rule set whose first element has the part of
  // speech `code`, in rule order; null when there are none. Valid while the
  // rule set is unchanged.
  virtual const RuleList* RulesStartingWith(std::int32_t code);

  // For each rule starting with the part of speech of `prefix`'s first node,
  // scans at `position` for the rule element that follows the prefix.
  // Rules no longer than the prefix are passed over. Not used by Parse.
  virtual void ScanWithPrefix(std::int32_t position,
                              const std::vector<RefHandle<POSNode>>& prefix);

  // Starts every rule whose first element `node` matches, through the
  // agenda.
  virtual void Predict(RefHandle<POSNode> node);

  // Shows `text` as the trace line, replacing the one shown, when
  // SYNTACTICANALYSISTRACE was on as the current Parse started.
  virtual void ShowProgress(const std::string& text);

  // Puts on the agenda, for each item waiting for a node of `node`'s part
  // of speech at `node`'s start that `node` matches, a copy of the item
  // with `node`. The waiting items stay registered.
  virtual void Complete(RefHandle<POSNode> node);

  // Tries every node at `position` that matches `wanted` as the next
  // element after `matched`: built nodes first (only when `wanted` is a
  // non-terminal), then the input's, each processed at once. `matched` is
  // not changed.
  void Scan(std::int32_t position, const POSNode& wanted,
            const std::vector<RefHandle<POSNode>>& matched,
            const RefHandle<TransformRule>& rule);

  // When `node` matches the rule's element after `matched` (the first
  // element when `matched` is null), makes a new item with a copy of
  // `matched`: processed at once with a matched list, put at the back of
  // the agenda without one.
  void TryExtend(const RefHandle<POSNode>& node,
                 const RefHandle<TransformRule>& rule,
                 const std::vector<RefHandle<POSNode>>* matched);

  // Builds the first-element index of `rules` unless this process already
  // holds one for the set's current content (RuleSet::GetGeneration), and
  // when it builds one writes "LineNumbers.txt": one line per rule,
  // "%d. %s: %s -> %s\r\n" with the 0-based index, the name, the labels of
  // the left-side elements run together and the right side's label. A file
  // that cannot be written is passed over; the index is built all the same.
  static void IndexRules(const RuleSet& rules);

 private:
  using NodeList = POSList::NodeList;
  using Agenda =
      std::deque<std::pair<RefHandle<EarleyItem>, RefHandle<POSNode>>>;

  bool LimitReached() const;
  bool IsCompleteParse(const POSNode& node) const;
  void ReadSettings();
  static std::int64_t WaitingKey(std::int32_t position, std::int32_t code);

  // Items waiting for a node, by (position, part-of-speech code).
  std::unordered_map<std::int64_t, std::vector<RefHandle<EarleyItem>>> waiting_;
  POSList built_;     // every node built, duplicates kept
  POSList complete_;  // built nodes that are complete parses
  RefHandle<POSList> input_;
  std::string progress_;
  Agenda agenda_;
  // This parser's view of the first-element index, as rule handles; made
  // from the process-wide index for the rule set's generation.
  std::unordered_map<std::int32_t, RuleList> rules_by_first_;
  std::uint64_t indexed_generation_ = 0;
  // Settings of the test case, read when Parse starts; a parse runs no
  // script, so they cannot change during it.
  std::uint32_t limit_ = 0;
  std::int64_t items_made_ = 0;
  std::int32_t target_code_ = -1;
  bool trace_ = false;
};

}  // namespace quenlix

#endif  // QUENLIX_SYNTAX_EARLEY_PARSER_H_
