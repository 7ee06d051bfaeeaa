/*
 * Checks how fillers are read from text, printed, tested for equality and matched against
 * patterns. The Filler helper builds one directly from text, with a null owner where none is
 * needed, while Read parses a construction string and is the way to get nested predicates as
 * Predicate fillers. Owners matter because matching binds variables and looks up roles in them, so
 * the comparison tables go through CompareTexts, which places both sides under role A of a
 * predicate. Several tests compare the number of registered fillers before and after to show that
 * none is left behind.
 */
#include "predicates/filler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "common/exceptions.h"
#include "predicates/predicate.h"
#include "predicates/predicate_fixture.h"

namespace quenlix {
namespace {

using quenlix_test::ExpectThrowsWithMessage;
using quenlix_test::Filler;
using quenlix_test::Read;
using FillerTest = quenlix_test::PredicateTest;

// The stored text lacks what the kind already says, and printing puts it back: "<3" is stored as
// "3" and printed as "<3".
struct ReadCase {
  const char* text;
  FillerKind kind;
  const char* stored;   // the text field of the first filler
  const char* printed;  // the whole chain printed
  int chain;            // number of fillers in the chain
};

// The first character decides the kind, so "a{X}" is a literal although it holds braces. Blanks
// around a literal are trimmed, but the one after an operator stays, as in "= 5". Names in braces
// become upper case while literals keep theirs. A semicolon splits the text unless quotes enclose
// it: 'a;b' is one filler, 'a';b is two.
TEST_F(FillerTest, ReadsEveryKind) {
  const ReadCase cases[] = {
      {"  dog ", FillerKind::Literal, "dog", "dog", 1},
      {"'a;b'", FillerKind::Literal, "'a;b'", "'a;b'", 1},
      {"'", FillerKind::Literal, "'", "'", 1},
      {"a ; b", FillerKind::Literal, "a", "a;b", 2},
      {"A;B;C", FillerKind::Literal, "A", "A;B;C", 3},
      {"'a';b", FillerKind::Literal, "'a'", "'a';b", 2},
      {"{ x }", FillerKind::Variable, "X", "{X}", 1},
      {"{}", FillerKind::Variable, "", "{}", 1},
      {"{null}", FillerKind::Null, "NULL", "{NULL}", 1},
      {"{Defined}", FillerKind::Defined, "DEFINED", "{DEFINED}", 1},
      {"a{X}", FillerKind::Literal, "a{X}", "a{X}", 1},
      {"=5", FillerKind::EqualTo, "5", "=5", 1},
      {"= 5", FillerKind::EqualTo, " 5", "= 5", 1},
      {"<3", FillerKind::LessThan, "3", "<3", 1},
      {">'AGE'+1", FillerKind::GreaterThan, "'AGE'+1", ">'AGE'+1", 1},
      {"!{X}", FillerKind::Not, "{X}", "!{X}", 1},
      {"{X};{NULL};=2", FillerKind::Variable, "X", "{X};{NULL};=2", 3},
      {"PP[A:1]", FillerKind::Literal, "PP[A:1]", "PP[A:1]", 1},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.text);
    RefHandle<CFiller> f = Filler(nullptr, c.text);
    EXPECT_EQ(c.kind, f->GetKind());
    EXPECT_EQ(c.stored, f->GetText());
    EXPECT_EQ(c.printed, f->ToString(false));
    // Both print forms agree on every row, even PP[A:1], since without Read that text is a plain
    // literal and not a nested predicate.
    EXPECT_EQ(c.printed, f->ToString(true));
    int chain = 0;
    for (const CFiller* a = f.get(); a != nullptr;
         a = a->GetAlternative().get())
      ++chain;
    EXPECT_EQ(c.chain, chain);
  }
}

// An empty or blank alternative is a fault wherever it stands, also after the last semicolon. In
// "a;{X" the first alternative is fine and the second throws, so the count at the end also covers
// chains that were partly built.
TEST_F(FillerTest, ReadingFaults) {
  const std::size_t alive = RefHandle<CFiller>::RegisteredCount();
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"", "The filler content is empty."},
      {"   ", "The filler content is empty."},
      {"a;", "The filler content is empty."},
      {";b", "The filler content is empty."},
      {"a; ;b", "The filler content is empty."},
      {"{X", "The variable filler is not enclosed in {} appropriately."},
      {"{", "The variable filler is not enclosed in {} appropriately."},
      {"a;{X", "The variable filler is not enclosed in {} appropriately."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ExpectThrowsWithMessage<CFiller::CMisconstructedFiller>(
        [&] { Filler(nullptr, c.text); }, c.message);
  }
  EXPECT_EQ(alive, RefHandle<CFiller>::RegisteredCount());
}

