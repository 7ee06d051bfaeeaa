// The predicate object: reading and printing the construction string, the
// accessors and combining a role. Matching is in matching.cc, variables in
// variables.cc, formulas and script calls in formula.cc.
//
// A filler text is first tried as a nested construction string. Most filler
// texts are plain words, so a text that cannot be a predicate (no function
// call, and no known primitive before a "[" with a closing "]" at the end)
// goes straight to the filler reader; trying it would fail before reading
// anything, so the shortcut changes no result.
#include "predicates/predicate.h"

#include <algorithm>
#include <utility>

#include "common/output.h"
#include "common/text.h"
#include "script/script_library.h"

namespace quenlix {
namespace {

// The order is that of enum Primitive, because the index found here is used as the enum value:
// "AND" is at index 3 and AND is 3. A new name goes at the same place in both, with
// kPrimitiveCount raised to match.
const char* const kPrimitiveNames[] = {
    "UNSET",  "PP",     "NOT",    "AND",    "OR",     "ATRANS",
    "ATTEND", "EXPEL",  "GRASP",  "INGEST", "MBUILD", "MOVE",
    "MTRANS", "PROPEL", "PTRANS", "SPEAK",  "DO"};
constexpr std::int32_t kPrimitiveCount = 17;

// The table value of `name`, UNSET included; -1 when it names none.
std::int32_t LookUpPrimitive(const std::string& name) {
  for (std::int32_t i = 0; i < kPrimitiveCount; ++i) {
    if (name == kPrimitiveNames[i]) return i;
  }
  return -1;
}

// Thrown past the reader's fallback to a filler: a string nested too deeply
// is an error, not a literal.
class NestingTooDeep : public CPredicate::CMisconstructedPredicateString {
 public:
  explicit NestingTooDeep(const char* message)
      : CMisconstructedPredicateString(message) {}
};

int g_nesting = 0;  // predicates being read, one inside the other
int g_calls = 0;    // function calls being read, one inside the other

// Counts one level of `depth` for the life of the scope; throws when
// `limit` levels are open already.
class NestingLevel {
 public:
  NestingLevel(int& depth, int limit, const char* message) : depth_(depth) {
    // Throwing before the increment keeps the count balanced: the destructor does not run for an
    // object whose constructor threw.
    if (depth_ >= limit) throw NestingTooDeep(message);
    ++depth_;
  }
  ~NestingLevel() { --depth_; }
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;

