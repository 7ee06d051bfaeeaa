#include <gtest/gtest.h>

#include <string>

#include "predicates/predicate.h"
#include "predicates/predicate_fixture.h"

namespace quenlix {
namespace {

using quenlix_test::Read;
using MatchingTest = quenlix_test::PredicateTest;

// The variables of `p` as "NAME=value" items in name order, values compact
// and joined by "|".
std::string Bindings(const CPredicate& p) {
  std::string out;
  for (const auto& [name, values] : p.GetVariableMap()) {
    if (!out.empty()) out += ' ';
    out += name + "=";
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i > 0) out += '|';
      out += values[i] ? values[i]->ToString(false) : "<null>";
    }
  }
  return out;
}

enum How { kIsA, kRaw, kAdjusted };

struct MatchCase {
  How how;
  const char* instance;
  const char* pattern;
  MatchResult expected;
  const char* bindings;  // of the instance root after the call
  const char* after;     // the instance printed compact; null: unchanged
};

TEST_F(MatchingTest, AnswersBindingsAndRewrites) {
  const MatchCase cases[] = {
      // Primitive and roles.
      {kIsA, "PTRANS[A:JOHN/B:BOOK]", "PTRANS[A:JOHN]", YES, "", nullptr},
      {kIsA, "PTRANS[A:JOHN/B:BOOK]", "PTRANS[A:JOHN/C:X]", MAYBE, "", nullptr},
      {kIsA, "PTRANS[A:JOHN/B:BOOK]", "PTRANS[A:MARY]", NO, "", nullptr},
      {kIsA, "PTRANS[A:JOHN/B:BOOK]", "MTRANS[A:JOHN]", NO, "", nullptr},
      {kRaw, "PTRANS[A:JOHN/B:BOOK]", "PP[A:JOHN]", NO, "", nullptr},
      // Presence tests, on either side.
      {kIsA, "PP[B:1]", "PP[A:{NULL}]", YES, "", nullptr},
      {kIsA, "PP[A:1]", "PP[A:{NULL}]", NO, "", nullptr},
      {kIsA, "PP[A:1]", "PP[A:{DEFINED}]", YES, "", nullptr},
      {kIsA, "PP[B:1]", "PP[A:{DEFINED}]", NO, "", nullptr},
      {kIsA, "PP[A:{DEFINED}/B:1]", "PP[B:1]", NO, "", nullptr},
      // A variable in the instance matches only maybe; IsA keeps what it
      // bound, Search takes back what a comparison short of YES bound.
      {kIsA, "PP[A:{X}]", "PP[A:1]", MAYBE, "X=1", nullptr},
      {kRaw, "PP[A:{X}]", "PP[A:1]", MAYBE, "", nullptr},
      {kIsA, "PP[A:{X}/B:1]", "PP[B:1]", YES, "", nullptr},
      // A variable in the pattern captures and does not decide.
      {kRaw, "PP[A:JOHN/B:BOOK]", "PP[A:{X}/B:BOOK]", YES, "X=JOHN", nullptr},
      {kRaw, "PP[A:JOHN/B:BOOK]", "PP[A:{X}/B:PEN]", NO, "", nullptr},
      {kRaw, "PP[A:JOHN]", "PP[A:{X}/B:PEN]", MAYBE, "", nullptr},
      {kRaw, "PP[A:JOHN/B:PP[C:BOOK]]", "PP[C:{X}]", YES, "X=BOOK", nullptr},
      // NOT on either side.
      {kIsA, "NOT[VALUE:PP[A:1]]", "PP[A:2]", MAYBE, "", nullptr},
      {kIsA, "NOT[VALUE:PP[A:1]]", "PP[A:1]", NO, "", nullptr},
      {kIsA, "PP[A:1]", "NOT[VALUE:PP[A:2]]", YES, "", nullptr},
      {kIsA, "PP[A:2]", "NOT[VALUE:PP[A:2]]", NO, "", nullptr},
      {kIsA, "NOT[VALUE:X]", "PP[A:2]", NO, "", nullptr},
      // OR on either side.
      {kIsA, "OR[VALUE1:PP[A:1]/VALUE2:PP[A:2]]", "PP[A:1]", MAYBE, "",
       nullptr},
      {kIsA, "OR[VALUE1:PP[A:1]/VALUE2:PP[A:2]]", "PP[A:3]", NO, "", nullptr},
      {kIsA, "OR[VALUE1:PP[A:1]/VALUE2:PP[A:1/B:2]]", "PP[A:1]", YES, "",
       nullptr},
      {kIsA, "PP[A:1]", "OR[VALUE1:PP[A:1]/VALUE2:PP[A:2]]", MAYBE, "",
       nullptr},
      {kIsA, "OR[VALUE1:PP[A:1]]", "PP[A:1]", MAYBE, "", nullptr},
      // AND on either side.
      {kIsA, "PP[A:1/B:2]", "AND[VALUE1:PP[A:1]/VALUE2:PP[B:2]]", YES, "",
       nullptr},
      {kIsA, "PP[A:1]", "AND[VALUE1:PP[A:1]/VALUE2:PP[B:2]]", MAYBE, "",
       nullptr},
      {kIsA, "AND[VALUE1:PP[A:1]/VALUE2:PP[B:2]]", "PP[A:1]", MAYBE, "",
       nullptr},
      {kIsA, "AND[VALUE1:PP[A:1]/VALUE2:PP[A:1/B:2]]", "PP[A:1]", YES, "",
       nullptr},
      {kIsA, "AND[VALUE1:PP[A:1]/VALUE2:X]", "PP[A:1]", NO, "", nullptr},
      // Nested search: the best match anywhere, two levels down.
      {kRaw, "PTRANS[A:JOHN/B:PP[C:PP[D:RED]]]", "PP[D:RED]", YES, "", nullptr},
      {kRaw, "PTRANS[A:JOHN/B:PP[C:PP[D:RED]]]", "PP[D:BLUE]", MAYBE, "",
       nullptr},
      // Adjusted answers: a match under NOT counts as NO, under OR as
      // MAYBE, the nearer of the two deciding.
      {kRaw, "PTRANS[A:JOHN/B:NOT[VALUE:PP[C:BOOK]]]", "PP[C:BOOK]", YES, "",
       nullptr},
      {kAdjusted, "PTRANS[A:JOHN/B:NOT[VALUE:PP[C:BOOK]]]", "PP[C:BOOK]", NO,
       "", nullptr},
      {kAdjusted, "PTRANS[B:OR[VALUE1:PP[C:BOOK]/VALUE2:PP[C:PEN]]]",
       "PP[C:BOOK]", MAYBE, "", nullptr},
      {kAdjusted, "NOT[VALUE:OR[VALUE1:PP[C:BOOK]/VALUE2:PP[C:PEN]]]",
       "PP[C:BOOK]", MAYBE, "", nullptr},
      {kAdjusted, "OR[VALUE1:NOT[VALUE:PP[C:BOOK]]/VALUE2:PP[C:PEN]]",
       "PP[C:BOOK]", NO, "", nullptr},
      {kAdjusted, "PTRANS[A:NOT[VALUE:PP[C:BOOK]]/B:PP[C:BOOK/D:RED]]",
       "PP[C:BOOK]", YES, "", nullptr},
      // Inferences rewrite what matched; IsA alone infers nothing.
      {kRaw, "PTRANS[A:JOHN/B:BOOK]", "PTRANS[A:JOHN;MARY]", YES, "",
       "PTRANS[A:MARY/B:BOOK]"},
      {kIsA, "PTRANS[A:JOHN/B:BOOK]", "PTRANS[A:JOHN;MARY]", YES, "", nullptr},
      {kRaw, "PTRANS[A:SUE/B:BOOK]", "PTRANS[A:JOHN;MARY]", NO, "", nullptr},
      {kRaw, "PTRANS[A:JOHN]", "PTRANS[A:JOHN;MARY/C:X]", MAYBE, "",
       "PTRANS[A:MARY]"},
      {kRaw, "PP[A:JOHN]", "PP[A:JOHN;MARY;SUE]", YES, "", "PP[A:MARY;SUE]"},
      {kRaw, "PP[A:1]", "PP[A:1/Z:{NULL};3]", YES, "", "PP[A:1/Z:3]"},
      {kRaw, "PTRANS[A:JOHN/B:PP[C:BOOK]]", "PTRANS[B:PP[C:BOOK;PEN]]", YES, "",
       "PTRANS[A:JOHN/B:PP[C:PEN]]"},
      {kRaw, "PTRANS[A:JOHN/B:PP[C:BOOK]]", "PP[C:BOOK;PEN]", YES, "",
       "PTRANS[A:JOHN/B:PP[C:PEN]]"},
      {kRaw, "PTRANS[B:NOT[VALUE:PP[C:BOOK]]]", "PP[C:BOOK;PEN]", YES, "",
       "PTRANS[B:NOT[VALUE:PP[C:PEN]]]"},
      {kAdjusted, "PTRANS[B:NOT[VALUE:PP[C:BOOK]]]", "PP[C:BOOK;PEN]", NO, "",
       nullptr},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(std::string(c.instance) + " against " + c.pattern);
    RefHandle<CPredicate> instance = Read(c.instance);
    RefHandle<CPredicate> pattern = Read(c.pattern);
    const MatchResult answer = c.how == kIsA
                                   ? instance->IsA(pattern)
                                   : instance->Search(pattern, c.how == kRaw);
    EXPECT_EQ(MatchResultToString(c.expected), MatchResultToString(answer));
    EXPECT_EQ(c.bindings, Bindings(*instance));
    EXPECT_EQ(c.after != nullptr ? c.after : c.instance,
              instance->ToString(false));
    EXPECT_EQ(c.pattern, pattern->ToString(false));
  }
}

