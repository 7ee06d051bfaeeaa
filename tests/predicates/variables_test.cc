/*
 * Checks how variables are bound, looked up, collected and pruned across a tree of predicates. A
 * binding made with SetVariable or by an underscore role travels up to the ancestors, while
 * ImportVariables appends to one predicate only. GetVariable turns the stored list into a single
 * filler, and GetVariables gathers the lists of a whole tree and then prunes them. Most
 * expectations are written as text through Describe, and handles are compared where the identity
 * of a filler matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "predicates/predicate.h"
#include "predicates/predicate_fixture.h"

namespace quenlix {
namespace {

using quenlix_test::Filler;
using quenlix_test::Read;
using VariablesTest = quenlix_test::PredicateTest;

// name=value texts of a map, "X=[1,2] Y=[3]".
std::string Describe(const VariableMap& variables) {
  // Names appear in the order of the map, and the expected texts depend on that order. A name
  // without values prints as X=[].
  std::string out;
  for (const auto& [name, values] : variables) {
    if (!out.empty()) out += ' ';
    out += name + "=[";
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i > 0) out += ',';
      out += values[i]->ToString(false);
    }
    out += ']';
  }
  return out;
}

TEST_F(VariablesTest, BindingReachesEveryAncestor) {
  RefHandle<CPredicate> root = Read("PP[A:PP[B:PP[C:1]]]");
  CPredicate* middle = root->GetFiller("A")->GetSubPredicate().get();
  CPredicate* deep = middle->GetFiller("B")->GetSubPredicate().get();
  deep->SetVariable("X", "JOHN");
  // The ancestors must hold this very filler, not a copy with equal text, so the handles are
  // compared.
  const RefHandle<CFiller> bound = deep->GetVariableMap().at("X")[0];
  for (CPredicate* p : {middle, root.get()}) {
    ASSERT_EQ(1u, p->GetVariableMap().at("X").size());
    EXPECT_EQ(bound, p->GetVariableMap().at("X")[0]);
  }
  // Binding again replaces, here and above.
  deep->SetVariable("X", "MARY");
  EXPECT_EQ("X=[MARY]", Describe(root->GetVariableMap()));
  EXPECT_EQ("X=[MARY]", Describe(deep->GetVariableMap()));
  // Binding in the middle leaves the deeper predicate alone.
  middle->SetVariable("X", "ANN");
  EXPECT_EQ("X=[ANN]", Describe(root->GetVariableMap()));
  EXPECT_EQ("X=[MARY]", Describe(deep->GetVariableMap()));
  // An empty value is refused by the filler itself, with the same exception type that reading an
  // empty pair gives.
  EXPECT_THROW(root->SetVariable("Y", ""), CFiller::CMisconstructedFiller);
}

// Order matters here. The nested predicate is read first and sends X=2 and Y=3 up to the root;
// then the root's own _X:1 replaces X there and leaves the nested value at 2.
TEST_F(VariablesTest, ConstructionStringBindsWhileReading) {
  RefHandle<CPredicate> root = Read("PP[B:PP[C:1/_X:2/_Y:3]/_X:1]");
  CPredicate* nested = root->GetFiller("B")->GetSubPredicate().get();
  EXPECT_EQ("X=[2] Y=[3]", Describe(nested->GetVariableMap()));
  EXPECT_EQ("X=[1] Y=[3]", Describe(root->GetVariableMap()));
  // Collecting keeps the value nearest to the starting predicate, so the root's X=1 hides the
  // nested X=2.
  VariableMap collected;
  root->CollectVariables(collected);
  EXPECT_EQ("X=[1] Y=[3]", Describe(collected));
  // A "_" role's value loses its quotes; a nested predicate is bound whole.
  RefHandle<CPredicate> quoted = Read("PP[_Q:'a b'/_R:PP[Z:1]/A:1]");
  EXPECT_EQ("Q=[a b] R=[PP[Z:1]]", Describe(quoted->GetVariableMap()));
  EXPECT_EQ(FillerKind::Predicate,
            quoted->GetVariableMap().at("R")[0]->GetKind());
}

// A list with several values is folded from the left into nested ORs: 1, 2 and 3 give
// OR[OR[1,2],3]. With one value the filler comes back without an OR.
TEST_F(VariablesTest, SeveralValuesBecomeOr) {
  RefHandle<CPredicate> p = Read("PP[A:1]");
  p->ImportVariables({{"X", {Filler(p.get(), "1"), Filler(p.get(), "2")}}});
  // Asking twice shows that the OR is built for the answer and not stored; the list still holds
  // two separate values afterwards.
  for (int ask = 0; ask < 2; ++ask) {
    RefHandle<CFiller> value = p->GetVariable("X");
    ASSERT_TRUE(value);
    EXPECT_EQ(FillerKind::Predicate, value->GetKind());
    EXPECT_EQ("OR[VALUE1:1/VALUE2:2]", value->ToString(false));
  }
  EXPECT_EQ("X=[1,2]", Describe(p->GetVariableMap()));
  p->ImportVariables({{"X", {Filler(p.get(), "3")}}});
  EXPECT_EQ("OR[VALUE1:OR[VALUE1:1/VALUE2:2]/VALUE2:3]",
            p->GetVariable("X")->ToString(false));
  // Importing appends, duplicates included.
  p->ImportVariables({{"X", {p->GetVariableMap().at("X")[0]}}});
  EXPECT_EQ("X=[1,2,3,1]", Describe(p->GetVariableMap()));
}

TEST_F(VariablesTest, UnknownNamesAreRecordedEmpty) {
  RefHandle<CPredicate> p = Read("PP[A:1]");
  // The lookup returns an empty handle but also adds the name to the map, so asking for a variable
  // changes the predicate.
  EXPECT_FALSE(p->GetVariable("NOPE"));
  ASSERT_EQ(1u, p->GetVariableMap().count("NOPE"));
  EXPECT_TRUE(p->GetVariableMap().at("NOPE").empty());
}

TEST_F(VariablesTest, GetVariableGivesACopyOwnedByTheAsker) {
  RefHandle<CPredicate> root = Read("PP[A:PP[B:1]]");
  CPredicate* nested = root->GetFiller("A")->GetSubPredicate().get();
  nested->SetVariable("X", "JOHN;MARY");
  const RefHandle<CFiller> stored = nested->GetVariableMap().at("X")[0];
  // The root can answer because the binding made below it was passed up, although the stored
  // filler still belongs to the nested predicate.
  RefHandle<CFiller> value = root->GetVariable("X");
  EXPECT_NE(stored, value);
  EXPECT_EQ(root.get(), value->owner());
  EXPECT_EQ(nested, stored->owner());
  EXPECT_EQ("JOHN;MARY", value->ToString(false));
  // The copy shares what it holds; changing it leaves the stored value.
  value->SetText("ANN");
  EXPECT_EQ("JOHN;MARY", stored->ToString(false));
}

// A later value goes when it satisfies an earlier one: PP[A:1/B:2] is a PP[A:1] and is dropped
// after it. In the reverse order PP[A:1] lacks B, so both stay. The result therefore depends on
// the order of the list.
TEST_F(VariablesTest, PruneDropsLaterKindsOfEarlierValues) {
  const struct {
    const char* first;
    const char* second;
    const char* kept;
  } cases[] = {
      {"PP[A:1]", "PP[A:1/B:2]", "X=[PP[A:1]]"},
      {"PP[A:1/B:2]", "PP[A:1]", "X=[PP[A:1/B:2],PP[A:1]]"},
      {"PP[A:1]", "PP[A:2]", "X=[PP[A:1],PP[A:2]]"},
      // Only nested predicates are compared.
      {"1", "1", "X=[1,1]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kept);
    RefHandle<CPredicate> holder =
        Read(std::string("PP[V:") + c.first + "/W:" + c.second + "]");
    VariableMap variables = {
        {"X", {holder->GetFiller("V"), holder->GetFiller("W")}}};
    holder->PruneVariables(variables);
    EXPECT_EQ(c.kept, Describe(variables));
  }
  RefHandle<CPredicate> holder = Read("PP[V:PP[A:1]]");
  RefHandle<CFiller> kind = holder->GetFiller("V");
  // The second value has the same text as one dropped above, but it is made directly as a filler
  // and not read inside a predicate, so it stays. The third was read as a nested predicate and is
  // dropped.
  VariableMap three = {{"X",
                        {kind, Filler(nullptr, "PP[A:1/B:2]"),
                         Read("PP[Q:PP[A:1/C:3]]")->GetFiller("Q")}}};
  holder->PruneVariables(three);
  EXPECT_EQ("X=[PP[A:1],PP[A:1/B:2]]", Describe(three));
}

TEST_F(VariablesTest, GetVariablesCollectsNearestFirstThenPrunes) {
  RefHandle<CPredicate> root = Read("PP[A:PP[B:1]/C:PP[D:2]]");
  CPredicate* a = root->GetFiller("A")->GetSubPredicate().get();
  CPredicate* c = root->GetFiller("C")->GetSubPredicate().get();
  a->ImportVariables({{"P",
                       {Read("PP[Z:PP[K:1]]")->GetFiller("Z"),
                        Read("PP[Z:PP[K:1/L:2]]")->GetFiller("Z")}}});
  // Once P has been collected from a, the list held by c under that name is ignored as a whole, so
  // "lost" must not appear. Q is new and is taken.
  c->ImportVariables({{"P", {Filler(c, "lost")}}, {"Q", {Filler(c, "q")}}});
  // The output map is emptied first, so the stale name must be gone from the result.
  VariableMap variables = {{"STALE", {}}};
  root->GetVariables(variables);
  EXPECT_EQ("P=[PP[K:1]] Q=[q]", Describe(variables));
  // Collecting only reads: the predicates keep their lists.
  EXPECT_EQ(2u, a->GetVariableMap().at("P").size());
  // Clearing works downwards from the root and empties the nested predicates too.
  root->ClearVariables();
  EXPECT_TRUE(a->GetVariableMap().empty());
  EXPECT_TRUE(c->GetVariableMap().empty());
}

TEST_F(VariablesTest, CombineAsOrKeepsTheFillerObject) {
  RefHandle<CPredicate> p = Read("PP[A:PP[B:1/C:2]/D:x]");
  RefHandle<CFiller> a = p->GetFiller("A");
  // The second filler belongs to the same predicate. It is used in the combination without being
  // taken away from D, which still prints x.
  p->CombineAsOr(a, p->GetFiller("D"));
  EXPECT_EQ(a, p->GetFiller("A"));
  EXPECT_EQ("PP[A:OR[VALUE1:PP[B:1/C:2]/VALUE2:x]/D:x]", p->ToString(false));
  EXPECT_EQ(p.get(), a->GetSubPredicate()->parent());
}

}  // namespace
}  // namespace quenlix
