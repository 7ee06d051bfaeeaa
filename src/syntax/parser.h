// Parsers: extend the token lattice of one sentence, in place, with the
// constituents the transform rules build over its tokens.
//
// A parser is made for one sentence, given the run's rule set, used for one
// Parse and destroyed. Hold every parser as RefHandle<Parser> (never also
// through a handle of the derived class: that would be a second count).
//
// What a parser adds to the lattice: inner POSNodes whose part of speech is
// a rule's right side, whose children are the matched nodes in order, whose
// construction line is the rule's name and whose positions run from the
// first child's start to the last child's end and bridge. Nothing else in
// the lattice changes; nodes already there stay where they are. A lattice
// that refuses duplicate keys keeps one node per key. An empty rule set
// leaves the lattice as it was.
//
// Parsers read the current test case's settings through CurrentContext, so
// an engine with a current test case must exist while they run.
#ifndef QUENLIX_SYNTAX_PARSER_H_
#define QUENLIX_SYNTAX_PARSER_H_

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/ref_handle.h"
#include "syntax/pos_list.h"
#include "syntax/pos_node.h"
#include "syntax/transform_rules.h"

namespace quenlix {

class Parser {
 public:
  // Keeps a reference to the rule set until the parser is destroyed.
  explicit Parser(RefHandle<RuleSet> rules) : rules_(std::move(rules)) {}
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;
  virtual ~Parser() = default;

  // Extends `lattice` with the constituents built by the rules.
  virtual void Parse(RefHandle<POSList> lattice) = 0;

 protected:
  RefHandle<RuleSet> rules_;
};

// Applies the rules one after the other, in file order, each once to the
// whole lattice. A rule sees the tokens and every node built by the rules
// before it (and, when recursive, by its own earlier passes), never nodes of
// later rules: rule order decides what is built.
//
// A rule's left side is matched as a chain: the first element at any
// position, every further element starting exactly at the bridge position of
// the node matched before it; a node with bridge position 0 ends every
// chain it is not the last element of. A recursive rule repeats its pass
// over the same positions while a pass finds complete matches, up to its
// maximum recursivity passes; a rule with recursivity 0 or less builds
// nothing. Passes that could add nothing more are not made, and matches the
// lattice would refuse again are counted without being rebuilt: the nodes
// and their order are those of every pass made. A built node's spelling is the
// matched spellings joined by blanks, trimmed at both ends; its data is empty.
//
// The parse also ends when the nodes it added hold the memory budget
// (parse_budget.h): no further match is tried, what was added stays, and
// one line says the parse is incomplete.
//
// With SYNTACTICANALYSISTRACE on, the console (not the log) shows
// "\nBottom-up Syntactic trace:\n\n" and then one progress line per rule,
// "n of N. line \"name\" (count so far)", each written over the one before
// with backspaces, and erased after the last rule.
class BottomUpParser : public Parser {
 public:
  // Takes the memory budget in force now.
  explicit BottomUpParser(RefHandle<RuleSet> rules);

  void Parse(RefHandle<POSList> lattice) override;

  // Matches `rule` from its left-side element `element` (-1 means 0) at
  // `position` (-1: every position from the lattice's minStart to maxEnd),
  // the whole match starting at `start` (-1 while nothing is matched yet),
  // with `spelling` and `matched` (null: none) holding what the elements
  // before gave. Adds a node for every complete match; a duplicate refused
  // by the lattice still counts. Returns the number of complete matches of
  // the last pass. `matched` is the same length on return as on entry.
  virtual std::int32_t ApplyRule(POSList& lattice, const TransformRule& rule,
                                 std::int32_t element, std::int32_t position,
                                 std::int32_t start,
                                 const std::string& spelling,
                                 std::vector<RefHandle<POSNode>>* matched);

 private:
  std::int32_t Apply(POSList& lattice, const TransformRule& rule,
                     std::int32_t element, std::int32_t position,
                     std::int32_t start, const std::string& spelling,
                     std::vector<RefHandle<POSNode>>& chain);

  // For one application of a rule to a lattice that refuses duplicates:
  // how many candidates of the last element were already joined to a
  // chain at a position (key: element, position, the chain's nodes). The
  // lists of candidates only grow at their end, and joining those again
  // gives nodes the lattice refuses, so they are counted, not rebuilt.
  std::unordered_map<std::string, std::size_t> tried_;
  std::uint64_t budget_ = 0;
  std::uint64_t node_bytes_ = 0;  // the nodes this parse added
  bool over_budget_ = false;
};

}  // namespace quenlix

#endif  // QUENLIX_SYNTAX_PARSER_H_