 private:
  int& depth_;
};

std::vector<RefHandle<CPredicate>>& KeptAlive() {
  // Allocated once and never deleted, so the handles in it are not released by static destruction
  // at process exit.
  static auto* list = new std::vector<RefHandle<CPredicate>>();
  return *list;
}

std::uint64_t g_next_serial = 1;

// False only for texts that reading as a construction string would reject
// before reading any pair.
bool MayBePredicateText(const std::string& s) {
  // The same split as in ReadString: all that stands before the first dot is tried as a script
  // name. The two must change together, or a function call would be taken for a literal here.
  const std::size_t dot = s.find('.');
  if (dot != std::string::npos && !LoadFunctionScript(s.substr(0, dot)).empty())
    return true;
  // The empty test comes first because back() on an empty string is undefined.
  if (s.empty() || s.back() != ']') return false;
  const std::size_t open = s.find('[');
  if (open == std::string::npos) return false;
  std::string name = s.substr(0, open);
  Trim(' ', name);
  ToUpper(name);
  return LookUpPrimitive(name) >= 0;
}

}  // namespace

CPredicate::CPredicate(CPredicate* parent)
    : anchor_(std::make_shared<PredicateAnchor>(PredicateAnchor{this})),
      serial_(g_next_serial++) {
  // The child shares the parent's anchor instead of keeping a pointer to the parent, so it can
  // tell when the parent has died.
  if (parent != nullptr) parent_ = parent->anchor();
}

// Children and fillers may still hold the anchor after this object is gone; from here on they read
// null through it, not a dangling pointer.
CPredicate::~CPredicate() { anchor_->predicate = nullptr; }

RefHandle<CPredicate> CPredicate::CreatePredicate(const std::string& s,
                                                  CPredicate* parent) const {
  // The handle takes the object before anything is read, so an exception from SetPredicateString
  // releases it.
  RefHandle<CPredicate> created(new CPredicate(parent));
  created->SetPredicateString(s);
  return created;
}

namespace {

// `filler` and its alternatives as fillers of `owner`, nested predicates
// copied under it.
RefHandle<CFiller> CopyFiller(const CFiller& filler, CPredicate* owner) {
  // Alternatives are walked in a loop, and only nested predicates recurse, through Copy. The
  // result is the head of a new chain in the same order.
  RefHandle<CFiller> first;
  CFiller* last = nullptr;
  for (const CFiller* from = &filler; from != nullptr;
       from = from->GetAlternative().get()) {
    RefHandle<CFiller> copy(
        new CFiller(owner, from->GetKind(), from->GetText()));
    if (from->GetSubPredicate())
      copy->SetSubPredicate(from->GetSubPredicate()->Copy(owner));
    // Taken before the move below, which leaves `copy` empty.
    CFiller* made = copy.get();
    if (last == nullptr) {
      first = std::move(copy);
    } else {
      last->SetAlternative(std::move(copy));
    }
    last = made;
  }
  return first;
}

}  // namespace

RefHandle<CPredicate> CPredicate::Copy(CPredicate* parent) const {
  RefHandle<CPredicate> copy(new CPredicate(parent));
  copy->primitive_ = primitive_;
  copy->inferenceCount_ = inferenceCount_;
  for (const auto& pair : pairs_) {
    if (pair.second) {
      copy->pairs_[pair.first] = CopyFiller(*pair.second, copy.get());
    } else {
      // A role with a null filler is kept as such, since IsEqual and ToString treat it differently
      // from a role that is absent.
      copy->pairs_[pair.first] = RefHandle<CFiller>();
    }
  }
  for (const auto& variable : variables_) {
    std::vector<RefHandle<CFiller>>& values = copy->variables_[variable.first];
    for (const RefHandle<CFiller>& value : variable.second) {
      values.push_back(value ? CopyFiller(*value, copy.get())
                             : RefHandle<CFiller>());
    }
  }
  return copy;
}

void CPredicate::SetPredicateString(const std::string& s) {
  // Nested predicates come back here through CreatePredicate, so g_nesting measures depth across
  // objects. The text a function call returns is read through here too and costs one more level.
  NestingLevel level(g_nesting, kMaxNesting, "Predicate nesting too deep.");
  ReadString(s);
}

void CPredicate::ReadString(const std::string& s) {
  // Pairs go first, while primitive_ keeps its old value until the new name has been recognized; a
  // string that fails early therefore leaves the old primitive with no pairs.
  pairs_.clear();
  const std::size_t dot = s.find('.');
  if (dot != std::string::npos) {
    const std::string function = s.substr(0, dot);
    // A dot alone does not make a call. For "PP[SIZE:0.5]" the name tried is "PP[SIZE:0"; when no
    // script text comes back, the string is read as an ordinary predicate.
    if (!LoadFunctionScript(function).empty()) {
      // The guard stays open while the returned text is read below, so a function whose value is
      // another call counts as nested and is stopped at kMaxCallNesting.
      NestingLevel call(g_calls, kMaxCallNesting,
                        "Function call nesting too deep.");
      SetPredicateString(RunFunctionCall(function, s.substr(dot + 1)));
      CheckContradiction();
      return;
    }
  }
  if (s.empty()) {
    throw CMisconstructedPredicateString(
        "The predicate construction string cannot be empty.");
  }
  if (s.back() != ']') {
    throw CMisconstructedPredicateString(
        "The predicate construction string '" + s +
        "' does not end with a role-filler pairs suffix.");
  }
  const std::size_t open = s.find('[');
  if (open == std::string::npos) {
    throw CMisconstructedPredicateString(
        "The predicate construction string does not include a role-filler "
        "pairs prefix.");
  }
  std::string name = s.substr(0, open);
  Trim(' ', name);
  ToUpper(name);
  const std::int32_t primitive = LookUpPrimitive(name);
  if (primitive < 0) {
    throw CMisconstructedPredicateString(name + " is not a primitive.");
  }
  primitive_ = primitive;
  // The body lies between the first "[" and the final "]". For "PP[A:x]" the size is 7 and open is
  // 2, so 3 characters are taken from index 3: "A:x".
  ReadPairs(s.substr(open + 1, s.size() - open - 2));
  // Bindings such as "_X:a" go to the variables and not to pairs_, so a string with nothing but
  // bindings is refused just like "PP[]".
  if (pairs_.empty()) {
    throw CMisconstructedPredicateString(
        "A valid predicate needs at least one role-filler pair.");
  }
  CheckContradiction();
}

void CPredicate::ReadPairs(const std::string& body) {
  std::size_t pos = 0;
  while (pos < body.size()) {
    const std::size_t end = PairEnd(body, pos);
    const std::string pair = body.substr(pos, end - pos);
    // Steps over the separator. With "A:x/" the pair ends at 3 and pos becomes 4, the body size,
    // so a trailing slash adds no pair; "A:x//B:y" yields an empty pair and throws.
    pos = end + 1;
    // Only the first colon separates, so the filler may hold more: "A:PP[B:c]" gives the role A
    // and the filler "PP[B:c]".
    const std::size_t colon = pair.find(':');
    if (colon == std::string::npos) {
      throw CMisconstructedPredicateString(
          "The role-filler pair " + pair +
          " is misconstructed (no separator).");
    }
    std::string role = pair.substr(0, colon);
    Trim(' ', role);
    ToUpper(role);
    ReadPair(role, pair.substr(colon + 1));
  }
}

void CPredicate::ReadPair(const std::string& role,
                          const std::string& filler_text) {
  // A leading underscore marks a variable: "_X:a" binds X and stores no pair.
  const bool binds = !role.empty() && role[0] == '_';
  RefHandle<CFiller> filler;
  if (MayBePredicateText(filler_text)) {
    try {
      RefHandle<CPredicate> nested = CreatePredicate(filler_text, this);
      // The filler must hold its own reference, as the local handle ends with this block.
      filler = RefHandle<CFiller>(new CFiller(nested.get()));
    } catch (const NestingTooDeep&) {
      // This handler has to stand before the next one, which catches the base class and would turn
      // the error into a literal.
      throw;
    } catch (const CMisconstructedPredicateString&) {
    }
  }
  // Reached for plain words and for texts that failed as predicates. "PP[x]" passes the quick
  // test, fails for want of a colon, and is then read whole as a filler text.
  if (!filler) {
    std::string text = filler_text;
    if (binds) Trim('\'', text);
    filler = RefHandle<CFiller>(new CFiller(this, text));
  }
  if (binds) {
    SetVariableFiller(role.substr(1), filler);
  } else {
    // A role given twice keeps the last filler: "A:x/A:y" stores y.
    pairs_[role] = std::move(filler);
  }
}

void CPredicate::CheckContradiction() const {
  if (primitive_ != AND) return;
  RefHandle<CFiller> v1 = GetFiller("VALUE1");
  RefHandle<CFiller> v2 = GetFiller("VALUE2");
  if (!v1 || !v2) return;
  const FillerKind k1 = v1->GetKind();
  const FillerKind k2 = v2->GetKind();
  // Exactly one side must be Not and the other Literal; a Literal "dog" beside a Not "dog" throws.
  // The texts are compared character by character, so other spellings and nested predicates are
  // not examined.
  const bool opposite = (k1 == FillerKind::Literal && k2 == FillerKind::Not) ||
                        (k1 == FillerKind::Not && k2 == FillerKind::Literal);
  if (opposite && v1->GetText() == v2->GetText()) {
    throw CMisconstructedPredicateString(
        ToString(false) + " predicate contradiction, a " + v1->GetText() +
        " cannot be not a " + v2->GetText() + " at the same time.");
  }
}

std::string CPredicate::ToString(bool pretty) const {
  std::string out;
  AppendTo(out, pretty, 0);
  return out;
}

void CPredicate::AppendTo(std::string& out, bool pretty,
                          std::size_t column) const {
  const std::string name = PrimitiveToString(primitive_);
  // The column just after the "[". With "PP" at column 0 it is 3, and a filler under the role
  // ACTOR starts at 3 + 5 + 1 = 9, which is the column handed down to it.
  const std::size_t indent = column + name.size() + 1;
  out += name;
  out += '[';
  bool first = true;
  for (const auto& [role, filler] : pairs_) {
    if (!first) {
      if (pretty) {
        out += '\n';
        out.append(indent, ' ');
      } else {
        out += '/';
      }
    }
    first = false;
    out += role;
    out += ':';
    if (filler) filler->AppendTo(out, pretty, indent + role.size() + 1);
  }
  out += ']';
}

int CPredicate::NestingDepth() const {
  int deepest = 0;
  for (const auto& pair : pairs_) {
    // Alternatives are followed as well, so a deep predicate that stands only in an alternative
    // still counts.
    for (const CFiller* f = pair.second.get(); f != nullptr;
         f = f->GetAlternative().get()) {
      if (f->GetKind() == FillerKind::Predicate && f->GetSubPredicate()) {
        deepest = std::max(deepest, f->GetSubPredicate()->NestingDepth());
      }
    }
  }
  return deepest + 1;
}

namespace {

// Whether `text`, inside a pair list, scans as one closed piece: no pair
// separator outside quotes and brackets, no bracket closed that it did not
// open, no quote left open. Such a text never ends a pair early, and what
// follows it is read as if it were not there.
bool ClosedPiece(const std::string& text) {
  bool open_quote = false, balanced = false;
  return PairEnd(text, 0, &open_quote, &balanced) == text.size() &&
         !open_quote && balanced;
}

// Whether `filler`, read from `text`, is a nested predicate that prints as
// `text` again, so that reading its print gives the same pairs.
bool ReadsBack(const RefHandle<CFiller>& filler, const std::string& text) {
  if (!filler || !ClosedPiece(text)) return false;
  const RefHandle<CPredicate>& nested = filler->NestedPredicate();
  // Comparing the print with the text is strict on purpose: "pp[a:x]" is a valid predicate but
  // prints as "PP[A:x]", so it does not read back. A text with bindings fails too, since they are
  // not printed.
  return nested && nested->ToString(false) == text;
}

}  // namespace

RefHandle<CPredicate> CPredicate::TakePairs() {
  RefHandle<CPredicate> holder(new CPredicate());
  // The holder stands for text that is never read; it takes no number.
  --g_next_serial;
  // The constructor above must be the last to have taken a serial when the counter is stepped
  // back, so no predicate may be created between the two steps.
  holder->primitive_ = primitive_;
  holder->pairs_.swap(pairs_);
  for (const auto& pair : holder->pairs_) {
    for (CFiller* f = pair.second.get(); f != nullptr;
         f = f->GetAlternative().get()) {
      // Only the top fillers and the predicates directly in them need new links; anything deeper
      // points at a predicate that has not moved.
      f->SetOwner(holder.get());
      if (f->GetSubPredicate()) {
        f->GetSubPredicate()->parent_ = holder->anchor();
      }
    }
  }
  return holder;
}

bool CPredicate::JoinAsAnd(const std::string& current, AndChain& chain) {
  const int previous_depth =
      chain.reads_back ? chain.depth : chain.previous->NestingDepth();
  // Tested up front because moved pairs are never read, so no NestingLevel would count them. With
  // g_nesting 0, a previous depth of 1999 fits (0 + 1 + 1999 = 2000) and 2000 is refused before
  // anything changes.
  if (g_nesting + 1 + previous_depth > kMaxNesting) return false;
  try {
    JoinAsAndUnchecked(current, chain);
  } catch (const NestingTooDeep&) {
    return false;
  }
  return true;
}

void CPredicate::JoinAsAndUnchecked(const std::string& current,
                                    AndChain& chain) {
  NestingLevel level(g_nesting, kMaxNesting, "Predicate nesting too deep.");
  std::string previous;
  // Printing the whole chain is the cost this method avoids, so it is done here only when the
  // chain cannot be moved.
  if (!chain.reads_back) previous = chain.previous->ToString(false);
  // The text reads as the two values only when the current text is one
  // closed piece, the previous one does not end its pair early, and no
  // function script is named before the first dot.
  const std::size_t dot = current.find('.');
  if (!ClosedPiece(current) ||
      (!chain.reads_back && PairEnd(previous, 0) != previous.size()) ||
      (dot != std::string::npos &&
       !LoadFunctionScript("AND[VALUE1:" + current.substr(0, dot)).empty())) {
    // The text must be made before the chain is reset, because the reset drops the chain's handle
    // to the previous predicate. The reset also clears reads_back, so the next join prints and
    // reads again.
    if (chain.reads_back) previous = chain.previous->ToString(false);
    chain = AndChain();
    ReadString("AND[VALUE1:" + current + "/VALUE2:" + previous + "]");
    return;
  }
  pairs_.clear();
  primitive_ = AND;
  // Both counters are noted before the values are read; the differences at the end are what
  // reading this result would use.
  const std::int32_t inferences = inferenceCount_;
  const std::uint64_t serial = g_next_serial;
  // VALUE1 is read before VALUE2 is touched, as ReadPairs would do, so serials are handed out in
  // the same order.
  ReadPair("VALUE1", current);
  const RefHandle<CFiller> first = GetFiller("VALUE1");
  bool reads_back = ReadsBack(first, current);
  int depth = reads_back ? first->NestedPredicate()->NestingDepth() : 0;
  if (chain.reads_back) {
    RefHandle<CPredicate> second = chain.previous;
    // The serials and inferences reading the previous text would use.
    second->serial_ = g_next_serial;
    // Skips the whole block reading would have used. If the next serial is 10 and chain.serials is
    // 3, the second value becomes 10 and the next new predicate 13.
    g_next_serial += chain.serials;
    second->parent_ = anchor();
    second->inferenceCount_ = chain.inferences;
    // The moved part was not read, so its inferences are added by hand to this predicate and each
    // ancestor.
    for (CPredicate* p = this; p != nullptr; p = p->parent()) {
      p->inferenceCount_ += chain.inferences;
    }
    pairs_["VALUE2"] = RefHandle<CFiller>(new CFiller(second.get()));
    depth = std::max(depth, chain.depth);
  } else {
    ReadPair("VALUE2", previous);
    const RefHandle<CFiller> second = GetFiller("VALUE2");
    reads_back = reads_back && ReadsBack(second, previous);
    if (reads_back) {
      depth = std::max(depth, second->NestedPredicate()->NestingDepth());
    }
  }
  chain.previous = RefHandle<CPredicate>();
  chain.reads_back = reads_back;
  // One level for the AND itself. The value counts only while reads_back is true; otherwise
  // JoinAsAnd measures the previous predicate afresh.
  chain.depth = depth + 1;
  chain.inferences = inferenceCount_ - inferences;
  // The 1 stands for this predicate, which takes a serial when it is read as a nested value.
  // Joining two flat predicates gives 1 + 2 = 3; joining one more flat one to that gives 1 + 1 + 3
  // = 5.
  chain.serials = 1 + (g_next_serial - serial);
  CheckContradiction();
}

RefHandle<CPredicate> CPredicate::GetParent() const {
  return RefHandle<CPredicate>(parent());
}

RefHandle<CPredicate> CPredicate::GetRoot() const {
  CPredicate* root = const_cast<CPredicate*>(this);
  while (root->parent() != nullptr) root = root->parent();
  return RefHandle<CPredicate>(root);
}

void CPredicate::SetRoleOperation(const std::string& role,
                                  const std::string& sign) {
  // The role is matched exactly, while roles read from a string are stored in upper case, so
  // "actor" does not find ACTOR.
  auto found = pairs_.find(role);
  if (found == pairs_.end() || !found->second) return;
  found->second->SetKind(FillerKindFromOperator(sign));
}

std::int32_t CPredicate::PrimitiveFromString(const std::string& name) const {
  const std::int32_t primitive = LookUpPrimitive(name);
  // Covers both -1 for an unknown name and 0 for UNSET. Unlike ReadString, nothing is trimmed or
  // put in upper case first.
  if (primitive <= UNSET) {
    throw CMisconstructedPredicateString("Unknown primitive string.");
  }
  return primitive;
}

std::string CPredicate::PrimitiveToString(std::int32_t primitive) const {
  // SetPrimitive accepts any integer, so this check keeps the table access in range; ToString and
  // Inspect throw through it as well.
  if (primitive < 0 || primitive >= kPrimitiveCount) {
    throw CMisconstructedPredicateString("A primitive is not handled.");
  }
  return kPrimitiveNames[primitive];
}

bool CPredicate::GetRoleFillerPair(std::int32_t index, std::string& role,
                                   RefHandle<CFiller>& filler) const {
  if (index < 0 || static_cast<std::size_t>(index) >= pairs_.size())
    return false;
  auto it = pairs_.begin();
  // Steps through the map from its start, so the cost grows with the index, and adding or removing
  // a role shifts the indexes after it.
  std::advance(it, index);
  role = it->first;
  filler = it->second;
  return true;
}

RefHandle<CFiller> CPredicate::GetFiller(const std::string& role) const {
  auto found = pairs_.find(role);
  return found == pairs_.end() ? RefHandle<CFiller>() : found->second;
}

void CPredicate::SetRoleFillerPair(const std::string& role,
                                   RefHandle<CFiller> filler, bool replace,
                                   std::int32_t primitive) {
  auto found = pairs_.find(role);
  // A role that is present with a null filler counts as new, since there is nothing to combine
  // with.
  if (found == pairs_.end() || replace || !found->second) {
    pairs_[role] = std::move(filler);
    return;
  }
  RefHandle<CFiller> existing = found->second;
  const std::string text =
      PrimitiveToString(primitive) + "[VALUE1:" + existing->ToString(true) +
      "/VALUE2:" + (filler ? filler->ToString(true) : std::string()) + "]";
  // Read before `existing` is touched, so an exception, such as a contradiction under AND, leaves
  // the old filler as it was. With dog stored, cat given and AND as primitive, the role ends up
  // holding AND[VALUE1:dog/VALUE2:cat].
  RefHandle<CPredicate> combined = CreatePredicate(text, this);
  // The filler is changed in place, so other holders of its handle see the combined value too.
  existing->SetKind(FillerKind::Predicate);
  existing->SetSubPredicate(std::move(combined));
  // The alternative was printed into VALUE1 and lives on there.
  existing->SetAlternative(RefHandle<CFiller>());
}

std::string CPredicate::Inspect(int indent) const {
  const std::string tabs(indent > 0 ? indent : 0, '\t');
  std::string out = FormatString("Inspection of Predicate %lu:\n",
                                 static_cast<unsigned long>(serial_));
  out += tabs + "Primitive: " + PrimitiveToString(primitive_) + "\n";
  out += FormatString("%sRole-filler pairs count: %lu\n", tabs.c_str(),
                      static_cast<unsigned long>(pairs_.size()));
  int number = 1;
  for (const auto& [role, filler] : pairs_) {
    out += tabs + "\t" +
           FormatString("%d. %s: %s\n", number++, role.c_str(),
                        filler ? filler->ToString(true).c_str() : "");
  }
  out += FormatString("%sVariables count: %lu\n", tabs.c_str(),
                      static_cast<unsigned long>(variables_.size()));
  number = 1;
  for (const auto& [name, values] : variables_) {
    for (const RefHandle<CFiller>& value : values) {
      out += tabs + "\t" + std::to_string(number) + ". " + name + "\n";
      out += tabs + "\t\t" + (value ? value->ToString(true) : std::string()) +
             "\n";
    }
    // Advanced once per name, so several values of one variable are listed under the same number.
    ++number;
  }
  return out;
}

bool CPredicate::IsEqual(const RefHandle<CPredicate>& other) const {
  if (!other) return false;
  if (primitive_ != other->primitive_) return false;
  // With equal sizes, finding each role of this predicate in the other proves the role sets equal;
  // no search the other way is needed.
  if (pairs_.size() != other->pairs_.size()) return false;
  for (const auto& [role, filler] : pairs_) {
    auto found = other->pairs_.find(role);
    if (found == other->pairs_.end()) return false;
    if (!filler || !found->second) {
      if (filler || found->second) return false;
      continue;
    }
    if (!filler->IsEqual(*found->second)) return false;
  }
  return true;
}

std::size_t CPredicate::EqualityHash() const {
  std::size_t hash = static_cast<std::size_t>(primitive_);
  for (const auto& [role, filler] : pairs_) {
    hash = hash * 1000003 + std::hash<std::string>()(role);
    // The 1 added keeps a null filler, which counts as 0, apart from a filler whose own hash is 0.
    // Pairs are visited in role order, so the order of insertion does not matter.
    hash = hash * 31 + (filler ? filler->EqualityHash() + 1 : 0);
  }
  return hash;
}

void CPredicate::KeepAlive() { KeptAlive().emplace_back(this); }

void CPredicate::ReleaseKeptAlive() {
  std::vector<RefHandle<CPredicate>> released;
  // The list is emptied before any predicate dies, so code running during their destruction meets
  // a valid, empty list.
  released.swap(KeptAlive());
}

void CPredicate::ReleaseKeptAliveExcept(
    const std::vector<CPredicate*>& reachable) {
  std::vector<RefHandle<CPredicate>> kept;
  for (CPredicate* p : reachable) {
    if (p == nullptr) continue;
    // The root is kept because parent links own nothing: holding only a nested predicate would let
    // its ancestors die. For a predicate without parent both handles are the same, and the search
    // below drops the second.
    for (RefHandle<CPredicate> h : {RefHandle<CPredicate>(p), p->GetRoot()}) {
      if (h && std::find(kept.begin(), kept.end(), h) == kept.end()) {
        kept.push_back(std::move(h));
      }
    }
  }
  // The old list goes only after the kept references are taken.
  std::vector<RefHandle<CPredicate>> released = std::move(kept);
  // After the swap the list holds the new references and `released` the old ones, which go when
  // the function returns.
  released.swap(KeptAlive());
}

std::size_t CPredicate::KeptAliveCount() { return KeptAlive().size(); }

void CPredicate::Clear() {
  primitive_ = UNSET;
  // A nested predicate held by another handle survives this and still has this predicate as its
  // parent.
  pairs_.clear();
  variables_.clear();
}

}  // namespace quenlix
