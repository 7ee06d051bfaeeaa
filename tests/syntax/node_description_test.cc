#include "syntax/node_description.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

namespace quenlix {
namespace {

using Node = RefHandle<POSNode>;

// The labels of `nodes`, run together: a canonical dump of a parse.
std::string Labels(const std::vector<Node>& nodes) {
  std::string text;
  for (const Node& n : nodes) text += n->GetLabel();
  return text;
}

// The message of the failure of parsing `description`, telling apart the
// heap-allocated exception thrown by pointer from one thrown by value.
std::string FailureOf(const std::string& description) {
  try {
    ParseNodeDescription(description);
  } catch (const std::exception& e) {
    return std::string("by value: ") + e.what();
  } catch (std::exception* e) {
    std::string message = e->what();
    delete e;
    return message;
  }
  return "no failure";
}

TEST(ParseNodeDescriptionTest, Table) {
  const struct {
    const char* description;
    const char* labels;
  } cases[] = {
      {"[NOUN]", "[NOUN]"},
      {"[NOUN | VERB]", "[NOUN][VERB]"},
      {"[A | B | C]", "[A][B][C]"},
      {"[NOUN & \"dog\"]", "[NOUN & \"dog\"]"},
      {"[NOUN & \"dog\"|\"cat\"]", "[NOUN & \"dog\"][NOUN & \"cat\"]"},
      {"[NOUN & \"dog\" | \"cat\"]", "[NOUN & \"dog\"][NOUN & \"cat\"]"},
      {"[NOUN | VERB & \"run\"]", "[NOUN & \"run\"][VERB & \"run\"]"},
      // Parts of speech in the outer loop, spellings in the inner one.
      {"[NOUN | VERB & \"a\"|\"b\"]",
       "[NOUN & \"a\"][NOUN & \"b\"][VERB & \"a\"][VERB & \"b\"]"},
      // Without a bar the text between two quoted spellings is one too.
      {"[NOUN & \"dog\" \"cat\"]",
       "[NOUN & \"dog\"][NOUN & \" \"][NOUN & \"cat\"]"},
      // Wildcard spellings and spellings with blanks are kept as written.
      {"[NOUN & \"dog*\"]", "[NOUN & \"dog*\"]"},
      {"[NOUN & \"*\"|\"New York\"]", "[NOUN & \"*\"][NOUN & \"New York\"]"},
      // Text after the closing bracket is not looked at.
      {"[NOUN] trailing text", "[NOUN]"},
      {"[NOUN & \"dog\"] [VERB]", "[NOUN & \"dog\"]"},
      // A spelling list without quoted spellings gives empty spellings.
      {"[NOUN & ]", "[NOUN]"},
      {"[NOUN & dog]", "[NOUN]"},
      // A trailing separator adds no name; an empty list makes no node.
      {"[NOUN | ]", "[NOUN]"},
      {"[]", ""},
  };
  for (const auto& c : cases) {
    std::vector<Node> out;
    Node first = ParseNodeDescription(c.description, &out);
    EXPECT_EQ(c.labels, Labels(out)) << c.description;
    if (out.empty()) {
      EXPECT_FALSE(first) << c.description;
    } else {
      EXPECT_EQ(out.front(), first) << c.description;
    }
  }
}

TEST(ParseNodeDescriptionTest, BadDescriptionsThrowFormattingErrorByPointer) {
  const char* bad[] = {"[NOUN",   "NOUN]",           "NOUN",  "",
                       " [NOUN]", "[NOUN & \"dog\"", "(NOUN)"};
  for (const char* d : bad) EXPECT_EQ("Formatting error", FailureOf(d)) << d;
}

TEST(ParseNodeDescriptionTest, PositionsAndDataGoToEveryNode) {
  std::vector<Node> out;
  ParseNodeDescription("[NOUN | VERB & \"a\"|\"b\"]", &out, 3, 5, 7, "info");
  ASSERT_EQ(4u, out.size());
  for (const Node& n : out) {
    EXPECT_EQ(3, n->GetStartPosition());
    EXPECT_EQ(5, n->GetEndPosition());
    EXPECT_EQ(7, n->GetBridgePosition());
    EXPECT_EQ("info", n->GetData());
    EXPECT_TRUE(n->IsLeaf());
    EXPECT_EQ(1, n.use_count());  // only the list holds it
  }
  EXPECT_EQ(POSEntry("NOUN"), out[0]->GetPOSEntry());
  EXPECT_EQ(POSEntry("VERB"), out[3]->GetPOSEntry());
}

TEST(ParseNodeDescriptionTest, ManyAlternativesAndElements) {
  std::string names;
  for (int i = 0; i < 100000; ++i)
    names += (i > 0 ? " | N" : "N") + std::to_string(i % 7);
  std::vector<RefHandle<POSNode>> nodes;
  ParseNodeDescription("[" + names + " & \"a\"|\"b\"]", &nodes);
  ASSERT_EQ(200000u, nodes.size());
  EXPECT_EQ("[N4 & \"b\"]", nodes.back()->GetLabel());
  std::string sequence;
  for (int i = 0; i < 300000; ++i) sequence += "[DET] ";
  std::vector<RefHandle<POSNode>> elements;
  ParseNodeSequence(sequence, elements);
  EXPECT_EQ(300000u, elements.size());
}

TEST(ParseNodeDescriptionTest, WithoutListReturnsFirstNodeOnly) {
  const std::size_t before = Node::RegisteredCount();
  Node first = ParseNodeDescription("[VERB | NOUN & \"run\"]", nullptr, 1, 3);
  ASSERT_TRUE(first);
  EXPECT_EQ("[VERB & \"run\"]", first->GetLabel());
  EXPECT_EQ(1, first.use_count());
  // The other alternative died with the local list.
  EXPECT_EQ(before + 1, Node::RegisteredCount());
  EXPECT_FALSE(ParseNodeDescription("[]"));
}

TEST(ParseNodeDescriptionTest, AppendsToAListThatHoldsNodes) {
  std::vector<Node> out;
  Node older = ParseNodeDescription("[DET]", &out);
  Node first = ParseNodeDescription("[NOUN | VERB]", &out);
  EXPECT_EQ("[DET][NOUN][VERB]", Labels(out));
  EXPECT_EQ(older, first);  // the list's first node, not this call's
}

TEST(ParseNodeDescriptionTest, LabelsParseBackToEqualPatterns) {
  const char* descriptions[] = {"[NOUN]", "[NOUN & \"dog\"]",
                                "[ADJ & \"big red\"]", "[X & \"a*\"]"};
  for (const char* d : descriptions) {
    Node node = ParseNodeDescription(d);
    Node again = ParseNodeDescription(node->GetLabel());
    EXPECT_EQ(d, again->GetLabel());
    EXPECT_EQ(node->GetPOSEntry(), again->GetPOSEntry());
    EXPECT_EQ(node->GetSpelling(), again->GetSpelling());
  }
}

TEST(ParseNodeSequenceTest, Table) {
  const struct {
    const char* text;
    const char* labels;
  } cases[] = {
      {"[DET] [ADJ] [NOUN]", "[DET][ADJ][NOUN]"},
      {"[DET][NOUN]", "[DET][NOUN]"},
      // Only the first alternative of each element.
      {"[NOUN | VERB]", "[NOUN]"},
      {"[DET & \"a\"|\"the\"] [VERB | NOUN & \"x\"]",
       "[DET & \"a\"][VERB & \"x\"]"},
      {"before [NOUN] between [VERB] after", "[NOUN][VERB]"},
      // An element without a part of speech adds nothing.
      {"[] [NOUN]", "[NOUN]"},
      {"no elements", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::vector<Node> out;
    ParseNodeSequence(c.text, out);
    EXPECT_EQ(c.labels, Labels(out)) << c.text;
    for (const Node& n : out) {
      EXPECT_EQ(0, n->GetStartPosition());
      EXPECT_EQ(0, n->GetEndPosition());
      EXPECT_EQ(0, n->GetBridgePosition());
      EXPECT_EQ("", n->GetData());
    }
  }
}

TEST(ParseNodeSequenceTest, AppendsAfterExistingNodes) {
  std::vector<Node> out;
  ParseNodeSequence("[DET]", out);
  ParseNodeSequence("[ADJ] [NOUN]", out);
  EXPECT_EQ("[DET][ADJ][NOUN]", Labels(out));
}

}  // namespace
}  // namespace quenlix