TEST_F(FillerTest, AlternativesRaiseInferenceCountsUpTheChain) {
  RefHandle<CPredicate> root = Read("PP[A:PP[B:1]]");
  CPredicate* nested = root->GetFiller("A")->GetSubPredicate().get();
  // Two splits raise the count by two, both in the owner and in the predicate that holds it. The
  // filler itself is dropped at once, yet the counts stay.
  Filler(nested, "x;y;z");
  EXPECT_EQ(2, nested->GetInferenceCount());
  EXPECT_EQ(2, root->GetInferenceCount());
  // A fault after the split keeps what the split raised.
  EXPECT_THROW(Filler(nested, "a;"), CFiller::CMisconstructedFiller);
  EXPECT_EQ(3, nested->GetInferenceCount());
  EXPECT_EQ(3, root->GetInferenceCount());
  // The quoted semicolon does not split the text, so the count remains 3.
  Filler(nested, "'q;r'");
  EXPECT_EQ(3, root->GetInferenceCount());
}

TEST_F(FillerTest, CurrentTimeIsLocalTimeInEnglish) {
  const std::time_t before = std::time(nullptr);
  RefHandle<CFiller> f = Filler(nullptr, "{currenttime}");
  const std::time_t after = std::time(nullptr);
  ASSERT_EQ(FillerKind::CurrentTime, f->GetKind());
  const std::string text = f->GetText();
  // The text has the form DATETIME|seconds|readable time. The prefix is nine characters long, so
  // the digits start at offset 9, the search for the second bar starts there too, and strtoul
  // stops at that bar.
  ASSERT_EQ(0u, text.find("DATETIME|"));
  const std::size_t bar = text.find('|', 9);
  ASSERT_NE(std::string::npos, bar);
  const std::time_t seconds =
      static_cast<std::time_t>(std::strtoul(text.c_str() + 9, nullptr, 10));
  // The clock readings taken before and after the filler was built must enclose its time; all
  // values are cut to 32 bits so that they compare at the same width.
  EXPECT_LE(static_cast<std::uint32_t>(before),
            static_cast<std::uint32_t>(seconds));
  EXPECT_GE(static_cast<std::uint32_t>(after),
            static_cast<std::uint32_t>(seconds));
  // asctime's layout is the one wanted, and it is defined in English.
  std::tm local{};
  localtime_r(&seconds, &local);
  char expected[32];
  asctime_r(&local, expected);
  // asctime_r ends its text with a line break after 24 characters, and taking exactly 24 leaves it
  // out.
  EXPECT_EQ(std::string(expected, 24), text.substr(bar + 1));
  EXPECT_EQ(text, f->ToString(false));
}

