// Where the roles of predicates came from: while a test case asks for it
// (EXPLAIN), every role-filler pair that a script adds to a predicate is
// recorded with the script line that added it and the node the script ran
// for. Predicates are copied through their texts all along the analysis, so
// a role is traced back by its text: the first record of the same role
// with the same filler in a predicate of the same primitive (or, failing
// that, of any primitive) is its origin. When recording is off nothing is
// kept and the hooks cost one test each.
#ifndef QUENLIX_PREDICATES_PROVENANCE_H_
#define QUENLIX_PREDICATES_PROVENANCE_H_

#include <set>
#include <string>
#include <tuple>

namespace quenlix {

class CPredicate;

// Starts (or stops) recording; starting forgets what was recorded before.
void SetProvenanceRecording(bool on);
bool ProvenanceRecording();

// Names the node the scripts run for while the scope lives, such as
// `NAME "MARY"`; scopes nest, the innermost names the node.
class ProvenanceNodeScope {
 public:
  explicit ProvenanceNodeScope(const std::string& node);
  ~ProvenanceNodeScope();
  ProvenanceNodeScope(const ProvenanceNodeScope&) = delete;
  ProvenanceNodeScope& operator=(const ProvenanceNodeScope&) = delete;
};

// Records, when the scope ends, the pairs that a script call added to the
// predicate (nested ones included), placed at the script line running now.
// The predicate must outlive the scope.
class ScriptEdit {
 public:
  explicit ScriptEdit(const CPredicate* predicate);
  ~ScriptEdit();
  ScriptEdit(const ScriptEdit&) = delete;
  ScriptEdit& operator=(const ScriptEdit&) = delete;

 private:
  using PairTexts = std::set<std::tuple<std::string, std::string, std::string>>;
  const CPredicate* predicate_;  // null when not recording
  PairTexts before_;
};

// Records every pair of `predicate` (nested ones included) as made at the
// script line running now, for the current node: a predicate a script call
// has just made.
void RecordScriptPairs(const CPredicate& predicate);

// Records the pairs of `predicate` (nested ones included) as made at
// `place` for `node`, except those of `known` (texts of predicates it was
// made from). Does nothing when recording is off.
void RecordPredicatePairs(const CPredicate& predicate, const std::string& place,
                          const std::string& node,
                          const std::set<std::string>& known = {});

// One line per role of `predicate`, nested roles as paths in role order
// ("  OBJECT.CLASS: Conceptual Analysis/BOOK.js:2 for NOUN \"BOOK\""), or
// "  ROLE: set by no script" for a role without a record.
std::string ExplainPredicate(const CPredicate& predicate);

}  // namespace quenlix

#endif  // QUENLIX_PREDICATES_PROVENANCE_H_
