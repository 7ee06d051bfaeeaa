// Reading, printing, equality and comparison of fillers. Alternative chains
// ("A;B;C") are walked with loops, so a long chain costs no stack.
#include "predicates/filler.h"

#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

#include "common/output.h"
#include "common/text.h"
#include "predicates/predicate.h"
#include "script/javascript_host.h"
#include "script/stack_based_context.h"

namespace quenlix {
namespace {

// "DATETIME|<seconds>|Tue Nov  4 09:05:00 2025", the time of day local, the
// names English whatever the locale.
std::string CurrentTimeText() {
  // The names come from fixed tables rather than from the C library's formatting, which would
  // follow the locale.
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed",
                                      "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr",
                                        "May", "Jun", "Jul", "Aug",
                                        "Sep", "Oct", "Nov", "Dec"};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The seconds are cut to 32 bits so that they match "%u". The day is padded with a blank to two
  // places, as in "Nov  4", and tm_year counts from 1900, so 125 prints as 2025.
  return FormatString("DATETIME|%u|%s %s %2d %02d:%02d:%02d %d",
                      static_cast<unsigned>(static_cast<std::uint32_t>(now)),
                      kDays[local.tm_wday % 7], kMonths[local.tm_mon % 12],
                      local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                      local.tm_year + 1900);
}

// Instance condition `x` (kind `ik`) against pattern condition `y` (`pk`).
MatchResult CompareNumbers(FillerKind ik, double x, FillerKind pk, double y) {
  // The outer switch takes the instance's kind and the inner one the pattern's. Compare calls this
  // only when both are comparison kinds, so each default branch stands for Not. ReadDecimalNumber
  // reads "nan" as 0, so neither number is NaN and exactly one of <, == and > holds between them.
  switch (ik) {
    case FillerKind::LessThan:
      switch (pk) {
        case FillerKind::LessThan:
          return y <= x ? YES : MAYBE;
        case FillerKind::EqualTo:
          return y <= x ? MAYBE : NO;
        // Instance "<5" against pattern ">3" gives x = 5 and y = 3: 3 < 5, the ranges overlap, and
        // the answer is MAYBE. Against ">5" no number fits both, so it is NO.
        case FillerKind::GreaterThan:
          return y < x ? MAYBE : NO;
        default:
          return MAYBE;
      }
    case FillerKind::EqualTo:
      switch (pk) {
        case FillerKind::LessThan:
          return y > x ? MAYBE : NO;
        case FillerKind::EqualTo:
          return y == x ? YES : NO;
        case FillerKind::GreaterThan:
          return y < x ? MAYBE : NO;
        default:
          return y == x ? NO : MAYBE;
      }
    case FillerKind::GreaterThan:
      switch (pk) {
        case FillerKind::LessThan:
          return y > x ? MAYBE : NO;
        case FillerKind::EqualTo:
          return x > y ? YES : (x == y ? NO : MAYBE);
        case FillerKind::GreaterThan:
          return x == y ? YES : (x < y ? MAYBE : NO);
        default:
          return MAYBE;
      }
    // The instance is a Not: "!5" against "=5" is NO, while against "=6" it is MAYBE, since "!5"
    // leaves open which other number is meant.
    default:
      switch (pk) {
        case FillerKind::EqualTo:
          return y == x ? NO : MAYBE;
        case FillerKind::Not:
          return y == x ? YES : MAYBE;
        default:
          return MAYBE;
      }
  }
}

}  // namespace

// The parameter is a plain integer, so a value outside the enum can arrive and ends in the default
// branch.
std::string MatchResultToString(std::int32_t result) {
  switch (result) {
    case NO:
      return "NO";
    case MAYBE:
      return "MAYBE";
    case YES:
      return "YES";
    default:
      return "";
  }
}

// Compare and MathematicalEvaluation both use this test to decide whether a filler's text has to
// be prepared as a formula, so a new comparison kind must be added here as well as in
// CompareNumbers.
bool IsComparisonKind(FillerKind kind) {
  return kind == FillerKind::LessThan || kind == FillerKind::EqualTo ||
         kind == FillerKind::GreaterThan || kind == FillerKind::Not;
}

// The whole string has to match, so a longer sign such as "<=" gives Literal. ReadPart passes one
// character it has already checked and never gets Literal back.
FillerKind FillerKindFromOperator(const std::string& sign) {
  if (sign == "=") return FillerKind::EqualTo;
  if (sign == "<") return FillerKind::LessThan;
  if (sign == ">") return FillerKind::GreaterThan;
  if (sign == "!") return FillerKind::Not;
  return FillerKind::Literal;
}

