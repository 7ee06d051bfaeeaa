/*
 * Builds small lattices from hand-placed nodes and checks how POSList orders, refuses, finds,
 * sorts and prints them. The constructor flag decides whether a node whose key is already present
 * is refused (true) or kept (false), and several tests depend on that choice. Searches take a
 * pattern node, of which the part of speech and spelling count and the positions do not.
 * Part-of-speech codes outlive a single test, so most tests use names of their own.
 */
#include "syntax/pos_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quenlix {
namespace {

RefHandle<POSNode> Node(const char* pos, const char* spelling, int start,
                        int end, const char* data = "") {
  return RefHandle<POSNode>(
      new POSNode(POSEntry(pos), spelling, start, end, 0, data));
}

// Runs to the end of the lattice, where Next returns false and the following call starts over;
// calling this twice on one list therefore gives the same labels.
std::vector<std::string> Walk(POSList& list) {
  std::vector<std::string> seen;
  RefHandle<POSNode> node;
  while (list.Next(node)) seen.push_back(node->GetLabel());
  return seen;
}

TEST(POSListTest, EmptyLattice) {
  POSList list(true);
  EXPECT_EQ(-1, list.minStart());
  EXPECT_EQ(-1, list.maxEnd());
  EXPECT_EQ(0, list.count());
  RefHandle<POSNode> node;
  EXPECT_FALSE(list.Next(node));
}

TEST(POSListTest, LatticeOrderAndRestart) {
  // Codes follow the order of first use, so naming both here gives A the lower code although a B
  // node is added first.
  POSEntry first("LATTICE_A"), second("LATTICE_B");
  // Duplicates must be kept: x and z differ only in spelling, which is not part of the key, so a
  // refusing list would count 3 nodes. The two tie in the order and stay as added.
  POSList list(false);
  list.Add(Node("LATTICE_B", "late", 4, 6));
  list.Add(Node("LATTICE_B", "x", 0, 2));
  list.Add(Node("LATTICE_A", "y", 0, 1));
  list.Add(Node("LATTICE_B", "z", 0, 2));
  const std::vector<std::string> order = {
      "[LATTICE_A & \"y\"]", "[LATTICE_B & \"x\"]", "[LATTICE_B & \"z\"]",
      "[LATTICE_B & \"late\"]"};
  EXPECT_EQ(order, Walk(list));
  EXPECT_EQ(order, Walk(list));  // a new pass after the end
  EXPECT_EQ(0, list.minStart());
  EXPECT_EQ(6, list.maxEnd());
  EXPECT_EQ(4, list.count());
}

TEST(POSListTest, DuplicateKeys) {
  POSList rejecting(true), keeping(false);
  for (POSList* list : {&rejecting, &keeping}) {
    EXPECT_TRUE(list->Add(Node("DUP", "a", 1, 2)));
    // Same positions, code and data: same key, whatever the spelling.
    bool added = static_cast<bool>(list->Add(Node("DUP", "b", 1, 2)));
    EXPECT_EQ(list == &keeping, added);
    EXPECT_TRUE(list->Add(Node("DUP", "a", 1, 2, "other data")));
  }
  EXPECT_EQ(2, rejecting.count());
  EXPECT_EQ(3, keeping.count());
  // Clearing must forget the keys along with the nodes, or the same node could not be added again
  // below.
  rejecting.Clear();
  EXPECT_EQ(0, rejecting.count());
  EXPECT_EQ(-1, rejecting.minStart());
  EXPECT_TRUE(rejecting.Add(Node("DUP", "a", 1, 2)));
}

// The lattice refuses by key text: data that holds the key's separators can
// make a leaf spell the same key as a node with a child, and then the
// second is refused too; a subtree changed after it was added is compared
// as it is now.
TEST(POSListTest, DuplicatesRefusedByKeyText) {
  RefHandle<POSNode> inner = Node("DUP", "", 1, 2, "a");
  inner->AddChild(Node("DUP", "", 3, 4).get());
  const std::string code = std::to_string(POSEntry("DUP").code());
  RefHandle<POSNode> leaf =
      Node("DUP", "", 1, 2, ("a/\\3.4." + code + "\\").c_str());
  ASSERT_EQ(inner->GetKey(), leaf->GetKey());
  EXPECT_EQ(inner->GetKeyHash(), leaf->GetKeyHash());

  POSList list(true);
  EXPECT_TRUE(list.Add(inner));
  EXPECT_FALSE(list.Add(leaf));
  RefHandle<POSNode> twin = Node("DUP", "", 1, 2, "a");
  twin->AddChild(Node("DUP", "", 3, 4).get());
  EXPECT_FALSE(list.Add(twin));
  // Only the end of the child differs, 5 instead of 4, which is enough for a different key.
  RefHandle<POSNode> other = Node("DUP", "", 1, 2, "a");
  other->AddChild(Node("DUP", "", 3, 5).get());
  EXPECT_NE(inner->GetKeyHash(), other->GetKeyHash());
  EXPECT_TRUE(list.Add(other));

  // A child changed after its parent was added changes the parent's key.
  inner->GetChild(0)->SetData("changed");
  RefHandle<POSNode> again = Node("DUP", "", 1, 2, "a");
  again->AddChild(Node("DUP", "", 3, 4).get());
  EXPECT_NE(inner->GetKeyHash(), again->GetKeyHash());
  EXPECT_TRUE(list.Add(again));
  // The three are inner, other and again; leaf and twin were refused while inner still had its
  // first key.
  EXPECT_EQ(3, list.count());
}

TEST(POSListTest, TokensAtAndInRange) {
  POSList list(true);
  list.Add(Node("RANGE_N", "dog", 0, 2));
  list.Add(Node("RANGE_N", "dogs", 0, 3, "pl"));
  list.Add(Node("RANGE_V", "dog", 0, 2));
  list.Add(Node("RANGE_N", "cat", 5, 7));
  RefHandle<POSNode> any_noun = Node("RANGE_N", "", 0, 0);
  // Spellings match without regard to case. The star needs something to stand for, so dogs matches
  // and dog does not.
  RefHandle<POSNode> dogs = Node("RANGE_N", "DOG*", 0, 0);
  EXPECT_EQ(2u, list.TokensAt(0, *any_noun).size());
  ASSERT_EQ(1u, list.TokensAt(0, *dogs).size());
  EXPECT_EQ("dogs", list.TokensAt(0, *dogs)[0]->GetSpelling());
  // Only the start of a node counts here: dogs ends at 3 but is not found there.
  EXPECT_TRUE(list.TokensAt(3, *any_noun).empty());
  EXPECT_TRUE(list.TokensAt(9, *any_noun).empty());

  POSList::NodeList in_order = list.TokensInRange(-1, -1, *any_noun, 0);
  ASSERT_EQ(3u, in_order.size());
  EXPECT_EQ("dog", in_order[0]->GetSpelling());
  EXPECT_EQ("cat", in_order[2]->GetSpelling());
  EXPECT_EQ(0, in_order[0]->GetSortMode());
  POSList::NodeList longest = list.TokensInRange(-1, -1, *any_noun, 1);
  EXPECT_EQ("dogs", longest[0]->GetSpelling());
  EXPECT_EQ(1, longest[2]->GetSortMode());
  // The bounds apply to start positions and include both ends, so cat, from 5 to 7, is in the
  // range 0 to 5. With dog and cat at length 2, dogs at length 3 comes last.
  POSList::NodeList shortest = list.TokensInRange(0, 5, *any_noun, 2);
  EXPECT_EQ("dogs", shortest[2]->GetSpelling());
  EXPECT_EQ(1u, list.TokensInRange(4, 9, *any_noun, 0).size());
}

// The range's sort counts each node's descendants once; the order is that of
// a stable sort by ByNodeOrder, for every sort mode, with ties of span and
// size kept in lattice order.
TEST(POSListTest, RangeSortAgreesWithByNodeOrder) {
  // Nodes 5 and 7 have the same shape and so the same key; a refusing list would lose the second
  // one and with it a tie to check.
  POSList list(false);
  const struct {
    int start, end, children;
  } nodes[] = {{0, 3, 0}, {0, 9, 2}, {0, 9, 0}, {2, 5, 1}, {2, 9, 3},
               {4, 9, 2}, {4, 7, 0}, {4, 9, 2}, {6, 9, 1}, {8, 9, 0}};
  int n = 0;
  for (const auto& shape : nodes) {
    RefHandle<POSNode> node =
        Node("ORDER", std::to_string(n++).c_str(), shape.start, shape.end);
    for (int c = 0; c < shape.children; ++c) {
      RefHandle<POSNode> child = Node("ORDER_KID", "", shape.start, shape.end);
      // The second child gets a child of its own, so that two children make three descendants and
      // a sort that counted only direct children could be told apart.
      if (c == 1)
        child->AddChild(Node("ORDER_KID", "", shape.start, shape.end));
      node->AddChild(child);
    }
    list.Add(node);
  }
  RefHandle<POSNode> pattern = Node("ORDER", "", 0, 0);
  for (int mode : {1, 2, 3}) {
    SCOPED_TRACE(mode);
    POSList::NodeList expected = list.TokensInRange(-1, -1, *pattern, 0);
    // ByNodeOrder takes no mode argument, so the mode has to be on the nodes before the sort
    // starts.
    for (const RefHandle<POSNode>& node : expected) node->SetSortMode(mode);
    std::stable_sort(expected.begin(), expected.end(), ByNodeOrder);
    std::vector<std::string> want, got;
    for (const RefHandle<POSNode>& node : expected) {
      want.push_back(node->GetSpelling());
    }
    for (const RefHandle<POSNode>& node :
         list.TokensInRange(-1, -1, *pattern, mode)) {
      got.push_back(node->GetSpelling());
    }
    EXPECT_EQ(want, got);
  }
  std::vector<std::string> longest;
  for (const RefHandle<POSNode>& node :
       list.TokensInRange(-1, -1, *pattern, 1)) {
    longest.push_back(node->GetSpelling());
  }
  // Longest span first, then fewer nodes below; ties in lattice order.
  EXPECT_EQ((std::vector<std::string>{"2", "1", "4", "5", "7", "0", "6", "3",
                                      "8", "9"}),
            longest);
}

TEST(POSListTest, PrintCountsRepeatsAndKeepsPercent) {
  POSList list(false);
  // Three equal nodes print as one line with a count, while the single node below gets no count.
  // The percent sign must come out as written, not act as a format.
  for (int i = 0; i < 3; ++i) list.Add(Node("PRINT", "100%d", 0, 4));
  RefHandle<POSNode> other = Node("PRINT", "x", 6, 6);
  other->SetBridgePosition(8);
  other->SetWordIndex(1);
  list.Add(other);
  testing::internal::CaptureStdout();
  list.Print();
  EXPECT_EQ(
      "[PRINT & \"100%d\"], from 0, to: 4, bridge: 0, index: 0, 3 times\n"
      "[PRINT & \"x\"], from 6, to: 6, bridge: 8, index: 1\n",
      testing::internal::GetCapturedStdout());
}

}  // namespace
}  // namespace quenlix
