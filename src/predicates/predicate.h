// CPredicate: the conceptual representation, a primitive with role-filler
// pairs, read from and printed as the construction string
// PRIMITIVE[ROLE:filler/ROLE:filler]. Fillers can hold predicates, so a
// predicate is a tree; it also holds the variables bound while it is read or
// matched.
//
// Ownership: a predicate lives only through RefHandle<CPredicate> (its
// operations hand out handles of itself). It owns its fillers; a Predicate
// filler owns its nested predicate. The parent link owns nothing and reads
// as null once the parent has died. Predicates that scripts create are kept
// alive by the KeepAlive list until ReleaseKeptAlive.
//
// The members are defined by topic: reading, printing and pairs in
// predicate.cc, matching and search in matching.cc, variables in
// variables.cc, formulas and function calls (they run scripts) in
// formula.cc, and the script class in predicate_script.cc.
#ifndef QUENLIX_PREDICATES_PREDICATE_H_
#define QUENLIX_PREDICATES_PREDICATE_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/ref_handle.h"
#include "predicates/filler.h"
#include "script/js_object_support.h"

namespace quenlix {

enum Primitive : std::int32_t {
  UNSET = 0,
  PP = 1,
  NOT = 2,
  AND = 3,
  OR = 4,
  ATRANS = 5,
  ATTEND = 6,
  EXPEL = 7,
  GRASP = 8,
  INGEST = 9,
  MBUILD = 10,
  MOVE = 11,
  MTRANS = 12,
  PROPEL = 13,
  PTRANS = 14,
  SPEAK = 15,
  DO = 16,
};

// One comparison recorded by IsA: the instance, the pattern and the answer.
// IsA sets adjusted equal to answer; Search may lower adjusted for a match
// under a NOT or OR ancestor.
struct SearchEntry {
  MatchResult adjusted;
  MatchResult answer;
  RefHandle<CPredicate> matched;
  RefHandle<CPredicate> pattern;
};
using SearchResults = std::vector<SearchEntry>;

// Variable name to its values, ordered by name. Copying shares the fillers.
using VariableMap = std::map<std::string, std::vector<RefHandle<CFiller>>>;

class StackBasedContext;

class CPredicate : public JSObjectSupport<CPredicate> {
 public:
  class CMisconstructedPredicateString : public std::runtime_error {
   public:
    explicit CMisconstructedPredicateString(const std::string& message)
        : std::runtime_error(message) {}
  };

  // Deepest nesting of predicates in a construction string. Nesting grows
  // with the data (a junction's chain of AND over many initializers, roles
  // combined again and again), so the bound is generous; it only keeps the
  // readers, printers and destructors, which recurse once per level, within
  // the thread's stack.
  static constexpr int kMaxNesting = 2000;
  // Most substitution passes of a formula (MathematicalEvaluation).
  static constexpr int kMaxFormulaPasses = 32;

  using Pairs = std::map<std::string, RefHandle<CFiller>>;

  // An empty predicate: UNSET, no pairs, no variables, inferenceCount 0, not
  // aborted. The parent link is fixed for the predicate's life.
  explicit CPredicate(CPredicate* parent = nullptr);
  CPredicate(const CPredicate&) = delete;
  CPredicate& operator=(const CPredicate&) = delete;
  virtual ~CPredicate();

  // Replaces primitive and pairs with what `s` says; variables, inference
  // count and the aborted flag stay. "name.expression", where name is a
  // function script, runs that script followed by the expression and reads
  // its value's plain text (a Predicate object gives "[object Predicate]") as
  // the construction string. Each call runs in a script context of its own, so
  // no global of one call reaches the next; purestPredicate and curSequence
  // are copied into it from the run context. Throws
  // CMisconstructedPredicateString
  // for a malformed string (the pairs read before the fault stay),
  // CMisconstructedFiller for a bad filler text, and CMathematicalError for a
  // script that fails to compile or run. Function calls nested deeper than
  // kMaxCallNesting throw "Function call nesting too deep.", predicates
  // nested deeper than kMaxNesting "Predicate nesting too deep.".
  virtual void SetPredicateString(const std::string& s);