// The chain has 200001 fillers. Reading, printing, comparing or releasing it with one nested call
// per alternative could exhaust the stack, so all four have to work in loops.
TEST_F(FillerTest, LongAlternativeChainsCostNoStack) {
  const std::size_t alive = RefHandle<CFiller>::RegisteredCount();
  std::string text = "a";
  for (int i = 0; i < 200000; ++i) text += ";a";
  {
    // The inner block releases every handle before the registered fillers are counted again.
    RefHandle<CFiller> f = Filler(nullptr, text);
    RefHandle<CFiller> g = Filler(nullptr, text);
    EXPECT_EQ(text, f->ToString(false));
    EXPECT_TRUE(f->IsEqual(*g));
    // Dropping the first two characters removes one alternative, so the chains agree filler by
    // filler until the shorter one ends. Equality must notice the difference in length.
    RefHandle<CFiller> shorter = Filler(nullptr, text.substr(2));
    EXPECT_FALSE(f->IsEqual(*shorter));
  }
  EXPECT_EQ(alive, RefHandle<CFiller>::RegisteredCount());
}

// Equality is stricter than matching in some ways and looser in others: case, kind and the whole
// chain count, but the name of a variable does not.
TEST_F(FillerTest, Equality) {
  const struct {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"{X}", "{Y}", true},
      {"<5", "=5", false},
      {"<5", "<5", true},
      {"dog", "Dog", false},
      {"a;b", "a;b", true},
      {"a;b", "a;c", false},
      {"a;b", "a", false},
      {"{NULL}", "{NULL}", true},
      {"{NULL}", "{DEFINED}", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(c.equal, Filler(nullptr, c.a)->IsEqual(*Filler(nullptr, c.b)));
  }
  // A and D hold the same roles in a different order and are still equal. The same text read
  // without an owner's construction string is a literal, so it equals neither.
  RefHandle<CPredicate> p = Read("PP[A:PTRANS[B:1/C:2]/D:PTRANS[C:2/B:1]]");
  EXPECT_TRUE(p->GetFiller("A")->IsEqual(*p->GetFiller("D")));
  EXPECT_FALSE(p->GetFiller("A")->IsEqual(*Filler(nullptr, "PTRANS[B:1/C:2]")));
}

// A Predicate filler may hold no predicate at all. It prints as nothing and equals another such
// filler, but matching answers NO even between two of them, so IsEqual and Compare must not be
// swapped for each other here.
TEST_F(FillerTest, PredicateFillerWithoutPredicate) {
  RefHandle<CFiller> empty(new CFiller(static_cast<CPredicate*>(nullptr)));
  RefHandle<CFiller> other(new CFiller(static_cast<CPredicate*>(nullptr)));
  RefHandle<CPredicate> p = Read("PP[A:PP[B:1]/C:x]");
  RefHandle<CFiller> full = p->GetFiller("A");
  EXPECT_EQ(FillerKind::Predicate, empty->GetKind());
  EXPECT_EQ("", empty->ToString(true));
  EXPECT_TRUE(empty->IsEqual(*other));
  EXPECT_FALSE(empty->IsEqual(*full));
  EXPECT_FALSE(full->IsEqual(*empty));
  EXPECT_EQ(NO, empty->Compare("A", other));
  EXPECT_EQ(NO, empty->Compare("A", p->GetFiller("C")));
  EXPECT_EQ(NO, full->Compare("A", empty));
  EXPECT_EQ(NO, empty->EvaluateAgainst(Filler(nullptr, "=1")));
}

// Instance and pattern read as role A of construction strings, so that
// nested predicates are read as such.
MatchResult CompareTexts(const std::string& instance,
                         const std::string& pattern) {
  // Both owners are kept in named handles until Compare has returned, since it looks up roles and
  // binds variables in the instance's owner.
  RefHandle<CPredicate> owner = Read("PP[A:" + instance + "]");
  RefHandle<CPredicate> pattern_owner = Read("PP[A:" + pattern + "]");
  return owner->GetFiller("A")->Compare("A", pattern_owner->GetFiller("A"));
}

// The order of the two sides matters: PP[A:1/B:2] matches the pattern PP[A:1] with YES, while the
// reverse gives MAYBE because role B is not known.
struct CompareCase {
  const char* instance;
  const char* pattern;
  MatchResult expected;
};

