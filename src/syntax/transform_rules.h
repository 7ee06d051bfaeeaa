// Syntax transform rules: the grammar both parsers work from.
//
// A rule says that a chain of adjacent constituents matching its left side,
// element by element, may be combined into one new node with the part of
// speech of its right side; the matched constituents become the new node's
// children and the rule's name its construction line.
//
// The rule set is loaded once per run from the flat rule file (one plain rule
// a line, comments and alternatives already expanded) and is only read
// afterwards; parsers share it through RefHandle<RuleSet>.
//
// Line forms of the rule file:
//   name : [A] [B] ... -> C        a named rule
//   [A] [B] ... -> C               an unnamed rule, named "UNNAMMED"
//   MAXRECURSIVITY : n             recursivity of the rules read after it
//   anything else                  ignored
// The right side is a node description written without its brackets
// ("NP", or "NOUN & \"dog\""). Of every element only its first part of
// speech and first spelling count.
#ifndef QUENLIX_SYNTAX_TRANSFORM_RULES_H_
#define QUENLIX_SYNTAX_TRANSFORM_RULES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "common/ref_handle.h"
#include "syntax/pos_node.h"

namespace quenlix {

// The name of a rule whose line gives none.
extern const char kUnnamedRuleName[];

// The maximum recursivity of rules read before any MAXRECURSIVITY line.
constexpr std::int32_t kDefaultMaxRecursivity = 2;

// One rule. Immutable once made; holds its pattern nodes.
class TransformRule {
 public:
  // `left_side` must not be empty and `right_side` must be a node: the
  // loader skips lines that would give anything else. The recursive flag is
  // derived here: true when some left-side element matches the right side.
  TransformRule(std::vector<RefHandle<POSNode>> left_side,
                RefHandle<POSNode> right_side, std::string name,
                std::int32_t max_recursivity, std::int32_t index);
  TransformRule(const TransformRule&) = delete;
  TransformRule& operator=(const TransformRule&) = delete;
  virtual ~TransformRule() = default;

  // A copy of the element handles, in order.
  std::vector<RefHandle<POSNode>> GetLeftSide() const { return left_side_; }
  // The same elements without a copy, for the parsers' inner loops.
  const std::vector<RefHandle<POSNode>>& LeftSide() const { return left_side_; }
  std::size_t LeftSize() const { return left_side_.size(); }
  const POSNode& LeftElement(std::size_t k) const { return *left_side_[k]; }

  // Gives the part of speech (and spelling pattern) of the nodes built.
  RefHandle<POSNode> GetRightSide() const { return right_side_; }
  const POSNode& RightSide() const { return *right_side_; }

  // Becomes the construction line of the nodes built by the rule.
  const std::string& GetName() const { return name_; }
  // The MAXRECURSIVITY value in force when the rule was read.
  std::int32_t GetMaxRecursivity() const { return max_recursivity_; }
  // 0-based position among the rules of its set.
  std::int32_t GetIndex() const { return index_; }
  bool IsRecursive() const { return recursive_; }

 private:
  std::vector<RefHandle<POSNode>> left_side_;
  RefHandle<POSNode> right_side_;
  std::string name_;
  std::int32_t max_recursivity_;
  std::int32_t index_;
  bool recursive_;
};

// The rules of a run, in file order, and the parts of speech they produce.
class RuleSet {
 public:
  // An empty set.
  RuleSet();
  RuleSet(const RuleSet&) = delete;
  RuleSet& operator=(const RuleSet&) = delete;
  virtual ~RuleSet() = default;

  const std::vector<RefHandle<TransformRule>>& GetRules() const {
    return rules_;
  }
  std::size_t size() const { return rules_.size(); }

  // True when `code` is the right side of some rule (a non-terminal); false
  // for negative codes and codes beyond every rule's.
  bool IsProduced(std::int32_t code) const;

  // Removes every rule and produced mark.
  void Clear();

  // Appends a rule made from the parts (its index is the number of rules
  // already held) and marks its right side as produced. Returns the rule.
  RefHandle<TransformRule> AddRule(std::vector<RefHandle<POSNode>> left_side,
                                   RefHandle<POSNode> right_side,
                                   const std::string& name,
                                   std::int32_t max_recursivity);

  // A number that no other rule set content of this process has had: it
  // changes at every Clear and AddRule. Caches built from the rules (the
  // Earley parser's first-element index) are keyed by it, so a reloaded set,
  // or a new set at a freed set's address, never meets a stale cache.
  std::uint64_t GetGeneration() const { return generation_; }

 private:
  void NewGeneration();

  std::vector<RefHandle<TransformRule>> rules_;
  std::vector<bool> produced_;  // by part-of-speech code
  std::uint64_t generation_;
};

// The key of the line that sets the recursivity of the rules after it.
extern const char kMaxRecursivityKey[];

// One line of the rule file split as the loader splits it, each part with
// its blanks trimmed. The forms are tried in the order of this enum, so a
// line with a ":" before its "->" is a named rule.
struct RuleLine {
  enum Form { kNamedRule, kKeyLine, kUnnamedRule, kOther };
  Form form = kOther;
  std::string name;   // a rule's name ("UNNAMMED" if unnamed); a key line's key
  std::string left;   // a rule's left side
  std::string right;  // a rule's right side; a key line's value
};
RuleLine ReadRuleLine(const std::string& line);

// Why the loader skips a rule line.
enum class RuleSkip {
  kNone,           // the rule is made
  kNoLeftElement,  // the left side holds no bracketed element
  kNoRightSide,    // the right side gives no node
};

// The sides of the rule of `line` (a named or unnamed rule) as the loader
// makes them; `left` and `right` are set only when kNone is returned. The
// errors of the node descriptions propagate.
RuleSkip ReadRuleSides(const RuleLine& line,
                       std::vector<RefHandle<POSNode>>& left,
                       RefHandle<POSNode>& right);

// Empties `rules` and fills it from `file_name`, read one character at a
// time (a CR or LF ends a line; an unterminated last line is dropped).
// A file that cannot be opened leaves the set empty, silently. Unrecognised
// lines are ignored, and so are rule lines whose left side holds no
// bracketed element or whose right side names no part of speech. Part-of-
// speech names met for the first time are registered as new POSEntry codes.
void LoadTransformRules(RuleSet& rules, const std::string& file_name);

}  // namespace quenlix

#endif  // QUENLIX_SYNTAX_TRANSFORM_RULES_H_
