/*
 * Checks how a POSNode is compared with a pattern and how Navigate moves from one node to another.
 * MatchTest compares leaves with patterns made by ParseNodeDescription; the same kind of pattern
 * then serves as the filter of Navigate. NavigateTest builds one tree of named nodes, so that a
 * table can state start and result by name. Upward and sideways moves rest on the parent links
 * that PrepareTree sets, while moves to children work as soon as AddChild has run, which the last
 * tests show.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "syntax/node_description.h"
#include "syntax/pos_node.h"

namespace quenlix {
namespace {

using Node = RefHandle<POSNode>;

Node Leaf(const char* pos, const char* spelling) {
  return Node(new POSNode(POSEntry(pos), spelling, 0, 0, 0, ""));
}

Node Pattern(const std::string& description) {
  return ParseNodeDescription(description);
}

// Both methods return 0 for a match and 1 for none, as a comparison would, so a result must not be
// read as a boolean. Match looks at part of speech and spelling, MatchSpelling at the spelling
// alone: "dog" as NOUN against [VERB & "dog"] gives 1 and 0. Case is ignored. A pattern without a
// spelling accepts any spelling, but a node without one fails a pattern that has one.
TEST(MatchTest, Table) {
  const struct {
    const char* pos;
    const char* spelling;
    const char* pattern;
    int match;
    int match_spelling;
  } cases[] = {
      {"NOUN", "dog", "[NOUN & \"dog\"]", 0, 0},
      {"NOUN", "dog", "[NOUN & \"DOG\"]", 0, 0},
      {"NOUN", "DoG", "[NOUN & \"dOg\"]", 0, 0},
      {"NOUN", "dog", "[NOUN]", 0, 0},
      {"NOUN", "", "[NOUN]", 0, 0},
      {"NOUN", "dog", "[VERB & \"dog\"]", 1, 0},
      {"NOUN", "dog", "[VERB]", 1, 0},
      {"NOUN", "dog", "[NOUN & \"cat\"]", 1, 1},
      {"NOUN", "dogs", "[NOUN & \"dog\"]", 1, 1},
      {"NOUN", "dog", "[NOUN & \"dogs\"]", 1, 1},
      {"NOUN", "", "[NOUN & \"dog\"]", 1, 1},
      // Wildcards: a star must stand for at least one character when it is
      // the first capture.
      {"NOUN", "dogs", "[NOUN & \"dog*\"]", 0, 0},
      {"NOUN", "Dogs", "[NOUN & \"DOG*\"]", 0, 0},
      {"NOUN", "dog", "[NOUN & \"dog*\"]", 1, 1},
      {"NOUN", "dog", "[NOUN & \"*\"]", 0, 0},
      {"NOUN", "", "[NOUN & \"*\"]", 1, 1},
      {"NOUN", "dog", "[NOUN & \"*g\"]", 0, 0},
      {"NOUN", "g", "[NOUN & \"*g\"]", 1, 1},
      {"VERB", "running", "[VERB & \"RUN*\"]", 0, 0},
      {"VERB", "running", "[NOUN & \"RUN*\"]", 1, 0},
  };
  for (const auto& c : cases) {
    Node node = Leaf(c.pos, c.spelling);
    Node pattern = Pattern(c.pattern);
    EXPECT_EQ(c.match, node->Match(*pattern))
        << c.pos << " " << c.spelling << " " << c.pattern;
    EXPECT_EQ(c.match_spelling, node->MatchSpelling(*pattern))
        << c.pos << " " << c.spelling << " " << c.pattern;
  }
}

// The fixture tree, prepared as a root:
//   s: S
//     np1: NP
//       det1: DET "the"
//       noun1: NOUN "dog"
//     vp: VP
//       verb: VERB "saw"
//       np2: NP
//         det2: DET "a"
//         np3: NP
//           adj: ADJ "black"
//           noun2: NOUN "cat"
//     punct: PUNCT "."
class NavigateTest : public testing::Test {
 protected:
  // Children come before their parents, because Inner looks them up by name. A name not yet stored
  // would make the map add a null handle, and AddChild would then get a null pointer.
  NavigateTest() {
    Leaf("det1", "DET", "the");
    Leaf("noun1", "NOUN", "dog");
    Inner("np1", "NP", {"det1", "noun1"});
    Leaf("verb", "VERB", "saw");
    Leaf("det2", "DET", "a");
    Leaf("adj", "ADJ", "black");
    Leaf("noun2", "NOUN", "cat");
    Inner("np3", "NP", {"adj", "noun2"});
    Inner("np2", "NP", {"det2", "np3"});
    Inner("vp", "VP", {"verb", "np2"});
    Leaf("punct", "PUNCT", ".");
    Inner("s", "S", {"np1", "vp", "punct"});
    // Inner nodes are created with an empty spelling, yet the table filters on "the dog" and
    // "black cat", so the words of the leaves have to be gathered before any lookup.
    nodes_["s"]->UpdateFromChildren();
    // Sets the parent links for the whole tree; with a null parent, s is the root, and every
    // parent or sibling direction from it gives nothing.
    nodes_["s"]->PrepareTree(nullptr, false);
  }

  // Inside the fixture this hides the free function Leaf, which returns a node instead of storing
  // it under a name.
  void Leaf(const char* name, const char* pos, const char* spelling) {
    nodes_[name] = Node(new POSNode(POSEntry(pos), spelling, 0, 0, 0, ""));
  }
  void Inner(const char* name, const char* pos,
             const std::vector<const char*>& children) {
    Node node(new POSNode(POSEntry(pos), "", 0, 0, 0, ""));
    for (const char* child : children) node->AddChild(nodes_[child].get());
    nodes_[name] = node;
  }

  // The fixture name of `node`, "none" for a null handle, "?" for a node
  // outside the fixture.
  std::string NameOf(const Node& node) const {
    if (!node) return "none";
    for (const auto& entry : nodes_) {
      if (entry.second == node) return entry.first;
    }
    return "?";
  }

  // Keeps a handle to each node for the whole test. Lookups with [] add a null entry for an
  // unknown name, so a misspelt name in a table row ends in a call through a null handle.
  std::map<std::string, Node> nodes_;
};

// Directions treat the filter in two ways. Those that mean one fixed node, such as eParent,
// ePreviousSibling or eFirstChild, test that node and give up: from punct, ePreviousSibling with
// [NP] finds vp and returns nothing, though np1 lies further left. Those that search, such as
// eSibling, eAncestre, eTopParent, eChild and eDescendant, go on to the next candidate: from
// noun2, eAncestre with [VP] passes np3 and np2 and reaches vp.
TEST_F(NavigateTest, Table) {
  // In an eDescendant search from s the order is punct, vp, np2, np3, noun2, adj, det2, verb, np1,
  // noun1, det1. So [NP] gives np2, which comes before the np3 below it, and [DET] gives det2, not
  // det1. The start node is not a candidate: noun1 with [NOUN] finds nothing.
  const struct {
    const char* from;
    // An integer type lets rows pass values that are no named direction, such as 18.
    std::uint32_t direction;
    const char* filter;  // a description, or "" for no filter
    const char* expected;
  } cases[] = {
      // eSibling: the parent's children from the last, skipping this node.
      {"np1", eSibling, "", "punct"},
      {"vp", eSibling, "", "punct"},
      {"punct", eSibling, "", "vp"},
      {"np1", eSibling, "[VP]", "vp"},
      {"punct", eSibling, "[NP]", "np1"},
      {"np1", eSibling, "[NP]", "none"},
      {"np1", eSibling, "[ADV]", "none"},
      {"s", eSibling, "", "none"},
      // eSiblingLeft and ePreviousSibling.
      {"vp", eSiblingLeft, "", "np1"},
      {"vp", eSiblingLeft, "[NP]", "np1"},
      {"vp", eSiblingLeft, "[VERB]", "none"},
      {"np1", eSiblingLeft, "", "none"},
      {"s", eSiblingLeft, "", "none"},
      {"punct", ePreviousSibling, "", "vp"},
      {"punct", ePreviousSibling, "[VP]", "vp"},
      {"punct", ePreviousSibling, "[NP]", "none"},
      {"det2", ePreviousSibling, "", "none"},
      {"s", ePreviousSibling, "", "none"},
      // eSiblingRight and eNextSibling.
      {"vp", eSiblingRight, "", "punct"},
      {"vp", eSiblingRight, "[PUNCT]", "punct"},
      {"vp", eSiblingRight, "[NP]", "none"},
      {"punct", eSiblingRight, "", "none"},
      {"s", eSiblingRight, "", "none"},
      {"det2", eNextSibling, "", "np3"},
      {"det2", eNextSibling, "[NP & \"black cat\"]", "np3"},
      {"det2", eNextSibling, "[NP & \"cat\"]", "none"},
      {"np3", eNextSibling, "", "none"},
      {"s", eNextSibling, "", "none"},
      // eFirstSibling and eLastSibling.
      {"vp", eFirstSibling, "", "np1"},
      {"punct", eFirstSibling, "[NP & \"the dog\"]", "np1"},
      {"vp", eFirstSibling, "[VP]", "none"},
      {"np1", eFirstSibling, "", "none"},
      {"s", eFirstSibling, "", "none"},
      {"np1", eLastSibling, "", "punct"},
      {"vp", eLastSibling, "[PUNCT]", "punct"},
      {"np1", eLastSibling, "[NP]", "none"},
      {"punct", eLastSibling, "", "none"},
      {"s", eLastSibling, "", "none"},
      // eAncestre: the nearest matching ancestor.
      {"noun2", eAncestre, "", "np3"},
      {"noun2", eAncestre, "[NP]", "np3"},
      {"noun2", eAncestre, "[VP]", "vp"},
      {"noun2", eAncestre, "[S]", "s"},
      {"noun2", eAncestre, "[NOUN]", "none"},
      {"s", eAncestre, "", "none"},
      // eParent.
      {"noun2", eParent, "", "np3"},
      {"noun2", eParent, "[NP]", "np3"},
      {"noun2", eParent, "[VP]", "none"},
      {"s", eParent, "", "none"},
      // eTopParent: the topmost matching ancestor.
      {"noun2", eTopParent, "", "s"},
      {"noun2", eTopParent, "[NP]", "np2"},
      {"noun2", eTopParent, "[VP]", "vp"},
      {"noun2", eTopParent, "[PUNCT]", "none"},
      {"np1", eTopParent, "", "s"},
      {"s", eTopParent, "", "none"},
      // eChild: the last matching child.
      {"s", eChild, "", "punct"},
      {"s", eChild, "[NP]", "np1"},
      {"s", eChild, "[VP]", "vp"},
      {"np2", eChild, "[NOUN]", "none"},
      {"np3", eChild, "[NOUN & \"C*\"]", "noun2"},
      {"noun2", eChild, "", "none"},
      // eFirstChild and eLastChild.
      {"s", eFirstChild, "", "np1"},
      {"s", eFirstChild, "[NP]", "np1"},
      {"s", eFirstChild, "[VP]", "none"},
      {"noun1", eFirstChild, "", "none"},
      {"s", eLastChild, "", "punct"},
      {"s", eLastChild, "[PUNCT]", "punct"},
      {"s", eLastChild, "[NP]", "none"},
      {"noun1", eLastChild, "", "none"},
      // eDescendant: right to left, each child before the nodes below it.
      {"s", eDescendant, "", "punct"},
      {"s", eDescendant, "[NP]", "np2"},
      {"s", eDescendant, "[NOUN]", "noun2"},
      {"s", eDescendant, "[DET]", "det2"},
      {"s", eDescendant, "[VERB]", "verb"},
      {"s", eDescendant, "[NOUN & \"dog\"]", "noun1"},
      {"vp", eDescendant, "[NP & \"black cat\"]", "np3"},
      {"s", eDescendant, "[ADV]", "none"},
      {"np1", eDescendant, "[ADJ]", "none"},
      {"noun1", eDescendant, "", "none"},
      {"noun1", eDescendant, "[NOUN]", "none"},
      // The word directions and unknown values never give a node.
      {"noun1", ePreviousWord, "", "none"},
      {"noun1", eNextWord, "", "none"},
      {"np1", eFirstWord, "[DET]", "none"},
      {"s", eLastWord, "[NOUN]", "none"},
      {"vp", 18, "", "none"},
      {"vp", 0xFFFFFFFFu, "", "none"},
  };
  for (const auto& c : cases) {
    // An empty description becomes a null handle, and Navigate takes the null pointer as no
    // filter. The local handle keeps the pattern alive during the call, which gets only a raw
    // pointer.
    Node filter = *c.filter == '\0' ? Node() : Pattern(c.filter);
    Node result = nodes_[c.from]->Navigate(c.direction, filter.get());
    EXPECT_EQ(c.expected, NameOf(result))
        << "from " << c.from << ", direction " << c.direction << ", filter "
        << c.filter;
  }
}

TEST_F(NavigateTest, ResultsShareTheNodesHandle) {
  Node result = nodes_["noun2"]->Navigate(eTopParent, nullptr);
  ASSERT_EQ(nodes_["s"], result);
  // Navigate hands out a counted handle to the existing node, not a copy.
  EXPECT_EQ(2, result.use_count());  // the fixture's and this one
  result.reset();
  // The count falls back to one although the children of s link up to it, so parent links are not
  // counted and cannot keep a tree alive.
  EXPECT_EQ(1, nodes_["s"].use_count());
}

TEST_F(NavigateTest, ParentDirectionsFollowPrepareTree) {
  // A node built over fixture nodes but not prepared leaves their parent
  // links alone; preparing it moves them.
  Node other(new POSNode(POSEntry("X"), "", 0, 0, 0, ""));
  // noun1 and punct stay listed under np1 and s as well; AddChild does not take a node away from
  // its earlier parent.
  other->AddChild(nodes_["noun1"].get());
  other->AddChild(nodes_["punct"].get());
  EXPECT_EQ("np1", NameOf(nodes_["noun1"]->Navigate(eParent, nullptr)));
  other->PrepareTree(nullptr, false);
  // Compared directly, because other is not in the fixture map and NameOf would give only "?".
  EXPECT_EQ(other, nodes_["noun1"]->Navigate(eParent, nullptr));
  // Siblings are looked up through the parent link, so they change with it: noun1 now has punct
  // beside it, where det1 was its only sibling under np1.
  EXPECT_EQ("punct", NameOf(nodes_["noun1"]->Navigate(eSibling, nullptr)));
  EXPECT_EQ(other, nodes_["punct"]->Navigate(eTopParent, nullptr));
}

// Shows which half of the link each call makes: AddChild alone lets the parent find the child, but
// the child finds no parent until PrepareTree has run.
TEST(NavigateUnpreparedTest, NoParentBeforePrepareTree) {
  Node child = Leaf("NOUN", "dog");
  Node parent(new POSNode(POSEntry("NP"), "", 0, 0, 0, ""));
  parent->AddChild(child.get());
  EXPECT_FALSE(child->Navigate(eParent, nullptr));
  EXPECT_FALSE(child->Navigate(eTopParent, nullptr));
  EXPECT_EQ(child, parent->Navigate(eChild, nullptr));
}

}  // namespace
}  // namespace quenlix