CFiller::CFiller(CPredicate* owner, const std::string& text)
    : kind_(FillerKind::Literal) {
  SetOwner(owner);
  // Split the whole chain first: every ";" raises the inference counts
  // before any part is judged, and the last part is judged first, so a
  // fault is reported as the chain would meet it read from its end.
  std::vector<std::string> parts;
  std::size_t begin = 0;
  std::size_t end = text.size();
  // Each round trims what is left of the text, then cuts off one part. The loop pushes a part
  // before it breaks, so `parts` has at least one entry. "A;" leaves an empty second part, which
  // ReadPart refuses after the inference counts have already gone up.
  for (;;) {
    while (begin < end && text[begin] == ' ') ++begin;
    while (end > begin && text[end - 1] == ' ') --end;
    // The test is repeated on each remaining tail. In "A;'b;c'" the first round cuts off "A"; the
    // tail 'b;c' is then quoted at both ends and stays one part in spite of its semicolon.
    const bool quoted =
        end > begin && text[begin] == '\'' && text[end - 1] == '\'';
    std::size_t semicolon = quoted ? std::string::npos : text.find(';', begin);
    // npos is the largest size_t, so this one test also covers a tail with no semicolon and a
    // quoted one.
    if (semicolon >= end) {
      parts.push_back(text.substr(begin, end - begin));
      break;
    }
    for (CPredicate* p = owner; p != nullptr; p = p->parent())
      p->AddInference();
    std::string head = text.substr(begin, semicolon - begin);
    Trim(' ', head);
    parts.push_back(std::move(head));
    begin = semicolon + 1;
  }
  // The chain is linked from its end. For "A;B;C" the loop reads C, then B and hangs C on it; this
  // filler reads A last and takes B as its alternative. If ReadPart throws, `next` and
  // `alternative` release what was built so far.
  RefHandle<CFiller> next;
  for (std::size_t i = parts.size() - 1; i > 0; --i) {
    RefHandle<CFiller> alternative(
        new CFiller(owner, FillerKind::Literal, std::string()));
    alternative->ReadPart(parts[i]);
    alternative->alternative_ = std::move(next);
    next = std::move(alternative);
  }
  ReadPart(parts[0]);
  alternative_ = std::move(next);
}

// The owner is the predicate in which this filler stands, hence the nested predicate's parent and
// not the nested predicate itself.
CFiller::CFiller(CPredicate* predicate)
    : kind_(FillerKind::Predicate), subPredicate_(predicate) {
  SetOwner(predicate != nullptr ? predicate->parent() : nullptr);
}

// Only kind and text are separate from the original. Compare relies on this when it prepares a
// pattern's formula on a copy: SetText on the copy leaves the original's text alone. The
// alternatives are shared, so a change made to one of them shows through both fillers.
CFiller::CFiller(const CFiller& other)
    : kind_(other.kind_),
      text_(other.text_),
      subPredicate_(other.subPredicate_),
      alternative_(other.alternative_),
      owner_(other.owner_) {}

// Nothing is trimmed, split or checked: with Literal, the text "A;B" stays one filler without an
// alternative.
CFiller::CFiller(CPredicate* owner, FillerKind kind, const std::string& text)
    : kind_(kind), text_(text) {
  SetOwner(owner);
}

CFiller::~CFiller() {
  // Unlink the chain one filler at a time instead of letting each
  // destructor release the next.
  RefHandle<CFiller> next = std::move(alternative_);
  // With a use count of 1 the chain is the sole holder of `next`, so its alternative is taken out
  // first and it then dies with nothing further to release. The walk stops at a filler that
  // someone else also holds, for example a copy sharing the alternatives; the rest of the chain
  // lives on with that holder.
  while (next && next.use_count() == 1) {
    RefHandle<CFiller> after = std::move(next->alternative_);
    next = std::move(after);
  }
}

void CFiller::SetOwner(CPredicate* owner) {
  if (owner == nullptr) {
    owner_.reset();
  } else {
    owner_ = owner->anchor();
  }
}