// Entries in search order, this predicate first and then depth first in
// role order; a given list is emptied first.
TEST_F(MatchingTest, ResultListOrderAndAdjustment) {
  RefHandle<CPredicate> instance =
      Read("PP[A:NOT[VALUE:PP[C:1/E:PP[C:2]]]/B:PP[C:1]]");
  RefHandle<CPredicate> pattern = Read("PP[C:1]");
  SearchResults results(1);
  EXPECT_EQ(YES, instance->Search(pattern, false, &results));
  std::string listed;
  for (const SearchEntry& e : results) {
    EXPECT_EQ(pattern, e.pattern);
    listed += MatchResultToString(e.answer) + "/" +
              MatchResultToString(e.adjusted) + " " +
              e.matched->ToString(false) + "\n";
  }
  EXPECT_EQ(
      "MAYBE/MAYBE PP[A:NOT[VALUE:PP[C:1/E:PP[C:2]]]/B:PP[C:1]]\n"
      "YES/NO PP[C:1/E:PP[C:2]]\n"
      "NO/NO PP[C:2]\n"
      "YES/YES PP[C:1]\n",
      listed);

  EXPECT_EQ(YES, instance->Search(pattern, true, &results));
  ASSERT_EQ(4u, results.size());
  EXPECT_EQ(YES, results[1].adjusted);

  EXPECT_EQ(NO, instance->Search(Read("DO[C:1]"), true, &results));
  EXPECT_TRUE(results.empty());
}

