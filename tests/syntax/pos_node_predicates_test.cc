// Initializers and result predicates of nodes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "predicates/predicate.h"
#include "script/stack_based_context.h"
#include "syntax/node_calculator.h"
#include "syntax/pos_node.h"

namespace quenlix {
namespace {

using Node = RefHandle<POSNode>;
using Predicate = RefHandle<CPredicate>;

// The node is a NOUN with positions and bridge 0 and no data. These tests look only at predicates,
// tree shape and the spelling.
Node Leaf(const std::string& spelling) {
  return Node(new POSNode(POSEntry("NOUN"), spelling, 0, 0, 0, ""));
}
// UpdateFromChildren runs once, after the last AddChild, so that it sees the full list. Callers
// may pass temporaries, as Inner({Leaf("x"), Leaf("y")}) does, so the parent has to keep its
// children alive by itself.
Node Inner(const std::vector<Node>& children) {
  Node node(new POSNode(POSEntry("NP"), "", 0, 0, 0, ""));
  for (const Node& child : children) node->AddChild(child.get());
  node->UpdateFromChildren();
  return node;
}
Predicate Read(const std::string& text) {
  Predicate p(new CPredicate());
  p->SetPredicateString(text);
  return p;
}
std::vector<std::string> Texts(const std::vector<Predicate>& list) {
  std::vector<std::string> texts;
  for (const Predicate& p : list) texts.push_back(p->ToString(false));
  return texts;
}

// Three calls leave two entries: the second DOG is refused, and the list keeps the order in which
// the predicates first came.
TEST(POSNodePredicatesTest, AddInitializerKeepsDistinctSetPredicates) {
  Node node = Leaf("dog");
  node->AddInitializer("PP[CLASS:DOG]");
  node->AddInitializer("PP[CLASS:DOG]");
  node->AddInitializer("PP[CLASS:CAT]");
  EXPECT_EQ((std::vector<std::string>{"PP[CLASS:DOG]", "PP[CLASS:CAT]"}),
            Texts(node->GetInitializers()));
}

TEST(POSNodePredicatesTest, AddInitializerRefusesExactlyWhatIsEqualMatches) {
  const struct {
    const char* first;
    const char* second;
    // Decides three checks: what IsEqual answers, whether the hashes must agree, and whether the
    // second initializer is refused. Role order and the text inside braces make no difference,
    // while the predicate's head, the role names, other values and nested predicates do.
    bool equal;
  } cases[] = {
      {"PP[CLASS:DOG]", "PP[CLASS:DOG]", true},
      {"PP[A:1/B:2]", "PP[B:2/A:1]", true},
      {"PP[A:{X}]", "PP[A:{Y}]", true},
      {"PP[A:PP[B:C]]", "PP[A:PP[B:C]]", true},
      {"PP[CLASS:DOG]", "PTRANS[CLASS:DOG]", false},
      {"PP[CLASS:DOG]", "PP[CLASS:CAT]", false},
      {"PP[A:1]", "PP[A:1/B:2]", false},
      {"PP[A:PP[B:C]]", "PP[A:PP[B:D]]", false},
      {"PP[A:1]", "PP[B:1]", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " " + c.second);
    const Predicate a = Read(c.first), b = Read(c.second);
    ASSERT_EQ(c.equal, a->IsEqual(b));
    // The hash is compared in one direction only. Equal predicates must share it, or a lookup by
    // hash would miss a duplicate; unequal ones may collide.
    if (c.equal) {
      EXPECT_EQ(a->EqualityHash(), b->EqualityHash());
    }
    Node node = Leaf("x");
    node->AddInitializer(c.first);
    node->AddInitializer(c.second);
    EXPECT_EQ(c.equal ? 1u : 2u, node->GetInitializers().size());
  }
}

TEST(POSNodePredicatesTest, ManyInitializersAreCheckedAgainstAllBefore) {
  // 100,000 distinct initializers, each offered twice.
  Node node = Leaf("many");
  const int n = 100000;
  for (int i = 0; i < n; ++i) {
    node->AddInitializer("PP[N:" + std::to_string(i) + "]");
    // Offers a value that is already in the list: round 0 repeats 0, round 7 offers 3, which round
    // 3 added. So the list grows by exactly one per round, and entry i must read PP[N:i].
    node->AddInitializer("PP[N:" + std::to_string(i / 2) + "]");
  }
  ASSERT_EQ(static_cast<std::size_t>(n), node->GetInitializers().size());
  // Samples 11 entries, 0 to 99730, which is enough to show that order and position hold. The size
  // is asserted first because the loop indexes the list.
  for (int i = 0; i < n; i += 9973) {
    EXPECT_EQ("PP[N:" + std::to_string(i) + "]",
              node->GetInitializers()[i]->ToString(false));
  }
  // A new tree starts without initializers.
  Node root = Inner({node});
  root->PrepareTree(nullptr, false);
  EXPECT_TRUE(node->GetInitializers().empty());
  // PP[N:1] was in the list before the tree was prepared. If PrepareTree emptied the list but left
  // behind a record used to spot duplicates, this first call would be refused and the size would
  // be 0 instead of 1.
  node->AddInitializer("PP[N:1]");
  node->AddInitializer("PP[N:1]");
  EXPECT_EQ(1u, node->GetInitializers().size());
}

TEST(POSNodePredicatesTest,
     AddInitializerPassesOnTheReadingErrorAndAddsNothing) {
  // The text lacks its closing bracket. The exception has to reach the caller, and the list must
  // not hold a half-read entry afterwards.
  Node node = Leaf("dog");
  EXPECT_THROW(node->AddInitializer("PP[CLASS:DOG"), std::exception);
  EXPECT_TRUE(node->GetInitializers().empty());
}

// Tree: root over a (a leaf), b over b1 and b2, and c over the single leaf
// c1.
struct Tree {
  // Members are initialised in the order they are declared, so the leaves must stay above the
  // inner nodes built from them, and root must stay last.
  Node a = Leaf("a"), b1 = Leaf("b1"), b2 = Leaf("b2"), c1 = Leaf("c1");
  Node b = Inner({b1, b2});
  Node c = Inner({c1});
  Node root = Inner({a, b, c});
  Tree() { root->PrepareTree(nullptr, false); }
};

TEST(POSNodePredicatesTest, BranchesNeedResultsOnEveryNodeWithTwoChildren) {
  Tree t;
  // Root fails because of b, which has two children and no result. Once b has one, root passes,
  // although root itself has three children and still no result: the node asked is left out of its
  // own check.
  EXPECT_FALSE(t.root->HasPredicatesForBranches());
  EXPECT_TRUE(t.b->HasPredicatesForBranches());  // itself not checked
  EXPECT_TRUE(t.a->HasPredicatesForBranches());
  EXPECT_TRUE(t.c->HasPredicatesForBranches());  // one child is no branch
  t.b->AddResultPredicate(Read("PP[X:1]"), false);
  EXPECT_TRUE(t.root->HasPredicatesForBranches());
}

TEST(POSNodePredicatesTest, BranchesAreCheckedAtEveryDepth) {
  // The only branch below root sits two levels down, under a node with a single child, so a check
  // that looked only at direct children would wrongly pass here.
  Node deep = Inner({Leaf("x"), Leaf("y")});
  Node middle = Inner({deep});
  Node root = Inner({middle});
  root->PrepareTree(nullptr, false);
  EXPECT_FALSE(root->HasPredicatesForBranches());
  deep->AddResultPredicate(Read("PP[X:1]"), false);
  EXPECT_TRUE(root->HasPredicatesForBranches());
}

TEST(POSNodePredicatesTest, AddResultPredicateTable) {
  const struct {
    const char* name;
    bool propagate;
    bool branch_done;  // b has a result before the call
    const char* given_to;
    // Nodes b1 and b2 are not counted. That is why the b1 case expects four zeros: the row shows
    // only that nothing climbed to b or root.
    std::vector<int> sizes;  // results of root, b, c, c1 afterwards
  } cases[] = {
      {"leaf without propagation", false, false, "c1", {0, 0, 0, 1}},
      {"an only leaf gives its parent too", true, false, "c1", {0, 0, 1, 1}},
      {"a node with two children stops", true, false, "b1", {0, 0, 0, 0}},
      {"branch not done: refused at root", true, false, "root", {0, 0, 0, 0}},
      {"branch done: root takes it", true, true, "root", {1, 1, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Tree t;
    // Given without propagation, so that b's own result does not reach root and blur the count
    // taken after the call under test.
    if (c.branch_done) t.b->AddResultPredicate(Read("PP[B:1]"), false);
    Node target = std::string(c.given_to) == "c1"   ? t.c1
                  : std::string(c.given_to) == "b1" ? t.b1
                                                    : t.root;
    // With propagation from c1, c1 takes the predicate, c takes it as the parent of an only child,
    // and root, having three children, stops it: {0, 0, 1, 1}.
    target->AddResultPredicate(Read("PP[X:1]"), c.propagate);
    EXPECT_EQ(c.sizes,
              (std::vector<int>{
                  static_cast<int>(t.root->GetResultPredicates().size()),
                  static_cast<int>(t.b->GetResultPredicates().size()),
                  static_cast<int>(t.c->GetResultPredicates().size()),
                  static_cast<int>(t.c1->GetResultPredicates().size())}));
  }
}

TEST(POSNodePredicatesTest, AddResultPredicateIgnoresUnsetAndEqualOnes) {
  Node node = Leaf("dog");
  // A predicate object that was never filled and an empty handle are both ignored without an
  // error.
  node->AddResultPredicate(Predicate(new CPredicate()), false);
  node->AddResultPredicate(Predicate(), false);
  EXPECT_TRUE(node->GetResultPredicates().empty());
  node->AddResultPredicate(Read("PP[CLASS:DOG]"), false);
  node->AddResultPredicate(Read("PP[CLASS:DOG]"), true);
  node->AddResultPredicate(Read("PP[CLASS:CAT]"), false);
  EXPECT_EQ((std::vector<std::string>{"PP[CLASS:DOG]", "PP[CLASS:CAT]"}),
            Texts(node->GetResultPredicates()));
}

TEST(POSNodePredicatesTest, PrepareTreeEmptiesPredicatesAndSetsTheEnvironment) {
  Tree t;
  StackBasedContext environment;
  t.c1->AddInitializer("PP[X:1]");
  // Propagation puts the result on c as well as c1, so the loop below also proves that inner nodes
  // are emptied, not just leaves.
  t.c1->AddResultPredicate(Read("PP[X:1]"), true);
  t.b->AddInitializer("PP[Y:1]");
  t.root->PrepareTree(&environment, false);
  for (const Node& n : {t.root, t.a, t.b, t.b1, t.b2, t.c, t.c1}) {
    EXPECT_TRUE(n->GetInitializers().empty());
    EXPECT_TRUE(n->GetResultPredicates().empty());
    EXPECT_EQ(&environment, n->GetScriptEnvironment());
  }
}

// Answers every request with the node's spelling and the text, and marks
// the node's calculation state, so that the delegation can be seen.
class EchoCalculator : public NodeCalculator {
 public:
  std::vector<RefHandle<CPredicate>> CalculatePredicates(
      POSNode& node, const std::string& text) override {
    // IsProcessed reads this mark back, which shows that the calculator was handed the node itself
    // and not a copy.
    StateOf(node).processed = true;
    return {Read("PP[NODE:" + node.Render(0) + "/TEXT:" + text + "]")};
  }
};

// Installs a calculator for one test and gives back the one before.
class CalculatorScope {
 public:
  // The member initialiser reads the installed calculator before the body replaces it. The scope
  // does not own the calculator, so the calculator must outlive it, and nested scopes must end in
  // reverse order.
  explicit CalculatorScope(NodeCalculator* calculator)
      : saved_(InstalledNodeCalculator()) {
    SetNodeCalculator(calculator);
  }
  ~CalculatorScope() { SetNodeCalculator(saved_); }

 private:
  NodeCalculator* saved_;
};

TEST(POSNodePredicatesTest, CalculatePredicatesIsTheInstalledCalculatorsWork) {
  Node node = Leaf("dog");
  EchoCalculator echo;
  {
    CalculatorScope scope(&echo);
    EXPECT_EQ(std::vector<std::string>{"PP[NODE:dog/TEXT:x]"},
              Texts(node->CalculatePredicates("x")));
    EXPECT_TRUE(node->IsProcessed());
  }
  // With no calculator installed, the call throws std::logic_error. The scope puts the earlier
  // calculator back at the end, so later tests in the same binary still find it.
  CalculatorScope none(nullptr);
  EXPECT_THROW(node->CalculatePredicates(""), std::logic_error);
}

}  // namespace
}  // namespace quenlix