void CFiller::ReadPart(const std::string& part) {
  if (part.empty()) throw CMisconstructedFiller("The filler content is empty.");
  const char first = part[0];
  // The sign is looked at before anything else, and the text behind it is kept untrimmed: "<5"
  // becomes LessThan with the text "5".
  if (first == '=' || first == '<' || first == '>' || first == '!') {
    kind_ = FillerKindFromOperator(std::string(1, first));
    text_ = part.substr(1);
    return;
  }
  if (first == '{') {
    if (part.size() < 2 || part.back() != '}') {
      throw CMisconstructedFiller(
          "The variable filler is not enclosed in {} appropriately.");
    }
    // The name is trimmed and put in upper case, so "{ x }" and "{X}" both give the variable X.
    // MathematicalEvaluation looks variables up by this name.
    std::string name = part.substr(1, part.size() - 2);
    Trim(' ', name);
    ToUpper(name);
    if (name == "NULL") {
      kind_ = FillerKind::Null;
    } else if (name == "DEFINED") {
      kind_ = FillerKind::Defined;
    } else if (name == "CURRENTTIME") {
      kind_ = FillerKind::CurrentTime;
      // The time is fixed at the moment of reading; printing or comparing the filler later does
      // not move it. The return keeps the name from overwriting this text.
      text_ = CurrentTimeText();
      return;
    } else {
      kind_ = FillerKind::Variable;
    }
    text_ = name;
    return;
  }
  kind_ = FillerKind::Literal;
  text_ = part;
}

std::size_t PairEnd(const std::string& text, std::size_t from, bool* open_quote,
                    bool* balanced) {
  // A doubled quote inside quotes flips `quoted` twice and so leaves it set. Separators within
  // brackets belong to the nested predicate: in "A=[X=1/Y=2]/B=3", scanned from 0, the first "/"
  // is met at depth 1 and passed over, and the result is 11, the place of the second.
  int depth = 0;
  bool quoted = false;
  bool in_order = true;
  std::size_t end = from;
  for (; end < text.size(); ++end) {
    const char c = text[end];
    if (c == '\'') {
      quoted = !quoted;
    } else if (!quoted) {
      if (c == '[') {
        ++depth;
      } else if (c == ']') {
        // The depth alone would miss a wrong order: "][" ends at depth 0 again, but the first
        // bracket has already taken it to -1 and cleared `in_order`.
        if (--depth < 0) in_order = false;
      } else if ((c == '/' || c == '\n') && depth == 0) {
        break;
      }
    }
  }
  if (open_quote != nullptr) *open_quote = quoted;
  if (balanced != nullptr) *balanced = in_order && depth == 0;
  return end;
}