// The rows for "=5" show the three answers: NO when 5 breaks the pattern's condition, YES for the
// same equality, and MAYBE for another condition that 5 meets, such as "<6". For "!5" only "=5"
// gives NO and only "!5" gives YES.
TEST_F(FillerTest, NumericComparisonGrid) {
  // Instance x = 5 in every row; the pattern's y is 4, 5 or 6.
  const CompareCase cases[] = {
      {"<5", "<4", YES},
      {"<5", "<5", YES},
      {"<5", "<6", MAYBE},
      {"<5", "=4", MAYBE},
      {"<5", "=5", MAYBE},
      {"<5", "=6", NO},
      {"<5", ">4", MAYBE},
      {"<5", ">5", NO},
      {"<5", ">6", NO},
      {"<5", "!4", MAYBE},
      {"<5", "!5", MAYBE},
      {"<5", "!6", MAYBE},
      {"=5", "<4", NO},
      {"=5", "<5", NO},
      {"=5", "<6", MAYBE},
      {"=5", "=4", NO},
      {"=5", "=5", YES},
      {"=5", "=6", NO},
      {"=5", ">4", MAYBE},
      {"=5", ">5", NO},
      {"=5", ">6", NO},
      {"=5", "!4", MAYBE},
      {"=5", "!5", NO},
      {"=5", "!6", MAYBE},
      {">5", "<4", NO},
      {">5", "<5", NO},
      {">5", "<6", MAYBE},
      {">5", "=4", YES},
      {">5", "=5", NO},
      {">5", "=6", MAYBE},
      {">5", ">4", NO},
      {">5", ">5", YES},
      {">5", ">6", MAYBE},
      {">5", "!4", MAYBE},
      {">5", "!5", MAYBE},
      {">5", "!6", MAYBE},
      {"!5", "<4", MAYBE},
      {"!5", "<5", MAYBE},
      {"!5", "<6", MAYBE},
      {"!5", "=4", MAYBE},
      {"!5", "=5", NO},
      {"!5", "=6", MAYBE},
      {"!5", ">4", MAYBE},
      {"!5", ">5", MAYBE},
      {"!5", ">6", MAYBE},
      {"!5", "!4", MAYBE},
      {"!5", "!5", YES},
      {"!5", "!6", MAYBE},
      // Formulas are scripts.
      {"<10", "<5", YES},
      {"<5", "<10", MAYBE},
      {"=2*3", "=6", YES},
      {"=0.1+0.2", "=0.3", NO},
  };
  // The last rows show that both sides are evaluated as numbers. "<10" against "<5" has the larger
  // bound, though as text "10" sorts before "5"; 2*3 equals 6; and 0.1+0.2 misses 0.3 because
  // doubles are compared without a tolerance.
  for (const CompareCase& c : cases) {
    SCOPED_TRACE(std::string(c.instance) + " vs " + c.pattern);
    EXPECT_EQ(c.expected, CompareTexts(c.instance, c.pattern));
  }
}