  // Matches this predicate (the instance) against `pattern`. May bind
  // variables in this predicate's tree and prepare its formulas. With
  // `results`, one entry is appended when the primitives are equal.
  virtual MatchResult IsA(const RefHandle<CPredicate>& pattern,
                          SearchResults* results = nullptr);
  // YES when IsA is not YES, NO when it is.
  virtual MatchResult IsNotA(const RefHandle<CPredicate>& pattern);
  // Compares this predicate and then every nested one, depth first in role
  // order, with `pattern`; `results` (a local list when null) receives one
  // entry per comparison of equal primitives, in that order. Bindings of a
  // comparison that is not YES are taken back from the compared predicate
  // (its ancestors keep theirs). The answer is the best raw answer, or with
  // !raw_answers the best answer after a match under a NOT ancestor counts
  // as NO and one under an OR ancestor as MAYBE; NO without entries. The
  // pattern's inferences are then written into the matched predicates.
  // Callers pass nested false: a nested call only adds to the list and
  // returns its own comparison. Formula errors propagate.
  virtual MatchResult Search(const RefHandle<CPredicate>& pattern,
                             bool raw_answers, SearchResults* results = nullptr,
                             bool nested = false);
  // A new predicate without parent: this one printed compact, with every
  // part that matches `find` (raw answer YES) replaced by `replace`, whose
  // {X} take the matched part's values. `count`, when given, receives the
  // number of matches. This predicate keeps only the bindings and the
  // inferences of the search. Throws CMisconstructedPredicateString for a
  // variable of `replace` left unbound, and the reading errors of the three
  // texts.
  virtual RefHandle<CPredicate> ReplaceAll(const std::string& find,
                                           const std::string& replace,
                                           std::int32_t* count = nullptr);

  // Variables of this tree: collected, nearer names winning, then pruned.
  virtual void GetVariables(VariableMap& variables);
  // The value of variable `name` as a filler owned by this predicate: a
  // copy of the one value, or an OR of copies of several; null when there is
  // none (an unknown name is then recorded with no values). The stored
  // values are not changed.
  virtual RefHandle<CFiller> GetVariable(const std::string& name);
  // Empties the variables of this predicate and every nested one.
  virtual void ClearVariables();

  // The construction string; `pretty` puts one pair per line, continuation
  // lines of nested predicates under their first character.
  virtual std::string ToString(bool pretty) const;
  // Appends what ToString gives to `out`; in the pretty form each line
  // break is followed by `column` more spaces.
  void AppendTo(std::string& out, bool pretty, std::size_t column) const;
  // Levels of predicates in this tree: 1 without nested predicates.
  int NestingDepth() const;

  // What joining interpretations as AND[VALUE1:current/VALUE2:previous]
  // knows of the previous one, so that a chain of many joins is built
  // without printing and reading the whole chain at each join.
  struct AndChain {
    // The previous interpretation's primitive and pairs (TakePairs).
    RefHandle<CPredicate> previous;
    // Set by JoinAsAnd when reading the compact text of its result gives
    // the same pairs back: no variables bound, `inferences` inferences,
    // `depth` levels, `serials` predicates made. False for anything else.
    bool reads_back = false;
    int depth = 0;
    std::int32_t inferences = 0;
    std::uint64_t serials = 0;
  };
  // A predicate without parent holding this one's primitive and pairs
  // (their owner and parent links follow); this one is left without pairs,
  // its variables, inference count and aborted flag unchanged.
  RefHandle<CPredicate> TakePairs();
  // Makes this predicate what SetPredicateString of "AND[VALUE1:" +
  // `current` + "/VALUE2:" + the compact text of chain.previous + "]" makes
  // of it: pairs, variables, inference counts and the serials used. When
  // chain.reads_back, previous's pairs move into VALUE2 instead of being
  // printed and read, and only predicates below the two values keep the
  // serial numbers they had. The chain then describes the result and
  // chain.previous is released. Returns false when the result would nest
  // deeper than kMaxNesting, or function calls deeper than kMaxCallNesting:
  // nothing is changed when the previous chain alone is too deep, else the
  // pairs read before stay. Other reading errors propagate.
  bool JoinAsAnd(const std::string& current, AndChain& chain);

