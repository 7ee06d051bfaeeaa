/*
 * Compares the Graphviz text that DrawParse writes with exact expected strings. Tokens of the
 * lattice become k nodes joined along their bridges, each candidate tree becomes a cluster of t
 * nodes, and its predicates and explanations become notes below it. Since whole outputs are
 * compared, a change in node numbering, attribute order or spacing fails here even if the picture
 * stays the same.
 */
#include "tools/draw/drawing.h"

#include <gtest/gtest.h>

namespace quenlix {
namespace {

RefHandle<POSNode> Token(const char* pos, const char* spelling, int start,
                         int end, int bridge, const char* data = "") {
  return RefHandle<POSNode>(
      new POSNode(POSEntry(pos), spelling, start, end, bridge, data));
}

// Edges between tokens follow the bridge: THE has bridge 4, so it points to both tokens starting
// at 4, and both CAT tokens point to SLEPT at 8. SLEPT has bridge 0 and gets no edge.
TEST(DrawingTest, TokensTreesRulesAndPredicates) {
  POSList lattice(true);
  RefHandle<POSNode> the = lattice.Add(Token("DRAW_DET", "THE", 0, 2, 4));
  RefHandle<POSNode> cat = lattice.Add(Token("DRAW_NOUN", "CAT", 4, 6, 8));
  lattice.Add(Token("DRAW_VERB", "CAT", 4, 6, 8));
  lattice.Add(Token("DRAW_VERB", "SLEPT", 8, 12, 0, "PAST"));
  // Made with an empty spelling and zero positions; the drawn text THE CAT comes from the children
  // through UpdateFromChildren.
  RefHandle<POSNode> np(new POSNode(POSEntry("DRAW_NP"), "", 0, 0, 0, ""));
  np->AddChild(the.get());
  np->AddChild(cat.get());
  np->SetConstructionLine("NP \"a\"");
  np->UpdateFromChildren();
  // The phrase is in the lattice too, yet the token cluster holds just k0 to k3: a node built from
  // children is drawn only in its tree.
  lattice.Add(np);

  // The predicate holds a line break and quotes. The break must come out as \l, which aligns lines
  // to the left, and the quotes must be escaped, or the label would end early.
  const std::string dot =
      DrawParse("ID 1: The cat", lattice,
                {CandidateTree{np, {"PP[CLASS:CAT\n   /TYPE:\"PET\"]"}, {}}});
  EXPECT_EQ(
      "digraph parse {\n"
      "  graph [fontname=\"Helvetica\", labelloc=t, ordering=out, "
      "label=\"ID 1: The cat\"];\n"
      "  node [fontname=\"Helvetica\", fontsize=11, shape=box, "
      "style=rounded];\n"
      "  edge [arrowsize=0.6];\n"
      "  subgraph cluster_tokens {\n"
      "    label=\"Tokens\";\n"
      "    { rank=same; k0; k1; k2; k3; }\n"
      "    k0 [label=\"DRAW_DET\\nTHE\\n0-2\"];\n"
      "    k1 [label=\"DRAW_NOUN\\nCAT\\n4-6\"];\n"
      "    k2 [label=\"DRAW_VERB\\nCAT\\n4-6\"];\n"
      "    k3 [label=\"DRAW_VERB(PAST)\\nSLEPT\\n8-12\"];\n"
      "    k0 -> k1;\n"
      "    k0 -> k2;\n"
      "    k1 -> k3;\n"
      "    k2 -> k3;\n"
      "  }\n"
      "  subgraph cluster_tree1 {\n"
      "    label=\"Tree 1\";\n"
      "    t1n0 [label=\"DRAW_NP\\nTHE CAT\\nrule: NP \\\"a\\\"\", "
      "style=\"rounded,filled\", fillcolor=\"#eef3fb\"];\n"
      "    t1n1 [label=\"DRAW_DET\\nTHE\"];\n"
      "    t1n0 -> t1n1;\n"
      "    t1n2 [label=\"DRAW_NOUN\\nCAT\"];\n"
      "    t1n0 -> t1n2;\n"
      "    t1p [shape=note, style=filled, fillcolor=\"#fdf6d8\", "
      "fontname=\"Courier\", label=\"PP[CLASS:CAT\\l   "
      "/TYPE:\\\"PET\\\"]\\l\"];\n"
      "    t1n1 -> t1p [style=invis];\n"
      "    t1n2 -> t1p [style=invis];\n"
      "  }\n"
      "  k0 -> t1n0 [style=invis];\n"
      "}\n",
      dot);
}

// Where the roles came from stands beside the predicates, in a note of its
// own on the same rank.
TEST(DrawingTest, ExplanationsBesideThePredicates) {
  POSList lattice(true);
  // This one token is also the whole tree, so the tree has a single node and no rule line.
  RefHandle<POSNode> cat = lattice.Add(Token("DRAW_NOUN", "CAT", 0, 2, 0));
  // Explanations are matched to predicates by position and numbered from 1 in the note.
  const std::string dot =
      DrawParse("x", lattice,
                {CandidateTree{cat,
                               {"PP[CLASS:CAT]", "PP[CLASS:PET]"},
                               {"  CLASS: CAT.js:1 for NOUN \"CAT\"\n",
                                "  CLASS: CAT.js:2 for NOUN \"CAT\"\n"}}});
  const std::string beside =
      "    t1e [shape=note, style=filled, fillcolor=\"#e8f4ea\", "
      "fontname=\"Courier\", label=\"Roles of predicate 1 from:\\l  CLASS: "
      "CAT.js:1 for NOUN \\\"CAT\\\"\\lRoles of predicate 2 from:\\l  CLASS: "
      "CAT.js:2 for NOUN \\\"CAT\\\"\\l\"];\n"
      "    { rank=same; t1p; t1e; }\n"
      "    t1p -> t1e [style=dashed, arrowhead=none];\n";
  // Searches for the part that matters here instead of comparing the whole text, which the first
  // test already does.
  EXPECT_NE(std::string::npos, dot.find(beside)) << dot;
  // Without explanations there is no such note.
  EXPECT_EQ(std::string::npos,
            DrawParse("x", lattice, {CandidateTree{cat, {"PP[CLASS:CAT]"}, {}}})
                .find("t1e"));
}

// The token cluster is still written, but without a rank line, and there are no tree clusters or
// edges.
TEST(DrawingTest, EmptyLatticeAndNoTrees) {
  POSList lattice(true);
  EXPECT_EQ(
      "digraph parse {\n"
      "  graph [fontname=\"Helvetica\", labelloc=t, ordering=out, "
      "label=\"x\"];\n"
      "  node [fontname=\"Helvetica\", fontsize=11, shape=box, "
      "style=rounded];\n"
      "  edge [arrowsize=0.6];\n"
      "  subgraph cluster_tokens {\n"
      "    label=\"Tokens\";\n"
      "  }\n"
      "}\n",
      DrawParse("x", lattice, {}));
}

TEST(DrawingTest, DotTextEscapes) {
  const struct {
    const char* text;
    // Written in place of each line break. A CR LF pair counts as one break, and a text without a
    // final break gets none added: "one\r\ntwo\n" gives two marks, "plain" gives none.
    const char* line_end;
    const char* dot;
  } cases[] = {
      {"plain", "\\n", "plain"},
      {"a\"b\\c", "\\n", "a\\\"b\\\\c"},
      {"one\r\ntwo\n", "\\l", "one\\ltwo\\l"},
      {"", "\\n", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.dot, DotText(c.text, c.line_end)) << c.text;
  }
}

}  // namespace
}  // namespace quenlix