// Being null or defined is settled by the instance: {DEFINED} answers YES and {NULL} answers NO to
// every pattern listed, even {NULL}. A literal against a variable gives NO, and a variable against
// a literal YES.
TEST_F(FillerTest, ComparisonsOfOtherKinds) {
  const CompareCase cases[] = {
      {"CAT", "CAT", YES},
      {"CAT", "cat", NO},
      {"CAT", "!DOG", YES},
      {"!DOG", "CAT", MAYBE},
      {"DOG", "!DOG", NO},
      {"!DOG", "DOG", NO},
      {"{DEFINED}", "CAT", YES},
      {"{DEFINED}", "<5", YES},
      {"{DEFINED}", "{NULL}", YES},
      {"{NULL}", "CAT", NO},
      {"{NULL}", "{NULL}", NO},
      {"{NULL}", "{X}", NO},
      {"JOHN", "{X}", NO},
      {"{X}", "JOHN", YES},
      {"{X}", "{Y}", YES},
      {"{CURRENTTIME}", "{CURRENTTIME}", NO},
      {"CAT", "<5", NO},
      {"OR[VALUE1:CAT/VALUE2:DOG]", "DOG", YES},
      {"OR[VALUE1:CAT/VALUE2:DOG]", "BIRD", NO},
      {"AND[VALUE1:CAT/VALUE2:DOG]", "CAT", YES},
      {"OR[VALUE1:CAT/VALUE2:!DOG]", "DOG", NO},
      {"OR[VALUE1:CAT/VALUE2:!DOG]", "BIRD", YES},
      {"OR[VALUE1:CAT]", "CAT", NO},
      {"PP[VALUE1:CAT/VALUE2:DOG]", "DOG", NO},
      {"PP[A:1/B:2]", "PP[A:1]", YES},
      {"PP[A:1]", "PP[A:1/B:2]", MAYBE},
      {"PP[A:1]", "MTRANS[A:1]", NO},
      // A Predicate instance against a condition reads the owner's filler
      // under the role, which is the instance itself.
      {"NOT[VALUE:=5]", "=5", YES},
      {"NOT[VALUE:=5]", "=6", MAYBE},
      {"AND[VALUE1:=5/VALUE2:=6]", "=6", YES},
      {"OR[VALUE1:=5/VALUE2:=6]", "=6", NO},
      {"OR[VALUE1:=6/VALUE2:<9]", "<7", MAYBE},
      {"NOT[B:=5]", "=5", NO},
  };
  // Against a condition, an OR is only as sure as its less sure value, since either may be the
  // true one, and an AND as its surer one. In OR[VALUE1:=6/VALUE2:<9] against "<7" the values give
  // MAYBE and YES, so the result is MAYBE. VALUE1 and VALUE2 under PP do not form a junction.
  for (const CompareCase& c : cases) {
    SCOPED_TRACE(std::string(c.instance) + " vs " + c.pattern);
    EXPECT_EQ(c.expected, CompareTexts(c.instance, c.pattern));
  }
}

TEST_F(FillerTest, VariablesBindInTheInstanceOwnerAndItsAncestors) {
  RefHandle<CPredicate> root = Read("PP[A:PP[B:JOHN]]");
  CPredicate* nested = root->GetFiller("A")->GetSubPredicate().get();
  RefHandle<CFiller> john = nested->GetFiller("B");
  RefHandle<CFiller> pattern = Filler(nullptr, "{x}");
  // The answer is NO although the variable gets bound, so the result does not tell whether a
  // binding took place. The pattern's {x} is stored under the upper-case name X.
  EXPECT_EQ(NO, john->Compare("B", pattern));
  // The binding is recorded in the owner and again in the predicate around it, once in each.
  for (CPredicate* p : {nested, root.get()}) {
    ASSERT_EQ(1u, p->GetVariableMap().at("X").size());
    EXPECT_EQ(john, p->GetVariableMap().at("X")[0]);
  }
  // The other way round the instance variable takes the pattern.
  RefHandle<CPredicate> holder = Read("PP[C:{Y}]");
  RefHandle<CFiller> mary = Filler(nullptr, "MARY");
  EXPECT_EQ(YES, holder->GetFiller("C")->Compare("C", mary));
  EXPECT_EQ(mary, holder->GetVariableMap().at("Y")[0]);
}

TEST_F(FillerTest, ComparingNeverChangesThePattern) {
  RefHandle<CPredicate> pattern = Read("PP[A:<'B';MATCHED]");
  RefHandle<CPredicate> first = Read("PP[A:<'B'+2/B:3]");
  RefHandle<CPredicate> second = Read("PP[A:<2/B:1]");
  // <3+2 against <3, then <2 against <1: both hold only when the second
  // sees the pattern as written, not as the first prepared it.
  EXPECT_EQ(YES, first->IsA(pattern));
  // The quoted 'B' stands for role B of the instance being matched, 3 in the first and 1 in the
  // second. Had the pattern kept the 3, this would compare "<2" with "<3", which gives MAYBE
  // instead of YES.
  EXPECT_EQ(YES, second->IsA(pattern));
  EXPECT_EQ("PP[A:<'B';MATCHED]", pattern->ToString(false));
  // Preparing the pattern must not cut off its second alternative either.
  ASSERT_TRUE(pattern->GetFiller("A")->GetAlternative());
  // The instance side is prepared in place.
  EXPECT_EQ("PP[A:<3+2/B:3]", first->ToString(false));
}