namespace {

// Whether `text`, printed as it is after a role, would end its pair early
// or run into the next one: a pair separator outside quotes and brackets,
// or an odd number of quotes, which leaves the reader inside quotes.
bool BreaksPairList(const std::string& text) {
  bool open_quote = false;
  return PairEnd(text, 0, &open_quote) < text.size() || open_quote;
}

// A literal read from a construction string never breaks the pair list; one
// set by a script may ("a/b", "it's"). Such a text is printed in quotes,
// each quote inside doubled so that the count stays even: the reader then
// sees one quoted literal, whose text prints again as itself. A text in
// quotes with no separator outside them was read so and prints as it is;
// one such as 'a'/'b', quoted at both ends but split between, is quoted
// again like any other that breaks the list.
std::string PrintedLiteral(const std::string& text) {
  const bool quoted = !text.empty() && text.front() == '\'' &&
                      text.back() == '\'' && PairEnd(text, 0) == text.size();
  if (quoted || !BreaksPairList(text)) return text;
  // "it's" becomes 'it''s' with four quotes, and "a/b" becomes 'a/b'. Read back, such a text keeps
  // its outer quotes, passes the `quoted` test above and prints unchanged.
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

}  // namespace

std::string CFiller::PrintOne(bool pretty) const {
  switch (kind_) {
    case FillerKind::Predicate:
      return subPredicate_ ? subPredicate_->ToString(pretty) : std::string();
    case FillerKind::Variable:
      return "{" + text_ + "}";
    case FillerKind::Null:
      return "{NULL}";
    case FillerKind::Defined:
      return "{DEFINED}";
    case FillerKind::LessThan:
      return "<" + text_;
    case FillerKind::EqualTo:
      return "=" + text_;
    case FillerKind::GreaterThan:
      return ">" + text_;
    case FillerKind::Not:
      return "!" + text_;
    case FillerKind::Literal:
      return PrintedLiteral(text_);
    case FillerKind::CurrentTime:
      return text_;
  }
  // The switch has no default, so a kind outside the enum, which a cast passed to SetKind can
  // produce, falls through to this throw.
  throw CMisconstructedFiller("Unknown filler type.");
}

std::string CFiller::ToString(bool pretty) const {
  std::string out;
  AppendTo(out, pretty, 0);
  return out;
}

void CFiller::AppendTo(std::string& out, bool pretty,
                       std::size_t column) const {
  for (const CFiller* part = this; part != nullptr;
       part = part->alternative_.get()) {
    if (part != this) out += ';';
    // A nested predicate gets the column handed on and writes straight into `out`. A Predicate
    // filler without one falls through to PrintOne, which gives "".
    if (part->kind_ == FillerKind::Predicate && part->subPredicate_) {
      part->subPredicate_->AppendTo(out, pretty, column);
      continue;
    }
    const std::string text = part->PrintOne(pretty);
    if (!pretty || column == 0) {
      out += text;
      continue;
    }
    // Other texts may hold line feeds too: at column 4, "a" and "b" on two lines print with four
    // spaces before the "b".
    for (char c : text) {
      out += c;
      if (c == '\n') out.append(column, ' ');
    }
  }
}

// SetKind leaves subPredicate_ as it is, so the kind has to be checked here. The static empty
// handle gives the returned reference something lasting to refer to.
const RefHandle<CPredicate>& CFiller::NestedPredicate() const {
  static const RefHandle<CPredicate> none;
  return kind_ == FillerKind::Predicate ? subPredicate_ : none;
}

RefHandle<CPredicate> CFiller::GetOwner() const {
  return RefHandle<CPredicate>(owner());
}

RefHandle<CPredicate> CFiller::GetRootPredicate() const {
  CPredicate* p = owner();
  return p != nullptr ? p->GetRoot() : RefHandle<CPredicate>();
}

bool CFiller::IsEqual(const CFiller& other) const {
  const CFiller* a = this;
  const CFiller* b = &other;
  for (;;) {
    if (a->kind_ != b->kind_) return false;
    // Both chains must go on or end together. This also lets the step at the bottom of the loop
    // test only `a` before it follows both alternatives. Order counts: "A;B" and "B;A" differ.
    if (static_cast<bool>(a->alternative_) !=
        static_cast<bool>(b->alternative_)) {
      return false;
    }
    switch (a->kind_) {
      case FillerKind::Predicate:
        if (!a->subPredicate_ || !b->subPredicate_) {
          if (a->subPredicate_ || b->subPredicate_) return false;
        } else if (!a->subPredicate_->IsEqual(b->subPredicate_)) {
          return false;
        }
        break;
      case FillerKind::Variable:
      case FillerKind::Null:
      case FillerKind::Defined:
        break;
      default:
        if (a->text_ != b->text_) return false;
        break;
    }
    if (!a->alternative_) return true;
    a = a->alternative_.get();
    b = b->alternative_.get();
  }
}

// The cases must follow those of IsEqual: whatever it ignores, such as a variable's name, must
// stay out of the hash. "{X}" and "{Y}" both hash to 2, the value of their kind, and "{X};{Y}" to
// 2 * 1000003 + 2 = 2000008. The multiplication makes the order of alternatives count, and
// overflow merely wraps.
std::size_t CFiller::EqualityHash() const {
  std::size_t hash = 0;
  for (const CFiller* f = this; f != nullptr; f = f->alternative_.get()) {
    std::size_t part = static_cast<std::size_t>(f->kind_);
    switch (f->kind_) {
      case FillerKind::Predicate:
        if (f->subPredicate_)
          part = part * 31 + f->subPredicate_->EqualityHash();
        break;
      case FillerKind::Variable:
      case FillerKind::Null:
      case FillerKind::Defined:
        break;
      default:
        part = part * 31 + std::hash<std::string>()(f->text_);
        break;
    }
    hash = hash * 1000003 + part;
  }
  return hash;
}

MatchResult CFiller::Compare(const std::string& role,
                             const RefHandle<CFiller>& pattern_filler) {
  if (!pattern_filler) return NO;
  // These handles keep this filler and its owner alive while formulas run and variables are bound.
  // They are also the reason a CFiller must already be held by handles when it is compared.
  RefHandle<CFiller> self(this);
  RefHandle<CPredicate> owner(this->owner());
  RefHandle<CFiller> pattern = pattern_filler;
  if (IsComparisonKind(kind_)) {
    if (!owner) return NO;
    owner->MathematicalEvaluation(self);
  }
  if (IsComparisonKind(pattern->kind_)) {
    if (!owner) return NO;
    pattern = RefHandle<CFiller>(new CFiller(*pattern));
    owner->MathematicalEvaluation(pattern);
  }
  // The kinds are read only after the preparation, which works on the fillers themselves through
  // SetText and CombineAsOr.
  const FillerKind ik = kind_;
  const FillerKind pk = pattern->kind_;
  // The binding comes before any answer is worked out, so it stands even when the result is NO, as
  // for a literal against {X}. If both sides are variables, this filler's own variable is bound as
  // well, further down.
  if (pk == FillerKind::Variable && owner) {
    owner->SetVariableFiller(pattern->text_, self);
  }
  // Only Literal and Predicate are settled by equal kinds; equal comparison kinds still need their
  // numbers, and the other kinds go on to the switch.
  if (ik == pk) {
    if (ik == FillerKind::Literal) return text_ == pattern->text_ ? YES : NO;
    if (ik == FillerKind::Predicate) {
      if (!subPredicate_ || !pattern->subPredicate_) return NO;
      return subPredicate_->IsA(pattern->subPredicate_);
    }
  }
  if (IsComparisonKind(ik) && IsComparisonKind(pk)) {
    // The context's handles go with this comparison, not with the caller's
    // scope, which may be the whole run's.
    v8::HandleScope scope(JavascriptIsolate());
    StackBasedContext context(JavascriptIsolate());
    // An owner is certain here, since a comparison without one has already answered NO. Both
    // formulas run in the same context, the instance's first. The values are compared, not the
    // texts, so "=2+1" against "=3" gives 3 == 3 and YES.
    const double x = owner->EvaluateNumber(&context, text_);
    const double y = owner->EvaluateNumber(&context, pattern->text_);
    return CompareNumbers(ik, x, pk, y);
  }
  // Against a literal, the text after "!" is compared as text and not run as a script: "CAT"
  // against "!DOG" is YES, "DOG" is NO. The other way round, "!DOG" against "CAT" is only MAYBE,
  // because the instance does not say what it is.
  if (ik == FillerKind::Literal && pk == FillerKind::Not) {
    return text_ == pattern->text_ ? NO : YES;
  }
  if (ik == FillerKind::Not && pk == FillerKind::Literal) {
    return text_ == pattern->text_ ? NO : MAYBE;
  }
  switch (ik) {
    case FillerKind::Variable:
      if (owner) owner->SetVariableFiller(text_, pattern);
      return YES;
    case FillerKind::Null:
      return NO;
    case FillerKind::Defined:
      return YES;
    case FillerKind::Predicate: {
      if (!subPredicate_) return NO;
      // The pattern is a comparison, so the owner was checked above. The condition is fetched from
      // the owner under `role`, which therefore has to be the role this filler stands in.
      if (IsComparisonKind(pk)) {
        RefHandle<CFiller> stored = owner->GetFiller(role);
        return stored ? stored->EvaluateAgainst(pattern) : NO;
      }
      if (pk != FillerKind::Literal) return NO;
      const std::int32_t primitive = subPredicate_->GetPrimitive();
      if (primitive != AND && primitive != OR) return NO;
      RefHandle<CFiller> v1 = subPredicate_->GetFiller("VALUE1");
      RefHandle<CFiller> v2 = subPredicate_->GetFiller("VALUE2");
      if (!v1 || !v2) return NO;
      // The sides are swapped: the literal acts as the instance and each operand as the pattern.
      // With "!DOG" in VALUE1 and the literal "CAT", the Literal against Not case applies and
      // gives YES, where the unswapped order would give MAYBE.
      const MatchResult r1 = pattern->Compare(role, v1);
      const MatchResult r2 = pattern->Compare(role, v2);
      return Better(r1, r2);
    }
    default:
      return NO;
  }
}

// The recursion goes down through nested conditions until it meets comparison fillers, which
// Compare judges. A missing operand makes that level answer NO.
MatchResult CFiller::EvaluateAgainst(const RefHandle<CFiller>& pattern) {
  if (IsComparisonKind(kind_)) return Compare(std::string(), pattern);
  if (kind_ != FillerKind::Predicate || !subPredicate_) return NO;
  CPredicate& p = *subPredicate_;
  switch (p.GetPrimitive()) {
    case NOT: {
      RefHandle<CFiller> value = p.GetFiller("VALUE");
      if (!value) return NO;
      return value->EvaluateAgainst(pattern) == NO ? MAYBE : YES;
    }
    case AND:
    case OR: {
      RefHandle<CFiller> v1 = p.GetFiller("VALUE1");
      RefHandle<CFiller> v2 = p.GetFiller("VALUE2");
      if (!v1 || !v2) return NO;
      // Both operands are evaluated before they are combined, with no short cut, so script errors
      // and variable bindings of the second one happen whatever the first one answers.
      const MatchResult r1 = v1->EvaluateAgainst(pattern);
      const MatchResult r2 = v2->EvaluateAgainst(pattern);
      return p.GetPrimitive() == AND ? Better(r1, r2) : Worse(r1, r2);
    }
    default:
      return NO;
  }
}

}  // namespace quenlix