  virtual RefHandle<CPredicate> GetParent() const;
  // The topmost ancestor; this predicate itself when it has no parent.
  virtual RefHandle<CPredicate> GetRoot() const;
  virtual std::int32_t GetPrimitive() const { return primitive_; }
  virtual void SetPrimitive(std::int32_t primitive) { primitive_ = primitive; }
  // Changes the kind of the filler under `role` to the kind of `sign`, its
  // text unchanged. An unknown role is ignored.
  virtual void SetRoleOperation(const std::string& role,
                                const std::string& sign);
  // Exact, case-sensitive names; UNSET is not accepted. Throws
  // CMisconstructedPredicateString "Unknown primitive string.".
  virtual std::int32_t PrimitiveFromString(const std::string& name) const;
  // Throws CMisconstructedPredicateString "A primitive is not handled." for a
  // value outside 0 to 16.
  virtual std::string PrimitiveToString(std::int32_t primitive) const;
  // The index-th pair in role order; false (outputs untouched) out of range.
  virtual bool GetRoleFillerPair(std::int32_t index, std::string& role,
                                 RefHandle<CFiller>& filler) const;
  // Stores `filler` under `role` as given (no case change) when `replace` or
  // when the role is new; otherwise the existing filler becomes a Predicate
  // filler holding primitive[VALUE1:existing/VALUE2:filler].
  virtual void SetRoleFillerPair(const std::string& role,
                                 RefHandle<CFiller> filler, bool replace,
                                 std::int32_t primitive);
  virtual void Abort() { aborted_ = true; }
  virtual bool IsAborted() const { return aborted_; }
  virtual void ClearAborted() { aborted_ = false; }
  // The inspection text of the script trace, each line after the first
  // indented by `indent` tabs.
  std::string Inspect(int indent) const override;
  // Same primitive and pairwise equal fillers; variables are not compared.
  virtual bool IsEqual(const RefHandle<CPredicate>& other) const;
  // A hash of what IsEqual compares: equal predicates have equal hashes.
  std::size_t EqualityHash() const;
  // Adds a reference to this predicate to the process-wide list that keeps
  // script-made predicates alive; twice keeps two references.
  virtual void KeepAlive();
  // UNSET, no pairs, no variables; inferenceCount and aborted stay.
  virtual void Clear();

  // Binds `name` to the one value `filler` here and in every ancestor.
  virtual void SetVariableFiller(const std::string& name,
                                 const RefHandle<CFiller>& filler);
  // Reads `value` as a filler owned by this predicate and binds it.
  virtual void SetVariable(const std::string& name, const std::string& value);

  // Prepares the formula of a comparison filler in place: quoted role names
  // become those roles' fillers, and the one variable in braces its value.
  // Returns true when several values turned the filler into an OR of
  // comparisons. Other kinds are left alone (false). Throws
  // CMathematicalError for a second variable, an unbound one, or a formula
  // that still refers to roles or the variable after kMaxFormulaPasses
  // passes or has grown past kMaxFormulaBytes.
  virtual bool MathematicalEvaluation(const RefHandle<CFiller>& filler);
  // Runs `formula` as a script in `context` and reads its value as a plain
  // decimal number (0 when it is not one). Script errors throw
  // CMathematicalError.
  virtual double EvaluateNumber(StackBasedContext* context,
                                const std::string& formula);

  // A new predicate with `parent`, read from `s`; released again if reading
  // throws. Does not use this predicate.
  virtual RefHandle<CPredicate> CreatePredicate(const std::string& s,
                                                CPredicate* parent) const;

  // A predicate equal to this one that shares nothing with it: the same
  // primitive and inference count, every filler copied with its
  // alternatives and nested predicate, and the variables with copies of
  // their values. Its parent is `parent`; it is not aborted.
  RefHandle<CPredicate> Copy(CPredicate* parent = nullptr) const;