// Without an owner there is nowhere to bind a variable, and a condition is not evaluated: "<5"
// against "<9" is NO here, where owned fillers would give MAYBE. Plain literals need no owner and
// still match.
TEST_F(FillerTest, OwnerlessFillersSkipBindingAndAnswerNo) {
  RefHandle<CFiller> lone = Filler(nullptr, "JOHN");
  EXPECT_FALSE(lone->GetOwner());
  EXPECT_FALSE(lone->GetRootPredicate());
  EXPECT_EQ(NO, lone->Compare("A", Filler(nullptr, "{X}")));
  EXPECT_EQ(NO, Filler(nullptr, "<5")->Compare("A", Filler(nullptr, "<9")));
  EXPECT_EQ(YES, lone->Compare("A", Filler(nullptr, "JOHN")));
}

TEST_F(FillerTest, ConditionAgainstPredicateReadsTheOwnersRole) {
  RefHandle<CPredicate> p = Read("PP[A:NOT[VALUE:=5]/B:NOT[VALUE:=9]]");
  RefHandle<CFiller> a = p->GetFiller("A");
  // Under role B the owner holds the other value; under no role, nothing.
  EXPECT_EQ(YES, a->Compare("A", Filler(nullptr, "=5")));
  // The role passed in chooses the value, not the filler the call is made on. Asking a under B
  // evaluates NOT[VALUE:=9] against "=5", and role C does not exist, so it gives NO.
  EXPECT_EQ(MAYBE, a->Compare("B", Filler(nullptr, "=5")));
  EXPECT_EQ(NO, a->Compare("C", Filler(nullptr, "=5")));
}

// Numbers outside the three results give an empty text rather than an error. The order from NO to
// YES is checked because results can be ranked by it.
TEST_F(FillerTest, MatchResultTexts) {
  EXPECT_EQ("NO", MatchResultToString(NO));
  EXPECT_EQ("MAYBE", MatchResultToString(MAYBE));
  EXPECT_EQ("YES", MatchResultToString(YES));
  EXPECT_EQ("", MatchResultToString(3));
  EXPECT_EQ("", MatchResultToString(-1));
  EXPECT_TRUE(NO < MAYBE && MAYBE < YES);
}

// The cast forces in a kind that printing does not know, which must throw instead of returning
// some text.
TEST_F(FillerTest, UnknownKindCannotBePrinted) {
  RefHandle<CFiller> f = Filler(nullptr, "x");
  f->SetKind(static_cast<FillerKind>(10));
  ExpectThrowsWithMessage<CFiller::CMisconstructedFiller>(
      [&] { f->ToString(false); }, "Unknown filler type.");
}

// The whole string has to be one of the four signs. Anything else means Literal, so "==" is not
// taken for "=" and an empty string is no error.
TEST_F(FillerTest, OperatorKinds) {
  EXPECT_EQ(FillerKind::EqualTo, FillerKindFromOperator("="));
  EXPECT_EQ(FillerKind::LessThan, FillerKindFromOperator("<"));
  EXPECT_EQ(FillerKind::GreaterThan, FillerKindFromOperator(">"));
  EXPECT_EQ(FillerKind::Not, FillerKindFromOperator("!"));
  EXPECT_EQ(FillerKind::Literal, FillerKindFromOperator("=="));
  EXPECT_EQ(FillerKind::Literal, FillerKindFromOperator(""));
}

}  // namespace
}  // namespace quenlix