// The fault fixture: a pattern made for one call dies right after the
// search, while the filler its inference wrote must go on working in the
// instance, binding there like any other filler.
TEST_F(MatchingTest, InferredFillerBelongsToTheInstance) {
  RefHandle<CPredicate> instance = Read("PTRANS[A:JOHN/B:PP[C:BOOK]]");
  EXPECT_EQ(YES, instance->Search(Read("PTRANS[A:JOHN;MARY;SUE]"), true));
  RefHandle<CFiller> inferred = instance->GetFiller("A");
  EXPECT_EQ(instance, inferred->GetOwner());
  EXPECT_EQ(instance, inferred->GetAlternative()->GetOwner());
  EXPECT_EQ(1, instance->GetInferenceCount());
  EXPECT_EQ(YES, instance->Search(Read("PTRANS[A:{X}]"), true));
  EXPECT_EQ("X=MARY;SUE", Bindings(*instance));

  RefHandle<CPredicate> nested = instance->GetFiller("B")->GetSubPredicate();
  EXPECT_EQ(YES, instance->Search(Read("PP[C:BOOK;PEN]"), true));
  EXPECT_EQ(nested, instance->GetFiller("B")->GetSubPredicate());
  EXPECT_EQ(nested, nested->GetFiller("C")->GetOwner());
}

struct ReplaceCase {
  const char* instance;
  const char* find;
  const char* replace;
  const char* expected;  // the result printed compact, or the error message
  int count;             // -1: throws
  const char* after;     // the instance afterwards; null: unchanged
};

