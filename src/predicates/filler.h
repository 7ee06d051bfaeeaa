// CFiller: the value of one role of a predicate. A filler is a nested
// predicate or a piece of text read from a construction string or a script:
// a literal, a variable {X}, one of {NULL}, {DEFINED} and {CURRENTTIME}, or a
// condition "<5", "=3", ">1", "!DOG". After a ";" a filler may carry further
// alternatives, which a search writes into what it matched.
//
// Ownership: a filler lives only through RefHandle<CFiller>; never make one on
// the stack, since the comparison hands out handles of itself. It owns its
// nested predicate and its alternative. Its owner link does not keep the
// owner alive; when the owner dies the link reads as no owner, and the steps
// that need an owner then skip binding or answer NO.
//
// A literal that would end its pair early or leave a quote open (possible
// through scripts: "a/b", "it's") prints in quotes, inner quotes doubled, so
// that its text reads back and prints as itself.
#ifndef QUENLIX_PREDICATES_FILLER_H_
#define QUENLIX_PREDICATES_FILLER_H_

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/ref_handle.h"

namespace quenlix {

class CPredicate;

// The three-valued answer of matching, ordered so that the better of two
// answers is the larger one.
enum MatchResult : std::int32_t { NO = 0, MAYBE = 1, YES = 2 };

inline MatchResult Better(MatchResult a, MatchResult b) {
  return a > b ? a : b;
}
inline MatchResult Worse(MatchResult a, MatchResult b) { return a < b ? a : b; }

// "NO", "MAYBE" or "YES"; "" for any other value.
std::string MatchResultToString(std::int32_t result);

enum class FillerKind : std::int32_t {
  Literal = 0,
  Predicate = 1,
  Variable = 2,
  Null = 3,
  Defined = 4,
  CurrentTime = 5,
  LessThan = 6,
  EqualTo = 7,
  GreaterThan = 8,
  Not = 9,
};

// True for LessThan, EqualTo, GreaterThan and Not, the kinds whose text is a
// formula.
bool IsComparisonKind(FillerKind kind);

// Where the role-filler pair starting at `from` in a pair list ends: the
// first "/" or line feed outside quotes and brackets, or the text's size
// when there is none. `open_quote`, when given, tells whether a quote was
// left open at the end of the scan; `balanced`, whether the brackets the
// scan passed outside quotes were closed in order and all closed.
std::size_t PairEnd(const std::string& text, std::size_t from,
                    bool* open_quote = nullptr, bool* balanced = nullptr);

// "=" EqualTo, "<" LessThan, ">" GreaterThan, "!" Not; any other text Literal.
FillerKind FillerKindFromOperator(const std::string& sign);

// Where the owner link of fillers and the parent link of nested predicates
// point: a predicate keeps one anchor for its whole life and clears it when
// it dies, so a link outliving its target reads as null.
struct PredicateAnchor {
  CPredicate* predicate;
};
using AnchorLink = std::shared_ptr<PredicateAnchor>;

class CFiller {
 public:
  class CMisconstructedFiller : public std::runtime_error {
   public:
    explicit CMisconstructedFiller(const std::string& message)
        : std::runtime_error(message) {}
  };

  // Reads `text` as a filler owned by `owner` (may be null). Leading and
  // trailing blanks are trimmed; a text in single quotes is one literal, quotes
  // kept; otherwise every ";" starts a further alternative and raises the
  // inferenceCount of the owner and all its ancestors, even when the reading
  // then fails. Throws CMisconstructedFiller with "The filler content is
  // empty." or "The variable filler is not enclosed in {} appropriately.";
  // nothing of a failed reading is kept.
  CFiller(CPredicate* owner, const std::string& text);

  // A Predicate filler holding `predicate` (may be null), owned by that
  // predicate's parent. No text, no alternative.
  explicit CFiller(CPredicate* predicate);

  // A filler of `kind` with `text` taken as it is, owned by `owner`.
  CFiller(CPredicate* owner, FillerKind kind, const std::string& text);

  // Shares the nested predicate and the alternative; same kind, text, owner.
  CFiller(const CFiller& other);
  CFiller& operator=(const CFiller&) = delete;
  virtual ~CFiller();

  // The filler's text form, alternatives appended after ";". `pretty` prints
  // nested predicates one pair per line. A Predicate filler without a
  // predicate prints "". Throws CMisconstructedFiller "Unknown filler type."
  // for a kind outside the table.
  virtual std::string ToString(bool pretty) const;
  // Appends what ToString gives to `out`; in the pretty form each line
  // break is followed by `column` more spaces, so nested predicates print in
  // one pass at their place.
  void AppendTo(std::string& out, bool pretty, std::size_t column) const;

  // The owner, or a null handle when there is none (or it has died).
  virtual RefHandle<CPredicate> GetOwner() const;

  // The owner's topmost ancestor, or a null handle without an owner.
  virtual RefHandle<CPredicate> GetRootPredicate() const;

  // Compares this instance filler with `pattern`, the filler of the pattern
  // under `role`. Binds variables of either side in this filler's owner and
  // its ancestors, and prepares a formula of this filler in place. The
  // pattern is never changed: its formula is prepared on a copy. The answer
  // of a comparison in which either side is a Variable is only a by-product of
  // the binding. Script errors of formulas propagate as CMathematicalError.
  virtual MatchResult Compare(const std::string& role,
                              const RefHandle<CFiller>& pattern);

  // Same kind, equal alternatives, and equal texts (Literal, CurrentTime,
  // comparisons) or equal nested predicates (Predicate). Any two variables
  // are equal, whatever their names.
  virtual bool IsEqual(const CFiller& other) const;
  // A hash of what IsEqual compares: equal fillers have equal hashes.
  std::size_t EqualityHash() const;

  // This filler as a condition value against `pattern`: nested NOT, AND and
  // OR predicates are looked through, a comparison filler is compared, and
  // anything else answers NO.
  virtual MatchResult EvaluateAgainst(const RefHandle<CFiller>& pattern);

  FillerKind GetKind() const { return kind_; }
  void SetKind(FillerKind kind) { kind_ = kind; }
  // The literal, the variable name (upper case, no braces), the date-time
  // text, or the formula after a comparison sign; "" for a Predicate filler.
  const std::string& GetText() const { return text_; }
  void SetText(const std::string& text) { text_ = text; }
  const RefHandle<CPredicate>& GetSubPredicate() const { return subPredicate_; }
  // The nested predicate of a Predicate filler; an empty handle for any
  // other kind.
  const RefHandle<CPredicate>& NestedPredicate() const;
  void SetSubPredicate(RefHandle<CPredicate> predicate) {
    subPredicate_ = std::move(predicate);
  }
  const RefHandle<CFiller>& GetAlternative() const { return alternative_; }
  void SetAlternative(RefHandle<CFiller> alternative) {
    alternative_ = std::move(alternative);
  }
  // The owner as a plain pointer; null when there is none or it has died.
  CPredicate* owner() const { return owner_ ? owner_->predicate : nullptr; }
  void SetOwner(CPredicate* owner);

 private:
  // Decides kind and text of one alternative, `part` already trimmed.
  void ReadPart(const std::string& part);
  std::string PrintOne(bool pretty) const;

  FillerKind kind_;
  std::string text_;
  RefHandle<CPredicate> subPredicate_;
  RefHandle<CFiller> alternative_;
  AnchorLink owner_;
};

}  // namespace quenlix

#endif  // QUENLIX_PREDICATES_FILLER_H_