  // Adds the names of this tree's variables that `variables` lacks, this
  // predicate first, then the nested ones depth first in role order.
  virtual void CollectVariables(VariableMap& variables) const;
  // Appends every value of `variables` to this predicate's own lists.
  virtual void ImportVariables(const VariableMap& variables);
  // Drops a later value that is a kind of (IsA YES) an earlier one of the
  // same name; only Predicate values are compared.
  virtual void PruneVariables(VariableMap& variables);
  // Turns `a` into a Predicate filler holding OR[VALUE1:a/VALUE2:b], a
  // predicate whose parent is a's owner.
  virtual void CombineAsOr(const RefHandle<CFiller>& a,
                           const RefHandle<CFiller>& b);

  // Writes the pattern's inferences into the matched predicate of every
  // entry whose adjusted answer is not NO.
  virtual void ApplyInferences(const SearchResults& results);
  // For each pattern role whose filler has alternatives, stores them, read
  // as a new filler owned by `target`, under that role of `target`; nested
  // patterns with alternatives go on into `target`'s nested predicate under
  // the same role.
  virtual void ApplyPatternInferences(const RefHandle<CPredicate>& target,
                                      const RefHandle<CPredicate>& pattern);
  // The filler under exactly `role`, or a null handle.
  virtual RefHandle<CFiller> GetFiller(const std::string& role) const;
  // The answer when the primitives differ: NOT, AND and OR looked through.
  virtual MatchResult IsAStructural(const RefHandle<CPredicate>& pattern);

  const Pairs& GetPairs() const { return pairs_; }
  const VariableMap& GetVariableMap() const { return variables_; }
  VariableMap& GetVariableMap() { return variables_; }
  std::int32_t GetInferenceCount() const { return inferenceCount_; }
  void AddInference() { ++inferenceCount_; }
  // The parent as a plain pointer; null when there is none or it has died.
  CPredicate* parent() const { return parent_ ? parent_->predicate : nullptr; }
  // The anchor that owner and parent links of this predicate point at.
  const AnchorLink& anchor() const { return anchor_; }

  // The script class "Predicate" (predicate_script.cc), built at its first
  // use.
  static const char* ScriptClassName() { return "Predicate"; }
  static const char* ScriptObjectNoun() { return "predicate"; }
  static void DefineScriptMembers(v8::Isolate* isolate,
                                  v8::Local<v8::FunctionTemplate> tmpl);
  // The construction string as scripts see it: mode 1 is the pretty form.
  std::string ScriptText(int mode) const override {
    return ToString(mode == 1);
  }

  // Empties the KeepAlive list, releasing its references.
  static void ReleaseKeptAlive();
  // Empties the KeepAlive list but for one reference to each predicate of
  // `reachable` (null entries are skipped) and to its root: what scripts can
  // still reach once a test case is over. Each must be alive.
  static void ReleaseKeptAliveExcept(const std::vector<CPredicate*>& reachable);
  static std::size_t KeptAliveCount();

 private:
  // Deepest nesting of function calls while a construction string is read:
  // each call runs a script whose value is read in turn, so a function that
  // returns a call of itself would otherwise never end.
  static constexpr int kMaxCallNesting = 32;
  // Longest text the substitution of roles may make of a formula (64 KB); a
  // formula a script writes is a line, and one that grows past this only
  // doubles. Each pass reads the whole text, so the bound is kept small.
  static constexpr std::size_t kMaxFormulaBytes = std::size_t{1} << 16;

  void ReadString(const std::string& s);
  void ReadPairs(const std::string& body);
  void JoinAsAndUnchecked(const std::string& current, AndChain& chain);
  // Reads one pair, `role` trimmed and in upper case.
  void ReadPair(const std::string& role, const std::string& filler_text);
  void CheckContradiction() const;
  // Runs `expression` after the text of the function script `function` in a
  // context of its own and returns its value as text.
  std::string RunFunctionCall(const std::string& function,
                              const std::string& expression) const;

  std::int32_t primitive_ = UNSET;
  Pairs pairs_;
  AnchorLink parent_;
  VariableMap variables_;
  std::int32_t inferenceCount_ = 0;
  bool aborted_ = false;
  AnchorLink anchor_;
  std::uint64_t serial_;
};

}  // namespace quenlix

#endif  // QUENLIX_PREDICATES_PREDICATE_H_
