// quenlix-draw on a small working directory: the Graphviz input byte for
// byte, the SVG it has dot make, and its failures.
#include <gtest/gtest.h>

#include <string>

#include "e2e/harness.h"

namespace quenlix_test {
namespace {

// Test case 7 names no target and is parsed up to SENTENCE, while 8 asks for NP. The text before
// the colon of a grammar line is the rule name that the graph shows on its nodes.
void WriteData(const Workdir& dir) {
  dir.Write("streams.txt", "the:x:DET\ncat:x:NOUN\nsleeps:x:VERB\n");
  dir.Write("SyntaxTransform.txt",
            "NP: [DET] [NOUN] -> NP\nS: [NP] [VERB] -> SENTENCE\n");
  dir.Write("TestCases/SimpleTestCases.txt",
            "{\nID = 7\nCONTENT = The cat sleeps\n}\n"
            "{\nID = 8\nCONTENT = the cat\nTARGETPOS = NP\n}\n");
  // Noun phrases mean something; the sentence rule has no script, and its
  // noun phrase is not calculated on its own, so sentences mean nothing.
  dir.Write("Conceptual Analysis/Permutation scripts/NP.js",
            "curPredicate.setPredicate("
            "'PTRANS[ACTOR:CAT/OBJECT:PP[CLASS:BALL]]');\n");
}

// The arguments are one string that is split as a shell would, so a caller must quote a name with
// spaces or an ID with quotation marks.
RunResult Draw(const Workdir& dir, const std::string& arguments) {
  return dir.RunProgram(QUENLIX_DRAW_BINARY, arguments);
}

// Nodes are numbered from the root down, left to right, but an edge is written after the whole
// subtree of its child: t1n0 -> t1n1 follows both children of t1n1. Only nodes made by a rule have
// a rule line and a fill. The invisible edge from k0 to the root influences the layout without
// being drawn.
const char kGraphOf7[] =
    "digraph parse {\n"
    "  graph [fontname=\"Helvetica\", labelloc=t, ordering=out, label=\"ID "
    "7: The cat sleeps\"];\n"
    "  node [fontname=\"Helvetica\", fontsize=11, shape=box, "
    "style=rounded];\n"
    "  edge [arrowsize=0.6];\n"
    "  subgraph cluster_tokens {\n"
    "    label=\"Tokens\";\n"
    "    { rank=same; k0; k1; k2; }\n"
    "    k0 [label=\"DET\\nTHE\\n0-2\"];\n"
    "    k1 [label=\"NOUN\\nCAT\\n4-6\"];\n"
    "    k2 [label=\"VERB\\nSLEEPS\\n8-13\"];\n"
    "    k0 -> k1;\n"
    "    k1 -> k2;\n"
    "  }\n"
    "  subgraph cluster_tree1 {\n"
    "    label=\"Tree 1\";\n"
    "    t1n0 [label=\"SENTENCE\\nTHE CAT SLEEPS\\nrule: S\", "
    "style=\"rounded,filled\", fillcolor=\"#eef3fb\"];\n"
    "    t1n1 [label=\"NP\\nTHE CAT\\nrule: NP\", style=\"rounded,filled\", "
    "fillcolor=\"#eef3fb\"];\n"
    "    t1n2 [label=\"DET\\nTHE\"];\n"
    "    t1n1 -> t1n2;\n"
    "    t1n3 [label=\"NOUN\\nCAT\"];\n"
    "    t1n1 -> t1n3;\n"
    "    t1n0 -> t1n1;\n"
    "    t1n4 [label=\"VERB\\nSLEEPS\"];\n"
    "    t1n0 -> t1n4;\n"
    "  }\n"
    "  k0 -> t1n0 [style=invis];\n"
    "}\n";

// Standard output must hold nothing but the graph, or it could not be passed on to dot. The second
// call loads the saved dictionary and must give the same bytes.
TEST(DrawTest, GraphOfATestCase) {
  Workdir dir;
  WriteData(dir);
  RunResult r = Draw(dir, "--dot 7");
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(kGraphOf7, r.out);
  // The first run builds the dictionary; its report stays off the graph.
  EXPECT_NE(std::string::npos, r.err.find("Building dictionary"));
  EXPECT_FALSE(dir.Exists("QuenlixOutput.txt"));
  EXPECT_EQ(kGraphOf7, Draw(dir, "--dot 7").out);
}

TEST(DrawTest, TheTargetPartOfSpeechPicksTheTreesAndTheirPredicates) {
  Workdir dir;
  WriteData(dir);
  // The predicate is broken at its slash, and the second part is indented by seven spaces, the
  // length of PTRANS and its bracket, so OBJECT stands under ACTOR. The invisible edges from both
  // leaves rank the note below the tree.
  EXPECT_EQ(
      "digraph parse {\n"
      "  graph [fontname=\"Helvetica\", labelloc=t, ordering=out, "
      "label=\"ID 8: the cat\"];\n"
      "  node [fontname=\"Helvetica\", fontsize=11, shape=box, "
      "style=rounded];\n"
      "  edge [arrowsize=0.6];\n"
      "  subgraph cluster_tokens {\n"
      "    label=\"Tokens\";\n"
      "    { rank=same; k0; k1; }\n"
      "    k0 [label=\"DET\\nTHE\\n0-2\"];\n"
      "    k1 [label=\"NOUN\\nCAT\\n4-6\"];\n"
      "    k0 -> k1;\n"
      "  }\n"
      "  subgraph cluster_tree1 {\n"
      "    label=\"Tree 1\";\n"
      "    t1n0 [label=\"NP\\nTHE CAT\\nrule: NP\", "
      "style=\"rounded,filled\", fillcolor=\"#eef3fb\"];\n"
      "    t1n1 [label=\"DET\\nTHE\"];\n"
      "    t1n0 -> t1n1;\n"
      "    t1n2 [label=\"NOUN\\nCAT\"];\n"
      "    t1n0 -> t1n2;\n"
      "    t1p [shape=note, style=filled, fillcolor=\"#fdf6d8\", "
      "fontname=\"Courier\", label=\"PTRANS[ACTOR:CAT\\l       "
      "OBJECT:PP[CLASS:BALL]]\\l\"];\n"
      "    t1n1 -> t1p [style=invis];\n"
      "    t1n2 -> t1p [style=invis];\n"
      "  }\n"
      "  k0 -> t1n0 [style=invis];\n"
      "}\n",
      Draw(dir, "--dot 8").out);
}

TEST(DrawTest, TheTreesCanBeLimited) {
  Workdir dir;
  WriteData(dir);
  const std::string graph = Draw(dir, "-n 0 --dot 7").out;
  // With a limit of 0 the tree cluster and the invisible edge to its root both go, which leaves
  // the text before the cluster and the closing brace.
  const std::string tokens_only =
      std::string(kGraphOf7).substr(
          0, std::string(kGraphOf7).find("  subgraph cluster_tree1")) +
      "}\n";
  EXPECT_EQ(tokens_only, graph);
  EXPECT_EQ(kGraphOf7, Draw(dir, "-n 1 --dot 7").out);
}

TEST(DrawTest, WritesTheSvgWithDot) {
  // The command gives a nonzero status when dot is not on the path. The other tests ask for the
  // graph text or fail earlier, so only this one depends on Graphviz.
  if (std::system("command -v dot > /dev/null") != 0) {
    GTEST_SKIP() << "Graphviz's dot is not installed";
  }
  Workdir dir;
  WriteData(dir);
  RunResult r = Draw(dir, "7");
  EXPECT_EQ(0, r.status) << r.err;
  // The file name comes from the ID when no -o is given. The count is three tokens plus the
  // SENTENCE and NP nodes; the leaves of the tree are not counted a second time. Test case 8
  // likewise gives 2 + 1 = 3.
  EXPECT_EQ("7.svg: 5 tokens and nodes, 1 tree\n", r.out);
  const std::string svg = dir.Read("7.svg");
  EXPECT_NE(std::string::npos, svg.find("<svg"));
  EXPECT_NE(std::string::npos, svg.find(">rule: S</text>"));
  EXPECT_NE(std::string::npos, svg.find(">SLEEPS</text>"));
  r = Draw(dir, "-o 'tree of 8.svg' 8");
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ("tree of 8.svg: 3 tokens and nodes, 1 tree\n", r.out);
  EXPECT_NE(std::string::npos, dir.Read("tree of 8.svg").find("<svg"));
}

// The same ID has to survive three kinds of quoting: as a shell argument, as a JavaScript string
// in the script's comparison, and as a dot label, where its double quotes are escaped.
TEST(DrawTest, AnIdWithQuotesIsAnyOtherText) {
  Workdir dir;
  WriteData(dir);
  dir.Write("TestCases/SimpleTestCases.txt",
            "{\nID = it's \"8\"\nCONTENT = the cat\nTARGETPOS = NP\n}\n");
  // Function scripts run in the run's context, which holds curSequence.
  dir.Write("Conceptual Analysis/Permutation scripts/NP.js",
            "curPredicate.setPredicate('Sequence.check()');\n");
  // The predicate text names a function, and the graph shows what that function returns. RIGHT
  // appears only if curSequence is the exact ID followed by :1; a changed quote would give WRONG.
  dir.Write(
      "Conceptual Analysis/Functions/Sequence.js",
      "function check() {\n"
      "  return curSequence === 'it\\'s \"8\":1' ? 'PP[SEQUENCE:RIGHT]'\n"
      "                                          : 'PP[SEQUENCE:WRONG]';\n"
      "}\n");
  RunResult r = Draw(dir, "--dot \"it's \\\"8\\\"\"");
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_NE(std::string::npos,
            r.out.find("label=\"ID it's \\\"8\\\": the cat\""))
      << r.out;
  EXPECT_NE(std::string::npos, r.out.find("label=\"PP[SEQUENCE:RIGHT]\\l\""))
      << r.out;
}

TEST(DrawTest, Failures) {
  Workdir dir;
  WriteData(dir);
  RunResult r = Draw(dir, "9");
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("", r.out);
  // The message is searched for anywhere in the error output, because this first run also writes
  // its build report there.
  EXPECT_NE(std::string::npos,
            r.err.find("quenlix-draw: no test case has the ID \"9\"\n"));
  // Wrong usage ends with status 2, apart from the 1 for an unknown ID. The cases are no ID, two
  // IDs, an unknown option, -o and -n without a value, and limits that are not a number or are
  // negative.
  for (const char* arguments :
       {"", "7 8", "--bogus 7", "7 -o", "-n x 7", "-n -1 7", "7 -n"}) {
    r = Draw(dir, arguments);
    EXPECT_EQ(2, r.status) << arguments;
    EXPECT_EQ(0u, r.err.find("usage: quenlix-draw")) << arguments;
  }
}

}  // namespace
}  // namespace quenlix_test
