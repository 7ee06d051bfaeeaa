// Matching of whole predicates: IsA and its structural cases, Search through
// nested predicates with the inferences a pattern carries, and ReplaceAll.
// The filler comparison they build on is CFiller::Compare in filler.cc.
#include <string>
#include <utility>
#include <vector>

#include "common/output.h"
#include "common/text.h"
#include "predicates/predicate.h"

namespace quenlix {
namespace {

// The nested predicate of `p`'s filler under `role`, or null.
CPredicate* Operand(const CPredicate& p, const char* role) {
  // The pointer does not own the predicate: it stays good only while the filler under this role
  // keeps holding it.
  RefHandle<CFiller> filler = p.GetFiller(role);
  return filler ? filler->NestedPredicate().get() : nullptr;
}

// A missing operand counts as NO. No result list is passed on, so comparisons made for a
// structural case add no entries to a search.
MatchResult OperandIsA(CPredicate* instance, CPredicate* pattern) {
  if (instance == nullptr || pattern == nullptr) return NO;
  return instance->IsA(RefHandle<CPredicate>(pattern));
}

// The best answer a match can give under its ancestors: YES turns NO under a
// NOT and MAYBE under an OR, whichever comes first on the way up.
MatchResult AdjustForAncestors(const CPredicate& matched, MatchResult answer) {
  // Only a YES is ever lowered; NO and MAYBE pass through unchanged. The climb follows parent
  // links to the top, so it also takes in ancestors above the predicate on which the search was
  // started.
  for (CPredicate* p = matched.parent(); p != nullptr && answer == YES;
       p = p->parent()) {
    if (p->GetPrimitive() == NOT) {
      answer = NO;
    } else if (p->GetPrimitive() == OR) {
      answer = MAYBE;
    }
  }
  return answer;
}

}  // namespace

MatchResult CPredicate::IsA(const RefHandle<CPredicate>& pattern,
                            SearchResults* results) {
  if (!pattern) return NO;
  RefHandle<CPredicate> self(this);
  // This return comes before the entry is recorded, so results hold only pairs of equal
  // primitives, even when a structural case answers YES.
  if (primitive_ != pattern->primitive_) return IsAStructural(pattern);
  // The answer starts at YES and can only fall, so a pattern without pairs matches every predicate
  // of its primitive.
  MatchResult r = YES;
  for (const auto& [role, pattern_filler] : pattern->pairs_) {
    if (r == NO) break;
    if (!pattern_filler) continue;
    RefHandle<CFiller> instance_filler = GetFiller(role);
    if (pattern_filler->GetKind() == FillerKind::Null) {
      if (instance_filler) r = NO;
    } else if (pattern_filler->GetKind() == FillerKind::Defined) {
      if (!instance_filler) r = NO;
    } else if (!instance_filler) {
      // The instance says nothing about this role, which neither confirms nor rules out the
      // pattern.
      r = Worse(r, MAYBE);
    } else {
      // Compare is called even when a variable is involved, for the binding it makes; its answer
      // is then dropped.
      const MatchResult a = instance_filler->Compare(role, pattern_filler);
      if (instance_filler->GetKind() != FillerKind::Variable &&
          pattern_filler->GetKind() != FillerKind::Variable) {
        r = Worse(r, a);
      }
    }
  }
  // The second pass handles what the instance's own fillers demand. Instance {X} against pattern
  // DOG had its answer ignored above, and here lowers the result from YES to MAYBE. A {DEFINED} in
  // the instance needs the role to exist in the pattern.
  for (const auto& [role, instance_filler] : pairs_) {
    if (r == NO) break;
    if (!instance_filler) continue;
    const FillerKind kind = instance_filler->GetKind();
    if (kind != FillerKind::Defined && kind != FillerKind::Variable) continue;
    const bool in_pattern = pattern->pairs_.count(role) > 0;
    if (kind == FillerKind::Defined && !in_pattern) {
      r = NO;
    } else if (kind == FillerKind::Variable && in_pattern) {
      r = Worse(r, MAYBE);
    }
  }
  if (results != nullptr) results->push_back({r, r, self, pattern});
  return r;
}

// MAYBE counts as not matching here, so the result is YES for it and is itself never MAYBE.
MatchResult CPredicate::IsNotA(const RefHandle<CPredicate>& pattern) {
  return IsA(pattern) == YES ? NO : YES;
}

MatchResult CPredicate::IsAStructural(const RefHandle<CPredicate>& pattern) {
  CPredicate* q = pattern.get();
  if (primitive_ == NOT) {
    CPredicate* v = Operand(*this, "VALUE");
    if (v != nullptr && OperandIsA(v, q) == NO) return MAYBE;
  }
  // The comparison runs the other way round: the negated operand is the instance and this
  // predicate the pattern. If they can't match, the negation holds. Any other answer settles
  // nothing, and the later cases are tried.
  if (q->primitive_ == NOT) {
    CPredicate* v = Operand(*q, "VALUE");
    if (v != nullptr && OperandIsA(v, this) == NO) return YES;
  }
  CPredicate* either = nullptr;
  CPredicate* other = nullptr;
  if (primitive_ == OR) {
    either = this;
    other = q;
  } else if (q->primitive_ == OR) {
    either = q;
    other = this;
  }
  // Equal answers other than NO stand as they are, and differing ones, such as YES and NO, give
  // MAYBE. Two NOs decide nothing here and fall through to the AND cases.
  if (either != nullptr) {
    const MatchResult r1 = OperandIsA(Operand(*either, "VALUE1"), other);
    const MatchResult r2 = OperandIsA(Operand(*either, "VALUE2"), other);
    if (r1 == r2 && r1 != NO) return r1;
    if (r1 != r2) return MAYBE;
  }
  if (primitive_ == AND) {
    return Worse(OperandIsA(Operand(*this, "VALUE1"), q),
                 OperandIsA(Operand(*this, "VALUE2"), q));
  }
  // Both parts of the pattern have to hold, so the weaker answer counts: YES and MAYBE give MAYBE.
  if (q->primitive_ == AND) {
    return Worse(OperandIsA(this, Operand(*q, "VALUE1")),
                 OperandIsA(this, Operand(*q, "VALUE2")));
  }
  return NO;
}

MatchResult CPredicate::Search(const RefHandle<CPredicate>& pattern,
                               bool raw_answers, SearchResults* results,
                               bool nested) {
  SearchResults local;
  SearchResults* list = results != nullptr ? results : &local;
  if (!nested) list->clear();
  RefHandle<CPredicate> self(this);
  // IsA binds variables as it goes, even on the way to a NO. The saved map undoes this for any
  // answer but YES, so a failed attempt leaves no bindings in this predicate for later formulas to
  // pick up.
  VariableMap saved = variables_;
  const MatchResult r = IsA(pattern, list);
  if (r != YES) variables_ = std::move(saved);
  // Taken before descending: a formula script run by a comparison below may
  // change the pairs of this predicate.
  std::vector<RefHandle<CPredicate>> below;
  for (const auto& [role, filler] : pairs_) {
    if (filler && filler->NestedPredicate()) {
      below.push_back(filler->NestedPredicate());
    }
  }
  for (const RefHandle<CPredicate>& p : below) {
    p->Search(pattern, raw_answers, list, true);
  }
  // Only the outermost call goes on. Inferences wait until the whole tree has been searched, since
  // they rewrite pairs and would otherwise change predicates not yet compared.
  if (nested) return r;
  MatchResult answer = NO;
  for (SearchEntry& entry : *list) {
    // With raw answers the ancestors are not consulted. A match under a NOT keeps its YES, and its
    // adjusted answer stays equal to the raw one, so ApplyInferences acts on it too.
    if (raw_answers) {
      answer = Better(answer, entry.answer);
    } else if (entry.matched) {
      entry.adjusted = AdjustForAncestors(*entry.matched, entry.adjusted);
      answer = Better(answer, entry.adjusted);
    }
  }
  ApplyInferences(*list);
  return answer;
}

void CPredicate::ApplyInferences(const SearchResults& results) {
  for (const SearchEntry& entry : results) {
    if (entry.adjusted == NO || !entry.matched || !entry.pattern) continue;
    if (entry.pattern->inferenceCount_ == 0) continue;
    ApplyPatternInferences(entry.matched, entry.pattern);
  }
}

void CPredicate::ApplyPatternInferences(const RefHandle<CPredicate>& target,
                                        const RefHandle<CPredicate>& pattern) {
  if (!target || !pattern) return;
  for (const auto& pair : pattern->pairs_) {
    // Role and filler are copied so that they outlast any change to the pairs made below.
    const std::string role = pair.first;
    const RefHandle<CFiller> inferring = pair.second;
    if (!inferring) continue;
    // For pattern filler "A;B;C" the target's filler becomes B with C as its alternative. Reading
    // "B;C" also raises the inference counts of the target and its ancestors.
    if (inferring->GetAlternative()) {
      // Owned by the target: a pattern read from a script's text lives only
      // for the call, and the stored filler must outlive it.
      const std::string text = inferring->GetAlternative()->ToString(true);
      target->pairs_[role] =
          RefHandle<CFiller>(new CFiller(target.get(), text));
    }
    const RefHandle<CPredicate>& sub = inferring->NestedPredicate();
    // Reading a ";" counts up through all ancestors, so a zero here means there is nothing to
    // apply and the branch can be skipped.
    if (!sub || sub->inferenceCount_ == 0) continue;
    RefHandle<CFiller> held = target->GetFiller(role);
    if (held && held->NestedPredicate()) {
      ApplyPatternInferences(held->NestedPredicate(), sub);
    }
  }
}

RefHandle<CPredicate> CPredicate::ReplaceAll(const std::string& find,
                                             const std::string& replace,
                                             std::int32_t* count) {
  if (count != nullptr) *count = 0;
  RefHandle<CPredicate> result(new CPredicate());
  RefHandle<CPredicate> pattern = CreatePredicate(find, nullptr);
  SearchResults results;
  // Raw answers are asked for, so matches below a NOT or an OR are replaced as well.
  Search(pattern, true, &results, false);
  // Printed after the search, so changes made by alternatives in the find pattern are already part
  // of the text.
  std::string text = ToString(false);
  for (const SearchEntry& entry : results) {
    if (!entry.matched || entry.answer != YES) continue;
    // This counts matches that answered YES, not the places changed in the text.
    if (count != nullptr) ++*count;
    CPredicate& matched = *entry.matched;
    const std::string found = matched.ToString(false);
    std::string line = replace;
    std::vector<std::string> names;
    for (const auto& [name, values] : matched.variables_) names.push_back(name);
    for (const std::string& name : names) {
      RefHandle<CFiller> value = matched.GetVariable(name);
      if (!value) continue;
      ReplaceText(line, "{" + name + "}", value->ToString(false), -1, true);
    }
    std::vector<std::string> left;
    const int braces = WildcardMatch(line, "{*}", &left, true);
    std::vector<std::string> unbound;
    // {DEFINED} may stay because it is a filler of its own and no variable. Another name in the
    // list had no value in the match and is reported.
    for (const std::string& name : left) {
      if (name != "DEFINED") unbound.push_back(name);
    }
    if (!unbound.empty()) {
      std::string joined = unbound[0];
      for (std::size_t i = 1; i < unbound.size(); ++i) {
        joined += ", " + unbound[i];
      }
      const bool several = braces > 1;
      throw CMisconstructedPredicateString(
          FormatString("The variable%s %s %s not defined for the line \"%s\".",
                       several ? "s" : "", joined.c_str(),
                       several ? "are" : "is", line.c_str()));
    }
    // Reading the line and printing it again gives the replacement the same form as the
    // surrounding printed text, and a malformed line fails here before the text is touched.
    const std::string replacement =
        CreatePredicate(line, nullptr)->ToString(false);
    ReplaceText(text, found, replacement, -1, true);
  }
  result->SetPredicateString(text);
  return result;
}

}  // namespace quenlix