TEST_F(MatchingTest, ReplaceAll) {
  const ReplaceCase cases[] = {
      {"PTRANS[A:JOHN/B:PP[C:BOOK]]", "PP[C:BOOK]", "PP[C:PEN]",
       "PTRANS[A:JOHN/B:PP[C:PEN]]", 1, nullptr},
      {"PTRANS[A:JOHN/B:PP[C:BOOK]]", "PP[C:BOOK]", " pp [c:PEN]",
       "PTRANS[A:JOHN/B:PP[C:PEN]]", 1, nullptr},
      {"PP[C:BOOK]", "PP[C:BOOK]", "PTRANS[A:PEN]", "PTRANS[A:PEN]", 1,
       nullptr},
      {"PTRANS[A:JOHN/B:PP[C:BOOK]]", "PP[C:INK]", "PP[C:PEN]",
       "PTRANS[A:JOHN/B:PP[C:BOOK]]", 0, nullptr},
      {"PTRANS[A:JOHN/B:PP[C:BOOK]]", "PP[C:BOOK/E:X]", "PP[C:PEN]",
       "PTRANS[A:JOHN/B:PP[C:BOOK]]", 0, nullptr},
      // Raw answers: a match under NOT is replaced too.
      {"PTRANS[B:NOT[VALUE:PP[C:BOOK]]]", "PP[C:BOOK]", "PP[C:PEN]",
       "PTRANS[B:NOT[VALUE:PP[C:PEN]]]", 1, nullptr},
      // Equal parts are replaced everywhere, and every match counts.
      {"PTRANS[A:PP[C:BOOK]/B:PP[C:BOOK]]", "PP[C:BOOK]", "PP[C:PEN]",
       "PTRANS[A:PP[C:PEN]/B:PP[C:PEN]]", 2, nullptr},
      // A bound variable fills the replacement.
      {"PTRANS[A:JOHN/B:PP[C:BOOK]]", "PP[C:{X}]", "PP[D:{X}]",
       "PTRANS[A:JOHN/B:PP[D:BOOK]]", 1, nullptr},
      // An instance role that must be there matches only a pattern that
      // names it.
      {"PTRANS[A:JOHN/B:PP[C:BOOK/D:{DEFINED}]]", "PP[C:BOOK]", "PP[C:PEN]",
       "PTRANS[A:JOHN/B:PP[C:BOOK/D:{DEFINED}]]", 0, nullptr},
      {"PTRANS[A:JOHN/B:PP[C:BOOK]]", "PP[C:BOOK]", "PP[C:{DEFINED}]",
       "PTRANS[A:JOHN/B:PP[C:{DEFINED}]]", 1, nullptr},
      // The search's inferences reach the instance before the replacement.
      {"PTRANS[B:PP[C:BOOK]]", "PP[C:BOOK;PEN]", "PP[C:INK]",
       "PTRANS[B:PP[C:INK]]", 1, "PTRANS[B:PP[C:PEN]]"},
      // Unbound variables; DEFINED is counted but not named.
      {"PTRANS[A:JOHN/B:PP[C:BOOK]]", "PP[C:BOOK]", "PP[C:{Y}]",
       "The variable Y is not defined for the line \"PP[C:{Y}]\".", -1,
       nullptr},
      {"PTRANS[A:JOHN/B:PP[C:BOOK]]", "PP[C:{X}]", "PP[C:{X}/D:{Y}/E:{Z}]",
       "The variables Y, Z are not defined for the line "
       "\"PP[C:BOOK/D:{Y}/E:{Z}]\".",
       -1, nullptr},
      {"PTRANS[A:JOHN/B:PP[C:BOOK]]", "PP[C:BOOK]", "PP[C:{Y}/D:{DEFINED}]",
       "The variables Y are not defined for the line "
       "\"PP[C:{Y}/D:{DEFINED}]\".",
       -1, nullptr},
      // The replacement text is never a format.
      {"PTRANS[A:JOHN/B:PP[C:BOOK]]", "PP[C:BOOK]", "PP[C:{Y}/D:100%s%n%d]",
       "The variable Y is not defined for the line \"PP[C:{Y}/D:100%s%n%d]\".",
       -1, nullptr},
      // Reading errors of the three texts.
      {"PTRANS[A:JOHN/B:PP[C:BOOK]]", "PP[C:BOOK", "PP[C:PEN]",
       "The predicate construction string 'PP[C:BOOK' does not end with a "
       "role-filler pairs suffix.",
       -1, nullptr},
      {"PTRANS[A:JOHN/B:PP[C:BOOK]]", "PP[C:BOOK]", "FOO[C:PEN]",
       "FOO is not a primitive.", -1, nullptr},
      {"PTRANS[A:JOHN/B:PP[C:BOOK]]", "PP[C:BOOK]", "PP[C:PEN/D]",
       "The role-filler pair D is misconstructed (no separator).", -1, nullptr},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(std::string(c.instance) + ": " + c.find + " by " + c.replace);
    RefHandle<CPredicate> instance = Read(c.instance);
    std::int32_t count = -7;
    if (c.count < 0) {
      try {
        instance->ReplaceAll(c.find, c.replace, &count);
        ADD_FAILURE() << "no exception";
      } catch (const CPredicate::CMisconstructedPredicateString& e) {
        EXPECT_EQ(c.expected, std::string(e.what()));
      }
    } else {
      RefHandle<CPredicate> result =
          instance->ReplaceAll(c.find, c.replace, &count);
      EXPECT_EQ(c.expected, result->ToString(false));
      EXPECT_EQ(c.count, count);
      EXPECT_EQ(nullptr, result->parent());
      EXPECT_NE(instance, result);
    }
    EXPECT_EQ(c.after != nullptr ? c.after : c.instance,
              instance->ToString(false));
  }
}

}  // namespace
}  // namespace quenlix
