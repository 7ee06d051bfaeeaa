/*
 * Tests the tree node itself: its labels and renderings, the key text and key hash that identify
 * it, updates from its children, marks and counts, parent links, handle counts and the sort order.
 * Children are held by counted handles, while the link to the parent does not count and is set by
 * PrepareTree or SetParent, not by AddChild. Much of the state is stored and refreshed by an
 * explicit call, so many tests look at a value before and after that call. Expected texts are
 * written out in full, which makes these tables a description of the formats.
 */
#include "syntax/pos_node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/output.h"

namespace quenlix {
namespace {

using Node = RefHandle<POSNode>;

// Takes an entry rather than a name so that tests can fix the numeric code with FromCode, which
// the expected key texts spell out.
Node Make(const POSEntry& pos, const std::string& spelling, int start = 0,
          int end = 0, int bridge = 0, const std::string& data = "") {
  return Node(new POSNode(pos, spelling, start, end, bridge, data));
}
Node Make(const char* pos, const std::string& spelling, int start = 0,
          int end = 0, int bridge = 0, const std::string& data = "") {
  return Make(POSEntry(pos), spelling, start, end, bridge, data);
}

// An inner node of part of speech `pos` over `children`, updated from them.
Node Inner(const char* pos, const std::vector<Node>& children) {
  Node node = Make(pos, "");
  for (const Node& child : children) node->AddChild(child.get());
  node->UpdateFromChildren();
  return node;
}

TEST(POSNodeTest, ConstructionState) {
  Node n = Make("NOUN", "dog", 4, 6, 8, "d");
  EXPECT_EQ("dog", n->GetSpelling());
  EXPECT_EQ(POSEntry("NOUN"), n->GetPOSEntry());
  EXPECT_EQ("d", n->GetData());
  EXPECT_EQ(4, n->GetStartPosition());
  EXPECT_EQ(6, n->GetEndPosition());
  EXPECT_EQ(8, n->GetBridgePosition());
  EXPECT_EQ("", n->GetConstructionLine());
  EXPECT_EQ("", n->GetCachedLabel());
  EXPECT_EQ(0, n->GetWordIndex());
  EXPECT_EQ(0, n->GetTotalNodesUnder());
  EXPECT_FALSE(n->IsProcessed());
  EXPECT_FALSE(n->GetCalculationFlag());
  EXPECT_TRUE(n->IsLeaf());
  EXPECT_FALSE(n->GetParent());
}

TEST(POSNodeTest, LabelTable) {
  const struct {
    Node node;
    const char* label;
  } cases[] = {
      {Make("NOUN", "dog"), "[NOUN & \"dog\"]"},
      {Make("NOUN", ""), "[NOUN]"},
      {Make("VERB", "run fast"), "[VERB & \"run fast\"]"},
      // An unknown code has the empty name.
      {Make(POSEntry::FromCode(1 << 30), ""), "[]"},
  };
  // The label shows the spelling in quotes, and an empty spelling drops the ampersand and the
  // quotes altogether.
  for (const auto& c : cases) EXPECT_EQ(c.label, c.node->GetLabel());
}

TEST(POSNodeTest, RenderTable) {
  Node dog = Make("NOUN", "dog");
  Node np = Inner("NP", {Make("DET", "the"), dog});
  Node s = Inner("S", {np, Make("VERB", "barks")});
  Node only = Inner("NP", {Make("NOUN", "dog")});
  // Mode 0 gives the stored spelling even when it differs from the join.
  Node stale = Inner("NP", {Make("NOUN", "cat")});
  // Set after the update, so the stored spelling and the child's spelling now differ; only mode 0
  // may show the stored one.
  stale->SetSpelling("stored");
  const struct {
    Node node;
    int mode;
    const char* text;
  } cases[] = {
      {dog, 0, "dog"},
      {dog, 1, "dog[NOUN] "},
      {dog, 2, "dog[NOUN] "},
      {dog, -1, "dog "},
      {only, 2, "{NP: dog[NOUN] } "},
      {np, 0, "the dog"},
      {np, 1, "the[DET] dog[NOUN] "},
      {np, -3, "the dog "},
      {s, 0, "the dog barks"},
      {s, 1, "the[DET] dog[NOUN] barks[VERB] "},
      {s, 2, "{S: {NP: the[DET] dog[NOUN] } barks[VERB] } "},
      {s, 5, "{S: {NP: the[DET] dog[NOUN] } barks[VERB] } "},
      {stale, 0, "stored"},
      {stale, 1, "cat[NOUN] "},
  };
  // Mode 0 gives the stored spelling without a trailing blank. Other modes walk the leaves and end
  // each with a blank: negative ones print the spelling alone, 1 adds the part of speech, and 2 or
  // more also put inner nodes in braces.
  for (const auto& c : cases) {
    EXPECT_EQ(c.text, c.node->Render(c.mode))
        << c.node->GetLabel() << " mode " << c.mode;
  }
}

TEST(POSNodeTest, KeyTable) {
  const POSEntry seven = POSEntry::FromCode(7);
  Node plain = Make(seven, "a", 4, 6);
  Node with_data = Make(seven, "b", 4, 6, 0, "x");
  Node parent = Make(POSEntry::FromCode(9), "", 4, 6);
  parent->AddChild(plain.get());
  parent->AddChild(with_data.get());
  Node grand = Make(POSEntry::FromCode(2), "", 0, 6, 0, "g");
  grand->AddChild(parent.get());
  const struct {
    Node node;
    const char* key;
  } cases[] = {
      {plain, "\\4.6.7\\"},
      {with_data, "\\4.6.7.x\\"},
      {parent, "\\4.6.9/\\4.6.7\\/\\4.6.7.x\\\\"},
      {grand, "\\0.6.2.g/\\4.6.9/\\4.6.7\\/\\4.6.7.x\\\\\\"},
      // Positions print as unsigned 32-bit numbers.
      {Make(seven, "", -1, 3), "\\4294967295.3.7\\"},
  };
  // A key is a backslash, then start.end.code, then a dot and the data if there is any, then a
  // slash and the child's key for each child, then a closing backslash. So a node 4-6 with code 7
  // and data x gives \4.6.7.x\, and a parent repeats that text inside its own key.
  for (const auto& c : cases) EXPECT_EQ(c.key, c.node->GetKey());
  // The spelling is not part of the key.
  EXPECT_EQ(Make(seven, "other", 4, 6)->GetKey(), plain->GetKey());
}

// Keys are kept between calls; any change below a keyed node must show.
TEST(POSNodeTest, KeyFollowsChangesAnywhereInTheSubtree) {
  Node leaf = Make(POSEntry::FromCode(7), "a", 4, 6);
  Node mid = Make(POSEntry::FromCode(8), "", 4, 6);
  mid->AddChild(leaf.get());
  Node top = Make(POSEntry::FromCode(9), "", 4, 6);
  top->AddChild(mid.get());
  // Reading the key here gives the nodes a chance to keep it, so the changes below test that a
  // kept key is renewed.
  EXPECT_EQ("\\4.6.9/\\4.6.8/\\4.6.7\\\\\\", top->GetKey());
  leaf->SetData("d");
  EXPECT_EQ("\\4.6.9/\\4.6.8/\\4.6.7.d\\\\\\", top->GetKey());
  // Changes two levels below the node whose key is read; the parents' own positions stay 4-6 until
  // they are updated.
  leaf->SetStartPosition(5);
  leaf->SetEndPosition(8);
  EXPECT_EQ("\\4.6.9/\\4.6.8/\\5.8.7.d\\\\\\", top->GetKey());
  mid->AddChild(Make(POSEntry::FromCode(1), "b", 9, 9).get());
  EXPECT_EQ("\\4.6.9/\\4.6.8/\\5.8.7.d\\/\\9.9.1\\\\\\", top->GetKey());
  // Mid takes its start from the leaf (5) and its end from the new last child (9), and top then
  // takes 5-9 from mid.
  top->UpdateFromChildren();
  EXPECT_EQ("\\5.9.9/\\5.9.8/\\5.8.7.d\\/\\9.9.1\\\\\\", top->GetKey());
}

// Key hashes and SameKey against keys: every pair of these trees is the
// same key for SameKey exactly when its keys are equal, with equal hashes
// then and different ones otherwise, also after a change deep inside one.
TEST(POSNodeTest, KeyHashesAndSameKeyAgreeWithKeys) {
  const POSEntry seven = POSEntry::FromCode(7);
  std::vector<Node> nodes = {
      Make(seven, "a", 4, 6),         Make(seven, "b", 4, 6),
      Make(seven, "a", 4, 6, 0, "x"), Make(seven, "a", 4, 7),
      Make("NP", "a", 4, 6),
  };
  // Fixed before the loops, because they append to the same vector; reading its size on each pass
  // would never end. Five leaves give 25 parents, one for each ordered pair, and 30 nodes in all.
  const std::size_t leaves = nodes.size();
  for (std::size_t i = 0; i < leaves; ++i) {
    for (std::size_t j = 0; j < leaves; ++j) {
      Node parent = Make(POSEntry::FromCode(9), "", 4, 6);
      parent->AddChild(nodes[i].get());
      parent->AddChild(nodes[j].get());
      nodes.push_back(parent);
    }
  }
  // A failed assertion leaves only this lambda, so the second check still runs after a failure in
  // the first.
  auto check = [&] {
    for (const Node& a : nodes) {
      for (const Node& b : nodes) {
        const bool equal = a->GetKey() == b->GetKey();
        // The first two leaves differ only in spelling and share a key, so parents built over
        // either of them must compare as equal too.
        ASSERT_EQ(equal, POSNode::SameKey(*a, *b))
            << a->GetKey() << " " << b->GetKey();
        ASSERT_EQ(equal, a->GetKeyHash() == b->GetKeyHash())
            << a->GetKey() << " " << b->GetKey();
      }
    }
  };
  check();
  // The first leaf now has the key of the third and no longer that of the second. Every parent
  // that holds it must follow, although none of them is touched directly.
  nodes[0]->SetData("x");
  check();
}

TEST(POSNodeTest, DeepTreesAreHashedComparedAndReleasedWithoutRecursion) {
  // The data goes on the deepest node, so two chains with different data can be told apart only by
  // going all the way down.
  auto chain = [](const char* data) {
    Node top = Make("A", "a", 0, 0, 0, data);
    // With 200000 levels, one call frame per level would be likely to exhaust the stack in
    // hashing, comparing or releasing.
    for (int i = 0; i < 200000; ++i) {
      Node parent = Make("A", "", 0, 0);
      parent->AddChild(top.get());
      top = parent;
    }
    return top;
  };
  Node one = chain(""), same = chain(""), other = chain("z");
  // A parent and its child with the same part of speech and positions must still hash differently,
  // as the parent's key contains the child's.
  EXPECT_NE(one->GetKeyHash(), one->GetChild(0)->GetKeyHash());
  EXPECT_EQ(one->GetKeyHash(), same->GetKeyHash());
  EXPECT_NE(one->GetKeyHash(), other->GetKeyHash());
  EXPECT_TRUE(POSNode::SameKey(*one, *same));
  EXPECT_FALSE(POSNode::SameKey(*one, *other));
  // Drops the last handles to the tops, so all three chains are released here, each from the top
  // down.
  one = same = other = Node();
}

TEST(POSNodeTest, UpdateFromChildrenSkipsEmptySpellings) {
  // The old spelling and the 99s must all be overwritten: start comes from the first child, end
  // and bridge from the last.
  Node np = Make("NP", "old", 99, 99, 99);
  np->AddChild(Make("DET", "the", 0, 2, 4).get());
  np->AddChild(Make("ADJ", "", 4, 4, 4).get());
  np->AddChild(Make("NOUN", "dog", 4, 6, 8).get());
  np->UpdateFromChildren();
  // The middle child has no spelling and must not leave a double blank.
  EXPECT_EQ("the dog", np->GetSpelling());
  EXPECT_EQ(0, np->GetStartPosition());
  EXPECT_EQ(6, np->GetEndPosition());
  EXPECT_EQ(8, np->GetBridgePosition());

  // A first child with an empty spelling adds no leading blank.
  Node lead = Make("NP", "");
  lead->AddChild(Make("DET", "").get());
  lead->AddChild(Make("NOUN", "cat").get());
  lead->UpdateFromChildren();
  EXPECT_EQ("cat", lead->GetSpelling());
}

TEST(POSNodeTest, UpdateFromChildrenUpdatesInnerChildrenFirst) {
  Node np = Make("NP", "", 0, 0, 0);
  np->AddChild(Make("DET", "a", 0, 0, 2).get());
  np->AddChild(Make("NOUN", "cat", 2, 4, 6).get());
  Node s = Make("S", "");
  s->AddChild(np.get());
  s->AddChild(Make("VERB", "sat", 6, 8, 0).get());
  // Called on the top node only. Had the children not been updated first, np would still have an
  // empty spelling and the result would be "sat".
  s->UpdateFromChildren();
  EXPECT_EQ("a cat", np->GetSpelling());
  EXPECT_EQ(4, np->GetEndPosition());
  EXPECT_EQ("a cat sat", s->GetSpelling());
  EXPECT_EQ(0, s->GetStartPosition());
  EXPECT_EQ(8, s->GetEndPosition());
  // The bridge is copied from the last child even when it is 0.
  EXPECT_EQ(0, s->GetBridgePosition());

  // A leaf keeps what it has.
  Node leaf = Make("NOUN", "x", 3, 5, 7);
  // With no children there is nothing to take values from, so the call must not blank the spelling
  // or positions.
  leaf->UpdateFromChildren();
  EXPECT_EQ("x", leaf->GetSpelling());
  EXPECT_EQ(3, leaf->GetStartPosition());
}

// root(a(b, c), d): four nodes below the root.
struct SmallTree {
  // The leaves must be declared before the inner nodes that use them, since members are
  // constructed in this order. Parent links are not set yet; tests that need them call
  // PrepareTree.
  Node b = Make("B", "b");
  Node c = Make("C", "c");
  Node a = Inner("A", {b, c});
  Node d = Make("D", "d");
  Node root = Inner("R", {a, d});
  std::vector<Node> All() const { return {root, a, b, c, d}; }
};

TEST(POSNodeTest, ClearProcessedWithAndWithoutSelf) {
  SmallTree t;
  for (const Node& n : t.All()) n->MarkProcessed();
  // False spares the node on which the call is made and clears everything below it.
  t.root->ClearProcessed(false);
  EXPECT_TRUE(t.root->IsProcessed());
  for (const Node& n : {t.a, t.b, t.c, t.d}) EXPECT_FALSE(n->IsProcessed());

  // Marks all nodes again, so that clearing a's subtree can be seen to leave the root and the
  // sibling d alone.
  for (const Node& n : t.All()) n->MarkProcessed();
  t.a->ClearProcessed(true);
  EXPECT_FALSE(t.a->IsProcessed());
  EXPECT_FALSE(t.b->IsProcessed());
  EXPECT_FALSE(t.c->IsProcessed());
  EXPECT_TRUE(t.root->IsProcessed());
  EXPECT_TRUE(t.d->IsProcessed());
}

TEST(POSNodeTest, CountNodesUnderStoresInEveryNode) {
  SmallTree t;
  EXPECT_EQ(0, t.root->GetTotalNodesUnder());  // nothing stored yet
  // This call works the number out afresh and stores nothing, while CountNodesUnder writes a
  // number into each node it visits.
  EXPECT_EQ(4, t.root->CountDescendants());
  EXPECT_EQ(0, t.root->GetTotalNodesUnder());  // still nothing stored
  t.root->CountNodesUnder();
  const std::pair<Node, int> cases[] = {
      {t.root, 4}, {t.a, 2}, {t.b, 0}, {t.c, 0}, {t.d, 0}};
  // A node does not count itself: a has b and c below it and gives 2, and leaves give 0.
  for (const auto& c : cases) {
    EXPECT_EQ(c.second, c.first->GetTotalNodesUnder()) << c.first->GetLabel();
    EXPECT_EQ(c.second, c.first->CountDescendants()) << c.first->GetLabel();
  }
}

TEST(POSNodeTest, InspectTable) {
  Node n = Make("NOUN", "dog", 4, 6, 8, "");
  n->SetWordIndex(3);
  Node empty = Make(POSEntry::FromCode(1 << 30), "", -1, 0, 0, "");
  // The heading contains the node's address, which differs from run to run, so the expected text
  // is built from the node. The casts turn the pointer into the unsigned long that %lu expects.
  const auto id = [](const Node& node) {
    return FormatString("Inspection of POSNode %lu:\n",
                        static_cast<unsigned long>(
                            reinterpret_cast<std::uintptr_t>(node.get())));
  };
  // Empty data and an empty construction line are shown as NULL, while numbers are printed even
  // when they are 0.
  const std::string dog_fields =
      "\tSpelling: dog\n"
      "\tPOSEntry: NOUN\n"
      "\tData: NULL\n"
      "\tConstruction line: NULL\n"
      "\tStart position: 4\n"
      "\tEnd position: 6\n"
      "\tBridge position: 8\n"
      "\tWord index: 3\n"
      "\tTotal nodes under: 0\n";
  const struct {
    Node node;
    int indent;
    std::string text;
  } cases[] = {
      {n, 0, id(n) + dog_fields},
      {n, -2, id(n) + dog_fields},
      {n, 2,
       id(n) + "\t\t\tSpelling: dog\n"
               "\t\t\tPOSEntry: NOUN\n"
               "\t\t\tData: NULL\n"
               "\t\t\tConstruction line: NULL\n"
               "\t\t\tStart position: 4\n"
               "\t\t\tEnd position: 6\n"
               "\t\t\tBridge position: 8\n"
               "\t\t\tWord index: 3\n"
               "\t\t\tTotal nodes under: 0\n"},
      {empty, 0,
       id(empty) + "\tSpelling: NULL\n"
                   "\tPOSEntry: NULL\n"
                   "\tData: NULL\n"
                   "\tConstruction line: NULL\n"
                   "\tStart position: -1\n"
                   "\tEnd position: 0\n"
                   "\tBridge position: 0\n"
                   "\tWord index: 0\n"
                   "\tTotal nodes under: 0\n"},
  };
  // Fields have one tab plus one for each level of indent, so indent 2 gives three, and a negative
  // indent acts like 0. The heading line is not indented. An entry whose code has no name prints
  // as NULL.
  for (const auto& c : cases) {
    EXPECT_EQ(c.text, c.node->Inspect(c.indent)) << c.indent;
  }
}

TEST(POSNodeTest, InspectShowsDataConstructionLineAndStoredCount) {
  SmallTree t;
  t.root->SetData("info");
  t.root->SetConstructionLine("S -> A D");
  // Taken before counting: the inspection shows the stored count, which is 0 here although four
  // nodes lie below.
  const std::string before = t.root->Inspect(0);
  EXPECT_NE(std::string::npos, before.find("\tData: info\n"));
  EXPECT_NE(std::string::npos, before.find("\tConstruction line: S -> A D\n"));
  EXPECT_NE(std::string::npos, before.find("\tTotal nodes under: 0\n"));
  t.root->CountNodesUnder();
  EXPECT_NE(std::string::npos,
            t.root->Inspect(0).find("\tTotal nodes under: 4\n"));
}

TEST(POSNodeTest, PrepareTreeSetsParentLinksAndClearsMarks) {
  SmallTree t;
  for (const Node& n : t.All()) {
    EXPECT_FALSE(n->GetParent()) << "AddChild must not set the parent";
    n->MarkProcessed();
  }
  Node outer = Make("X", "");
  t.root->SetParent(outer);
  // True keeps the parent the node already has, so outer survives. The call with false further
  // down removes it.
  t.root->PrepareTree(nullptr, true);
  EXPECT_EQ(outer, t.root->GetParent());
  EXPECT_EQ(t.root, t.a->GetParent());
  EXPECT_EQ(t.a, t.b->GetParent());
  EXPECT_EQ(t.a, t.c->GetParent());
  EXPECT_EQ(t.root, t.d->GetParent());
  for (const Node& n : t.All()) EXPECT_FALSE(n->IsProcessed());

  t.root->PrepareTree(nullptr, false);
  EXPECT_FALSE(t.root->GetParent());
  EXPECT_EQ(t.root, t.a->GetParent());

  // A subtree prepared on its own becomes a root.
  t.a->PrepareTree(nullptr, false);
  // The link up from a is gone, but the root still holds a as a child; only the upward direction
  // has changed.
  EXPECT_FALSE(t.a->GetParent());
  EXPECT_EQ(t.a, t.b->GetParent());
}

TEST(POSNodeTest, SetParentWithNullHandleMakesARoot) {
  SmallTree t;
  t.root->PrepareTree(nullptr, false);
  t.b->SetParent(Node());
  EXPECT_FALSE(t.b->GetParent());
}

TEST(POSNodeTest, GetChildTable) {
  SmallTree t;
  EXPECT_EQ(2, t.root->GetChildCount());
  const std::pair<int, Node> cases[] = {
      {-1, Node()}, {0, t.a}, {1, t.d}, {2, Node()}, {100, Node()}};
  // An index below 0 or past the last child gives an empty handle instead of an error, so callers
  // can loop until they get one.
  for (const auto& c : cases) {
    EXPECT_EQ(c.second, t.root->GetChild(c.first)) << c.first;
  }
  EXPECT_FALSE(t.b->GetChild(0));
}

TEST(POSNodeTest, HandlesShareOneCountPerNode) {
  Node leaf = Make("NOUN", "dog");
  EXPECT_EQ(1, leaf.use_count());
  Node np = Make("NP", "");
  np->AddChild(leaf.get());
  // AddChild receives a plain pointer, yet the handle it makes joins the existing count: one for
  // leaf, one held by np.
  EXPECT_EQ(2, leaf.use_count());
  np->PrepareTree(nullptr, false);
  {
    Node again = np->GetChild(0);
    Node parent = leaf->GetParent();
    // The three are leaf, the child handle in np, and again. On the other side np and parent make
    // two.
    EXPECT_EQ(3, leaf.use_count());
    EXPECT_EQ(2, np.use_count());
    EXPECT_EQ(np, parent);
  }
  EXPECT_EQ(2, leaf.use_count());
  // Back to 1 although leaf still links to np: a parent link adds nothing to the count, otherwise
  // parent and child would keep each other alive.
  EXPECT_EQ(1, np.use_count());
}

TEST(POSNodeTest, ChildOutlivingItsParentBecomesARoot) {
  Node leaf = Make("NOUN", "dog");
  // Compared as a difference, because nodes created elsewhere may be registered too; leaf is
  // already included.
  const std::size_t before = Node::RegisteredCount();
  {
    Node np = Make("NP", "");
    np->AddChild(leaf.get());
    np->PrepareTree(nullptr, false);
    EXPECT_TRUE(leaf->GetParent());
    EXPECT_EQ(before + 1, Node::RegisteredCount());
  }
  // The parent was released when its only handle left the block, even though its child lives on.
  EXPECT_EQ(before, Node::RegisteredCount());
  EXPECT_EQ(1, leaf.use_count());
  // The link has to be emptied when the parent goes, or this call and the navigation below would
  // follow a pointer to a released node.
  EXPECT_FALSE(leaf->GetParent());
  EXPECT_FALSE(leaf->Navigate(eParent, nullptr));
}

TEST(POSNodeTest, CacheLabelsFillsTheSubtree) {
  SmallTree t;
  t.a->CacheLabels();
  EXPECT_EQ("[A & \"b c\"]", t.a->GetCachedLabel());
  EXPECT_EQ("[B & \"b\"]", t.b->GetCachedLabel());
  EXPECT_EQ("[C & \"c\"]", t.c->GetCachedLabel());
  // Filling starts at the node called and goes down, so the parent and the sibling keep an empty
  // cached label.
  EXPECT_EQ("", t.root->GetCachedLabel());
  EXPECT_EQ("", t.d->GetCachedLabel());
}

TEST(POSNodeTest, TraceTreeWritesPreOrder) {
  SmallTree t;
  t.root->SetConstructionLine("rule 1");
  t.a->SetConstructionLine("rule 2");
  t.c->SetSpelling("100%d");  // printed verbatim, not as a format
  // The output file is a setting shared by the whole process, so it is saved here and put back
  // before the comparison.
  const std::string saved = OutputFile();
  SetOutputFile("");
  testing::internal::CaptureStdout();
  t.root->TraceTree();
  const std::string out = testing::internal::GetCapturedStdout();
  SetOutputFile(saved);
  // The first two labels still say "c" because inner nodes stored their spelling when they were
  // built and were not updated after the change. An empty construction line still leaves the colon
  // and blank.
  EXPECT_EQ(
      "[R & \"b c d\"]: rule 1\n"
      "[A & \"b c\"]: rule 2\n"
      "[B & \"b\"]: \n"
      "[C & \"100%d\"]: \n"
      "[D & \"d\"]: \n",
      out);
}

TEST(ByNodeOrderTest, Table) {
  // Spans: wide 0..6 (6), narrow 2..3 (1); "backwards" has end < start, so
  // its span is a huge unsigned number.
  const struct {
    int a_start, a_end, a_children, b_start, b_end, b_children, mode;
    bool a_first, b_first;
  } cases[] = {
      // Equal spans: fewer nodes below first, whatever the mode.
      {0, 3, 0, 5, 8, 2, 1, true, false},
      {0, 3, 2, 5, 8, 0, 2, false, true},
      {0, 3, 1, 5, 8, 1, 1, false, false},
      {0, 3, 0, 5, 8, 1, 0, true, false},
      // Different spans.
      {0, 6, 0, 2, 3, 0, 1, true, false},
      {0, 6, 0, 2, 3, 0, 2, false, true},
      {0, 6, 3, 2, 3, 0, 1, true, false},
      {0, 6, 0, 2, 3, 0, 0, false, false},
      // Unsigned spans: end - start = -1 is the longest of all.
      {5, 4, 0, 0, 6, 0, 1, true, false},
      {5, 4, 0, 0, 6, 0, 2, false, true},
  };
  for (const auto& c : cases) {
    // Positions are set directly and never updated from the children added below, so span and node
    // count can be chosen independently.
    Node a = Make("NOUN", "a", c.a_start, c.a_end);
    Node b = Make("NOUN", "b", c.b_start, c.b_end);
    for (int i = 0; i < c.a_children; ++i) a->AddChild(Make("X", "x").get());
    for (int i = 0; i < c.b_children; ++i) b->AddChild(Make("X", "x").get());
    // The order reads its mode from the nodes themselves, so both nodes have to carry the same
    // one.
    a->SetSortMode(c.mode);
    b->SetSortMode(c.mode);
    EXPECT_EQ(c.a_first, ByNodeOrder(a, b))
        << c.a_start << ".." << c.a_end << " mode " << c.mode;
    // Asking in both directions tells a tie from a decision: false both ways means equal rank.
    // Mode 0 gives this for different spans such as 6 and 1, while for 5..4 the span is
    // 4294967295, which beats 6 in mode 1.
    EXPECT_EQ(c.b_first, ByNodeOrder(b, a))
        << c.a_start << ".." << c.a_end << " mode " << c.mode;
  }
}

TEST(ByNodeOrderTest, SortsAList) {
  Node narrow = Make("N", "n", 2, 3);
  Node wide = Make("W", "w", 0, 6);
  Node middle_leaf = Make("M", "m", 1, 4);
  // Has the same span as the leaf above, 3, but one node below it, so the tie rule puts it second
  // in both modes.
  Node middle_inner = Make("I", "", 1, 4);
  middle_inner->AddChild(Make("X", "x").get());
  const std::vector<Node> input = {middle_inner, narrow, wide, middle_leaf};
  const struct {
    int mode;
    std::vector<Node> expected;
  } cases[] = {
      {1, {wide, middle_leaf, middle_inner, narrow}},
      {2, {narrow, middle_leaf, middle_inner, wide}},
  };
  for (const auto& c : cases) {
    // Copies the handles, not the nodes, so each case must set the mode on all of them again
    // before it sorts.
    std::vector<Node> list = input;
    for (const Node& n : list) n->SetSortMode(c.mode);
    std::sort(list.begin(), list.end(), ByNodeOrder);
    EXPECT_EQ(c.expected, list) << "mode " << c.mode;
  }
}

}  // namespace
}  // namespace quenlix
