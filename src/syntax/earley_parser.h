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
// lattice's maxEnd - minStart - 1: it may leave one position uncovered. Both
// sides compare as unsigned 32-bit numbers, so in a lattice of one position
// no node is a complete parse.
// Parsing stops when the agenda is empty, when MAXSYNTAXPERMUTATIONS complete
// parses exist (the count and the limit compare as unsigned numbers, so -1
// means no limit and 0 builds nothing), or when the parse holds its memory
// budget (parse_budget.h). Work still waiting is dropped, and what was built
// until then is added all the same; reaching the budget also prints one line
// that says the parse is incomplete. The same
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
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/flat_hash_map.h"
#include "common/ref_handle.h"
#include "syntax/parser.h"
#include "syntax/pos_list.h"
#include "syntax/pos_node.h"
#include "syntax/transform_rules.h"

namespace quenlix {

// The file IndexRules writes.
extern const char kLineNumbersFile[];

// An item: a rule partly matched. Items live in the parser's item pool and
// never change once made, so an item is named by its place in the pool and
// "a copy of an item" is the item itself. Extending an item by a node makes
// a new item that links back to it; the matched nodes are read from the
// last back to the first. Each rule has one empty item. The next element to
// match is the rule's left-side element at index `matched`.
using EarleyItemId = std::int32_t;

struct EarleyItem {
  std::int32_t rule;        // index in the parser's rule table
  EarleyItemId previous;    // the item `last` extended; -1 for none
  std::uint32_t matched;    // number of nodes matched
  RefHandle<POSNode> last;  // the last node matched; null for none
};

class MultiDimEarleyParser : public Parser {
 public:
  using RuleList = std::vector<RefHandle<TransformRule>>;

  explicit MultiDimEarleyParser(RefHandle<RuleSet> rules);
  ~MultiDimEarleyParser() override;

  void Parse(RefHandle<POSList> lattice) override;

  // Extends `item` by `node` into a new item. A complete item builds its
  // node, wakes the items waiting for it, adds it to the built nodes,
  // predicts from it and records it as a complete parse when it is one.
  // An incomplete item whose node is followed by something (bridge > end)
  // waits at the bridge position when its next element is a non-terminal,
  // and scans the nodes already there. Does nothing once a limit (complete
  // parses, constituents, items) is reached.
  virtual void Process(EarleyItemId item, RefHandle<POSNode> node);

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
  // of speech at `node`'s start that `node` matches, the item with `node`.
  // The waiting items stay registered.
  virtual void Complete(RefHandle<POSNode> node);

  // Tries every node at `position` that matches `wanted` as the next
  // element of `item`: built nodes first (only when `wanted` is a
  // non-terminal), then the input's, each processed at once. Only the
  // nodes there when the scan starts are tried.
  void Scan(std::int32_t position, const POSNode& wanted, EarleyItemId item);

  // When `node` matches the next element of `item`, extends the item by
  // it: processed at once `with_matched`, else put at the back of the
  // agenda.
  void TryExtend(const RefHandle<POSNode>& node, EarleyItemId item,
                 bool with_matched);

  // Builds the first-element index of `rules` unless this process already
  // holds one for the set's current content (RuleSet::GetGeneration), and
  // when it builds one writes "LineNumbers.txt": one line per rule,
  // "%d. %s: %s -> %s\r\n" with the 0-based index, the name, the labels of
  // the left-side elements run together and the right side's label. A file
  // that cannot be written is passed over; the index is built all the same.
  static void IndexRules(const RuleSet& rules);

 private:
  // A left-side element of a rule, with what the parse asks of it.
  struct Element {
    const POSNode* pattern;
    std::int32_t code;
    bool produced;  // some rule builds this part of speech
  };
  struct RuleEntry {
    const TransformRule* rule;
    std::uint32_t first_element;  // in elements_
    std::uint32_t size;           // left-side elements
  };
  // Places in built_ of the nodes of one (position, part of speech), in
  // order of addition.
  using NodeSlot = std::vector<std::int32_t>;

  bool LimitReached() const;
  // The estimate of what this parse holds, in bytes (parse_budget.h).
  std::uint64_t MemoryHeld() const;
  bool IsCompleteParse(const POSNode& node) const;
  void ReadSettings();
  // Brings the rule tables up to the rule set's generation.
  void Index();
  // The places in the rule table of the rules starting with `code`; null
  // for none.
  const std::vector<std::int32_t>* RuleIdsStartingWith(std::int32_t code) const;
  const Element& NextElement(const EarleyItem& item) const {
    return elements_[rule_table_[item.rule].first_element + item.matched];
  }
  EarleyItemId Extend(EarleyItemId item, RefHandle<POSNode> node);
  void Build(EarleyItemId item);
  static std::uint64_t SlotKey(std::int32_t position, std::int32_t code);

  // Waiting items by SlotKey(position, part-of-speech code).
  FlatHashMap<std::uint64_t, std::vector<EarleyItemId>> waiting_;
  // Every node built, in order, duplicates kept; and the same nodes by
  // SlotKey, as places in built_slots_.
  std::vector<RefHandle<POSNode>> built_;
  FlatHashMap<std::uint64_t, std::int32_t> built_index_;
  std::vector<NodeSlot> built_slots_;
  // Built nodes that are complete parses, in order.
  std::vector<RefHandle<POSNode>> complete_;
  RefHandle<POSList> input_;
  // The input's nodes by SlotKey; the input does not change while parsing.
  FlatHashMap<std::uint64_t, const POSList::NodeList*> input_index_;
  std::string progress_;
  // First in, first out: the entries from agenda_head_ on are still to do.
  std::vector<std::pair<EarleyItemId, RefHandle<POSNode>>> agenda_;
  std::size_t agenda_head_ = 0;
  std::vector<EarleyItem> items_;  // the first rule_table_.size() are empty
  // The matched nodes of the item being built, last first.
  std::vector<const RefHandle<POSNode>*> chain_;
  std::string spelling_;  // the spelling of the node being built
  // This parser's view of the rule set, made from the process-wide index
  // for the rule set's generation.
  std::unordered_map<std::int32_t, RuleList> rules_by_first_;
  // Rule table places by first-element code.
  std::vector<std::vector<std::int32_t>> ids_by_first_;
  std::vector<RuleEntry> rule_table_;
  std::vector<Element> elements_;
  std::uint64_t indexed_generation_ = 0;
  // Settings of the test case, read when Parse starts; a parse runs no
  // script, so they cannot change during it.
  std::uint32_t limit_ = 0;
  std::uint64_t budget_ = 0;
  std::uint64_t node_bytes_ = 0;     // the built nodes
  std::uint64_t waiting_bytes_ = 0;  // the waiting lists' entries
  std::int32_t target_code_ = -1;
  bool trace_ = false;
};

}  // namespace quenlix

#endif  // QUENLIX_SYNTAX_EARLEY_PARSER_H_
