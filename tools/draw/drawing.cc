// DOT text of a token lattice and candidate trees.
#include "tools/draw/drawing.h"

#include <map>

#include "common/output.h"

namespace quenlix {
namespace {

// The part of speech, with the datum in parentheses when there is one.
std::string Category(const POSNode& node) {
  // Category N with datum 3 becomes "N(3)"; with empty data it stays "N".
  std::string category = node.GetPOSEntry().name();
  const std::string data = node.GetData();
  if (!data.empty()) category += "(" + data + ")";
  return category;
}

// Appends one tree to a string owned by the caller, which must outlive the writer. Nodes are
// visited parent first and children in order, and leaf names are collected on the way so that the
// caller can attach further edges to them.
class TreeWriter {
 public:
  TreeWriter(std::string& out, int tree) : out_(out), tree_(tree) {}

  // Writes the node and its subtree; returns the node's DOT name.
  std::string Write(const POSNode& node) {
    // The number is taken before the children are visited, so the root of tree 2 is t2n0 and its
    // first child t2n1. The tree number keeps names apart when the same node occurs in several
    // trees.
    const std::string name = FormatString("t%dn%d", tree_, count_++);
    std::string label = Category(node) + "\n" + node.GetSpelling();
    std::string attributes;
    if (node.IsLeaf()) {
      leaves_.push_back(name);
    } else {
      label += "\nrule: " + node.GetConstructionLine();
      attributes = ", style=\"rounded,filled\", fillcolor=\"#eef3fb\"";
    }
    out_ += "    " + name + " [label=\"" + DotText(label, "\\n") + "\"" +
            attributes + "];\n";
    for (int i = 0; i < node.GetChildCount(); ++i) {
      RefHandle<POSNode> child = node.GetChild(i);
      // The child's whole subtree is written before the edge to it. A root with two leaves gives
      // t1n0, t1n1, the edge to t1n1, t1n2, then the edge to t1n2; this keeps sibling edges in
      // child order, which ordering=out uses for the layout.
      const std::string child_name = Write(*child);
      out_ += "    " + name + " -> " + child_name + ";\n";
    }
    return name;
  }

  const std::vector<std::string>& leaves() const { return leaves_; }

 private:
  std::string& out_;
  int tree_;
  int count_ = 0;
  std::vector<std::string> leaves_;
};

}  // namespace

std::string DotText(const std::string& text, const std::string& line_end) {
  std::string escaped;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Dropping carriage returns makes a CRLF pair count as one line end.
    if (c == '\r') continue;
    if (c == '\n') {
      // Inserted without escaping, because its backslash has to reach DOT as part of a line-break
      // escape.
      escaped += line_end;
    } else if (c == '"' || c == '\\') {
      escaped += '\\';
      escaped += c;
    } else {
      escaped += c;
    }
  }
  return escaped;
}

// Builds the graph in one string: header, token cluster, then one cluster per tree. Tokens are
// gathered completely before any arrow is written, since a bridge needs the names of all tokens
// starting at its target.
std::string DrawParse(const std::string& title, const POSList& lattice,
                      const std::vector<CandidateTree>& trees) {
  std::string out =
      "digraph parse {\n"
      "  graph [fontname=\"Helvetica\", labelloc=t, ordering=out, label=\"" +
      DotText(title, "\\n") +
      "\"];\n"
      "  node [fontname=\"Helvetica\", fontsize=11, shape=box, "
      "style=rounded];\n"
      "  edge [arrowsize=0.6];\n"
      "  subgraph cluster_tokens {\n"
      "    label=\"Tokens\";\n";

  // Tokens by start position, for the arrows of bridge positions.
  std::map<std::int32_t, std::vector<std::string>> starting_at;
  // The raw pointers borrow nodes held by the lattice, so they are valid only while it keeps them.
  std::vector<std::pair<std::string, const POSNode*>> tokens;
  for (const auto& by_start : lattice.Tokens()) {
    for (const auto& by_code : by_start.second) {
      for (const RefHandle<POSNode>& node : by_code.second) {
        // The lattice also holds nodes built by the parser; only leaves belong in the token row.
        if (!node->IsLeaf()) continue;
        // The size before insertion serves as the number, giving k0, k1 and so on in lattice
        // order.
        const std::string name = FormatString("k%zu", tokens.size());
        tokens.emplace_back(name, node.get());
        starting_at[node->GetStartPosition()].push_back(name);
      }
    }
  }
  if (!tokens.empty()) {
    out += "    { rank=same;";
    for (const auto& token : tokens) out += " " + token.first + ";";
    out += " }\n";
  }
  for (const auto& token : tokens) {
    const POSNode& node = *token.second;
    const std::string label =
        Category(node) + "\n" + node.GetSpelling() + "\n" +
        FormatString("%d-%d", node.GetStartPosition(), node.GetEndPosition());
    out +=
        "    " + token.first + " [label=\"" + DotText(label, "\\n") + "\"];\n";
  }
  for (const auto& token : tokens) {
    const std::int32_t bridge = token.second->GetBridgePosition();
    // Zero means no bridge. Otherwise each token starting at that position gets an arrow: if k0
    // bridges to 4 and both k1 and k2 start there, k0 points to both.
    if (bridge == 0) continue;
    auto next = starting_at.find(bridge);
    if (next == starting_at.end()) continue;
    for (const std::string& follower : next->second) {
      out += "    " + token.first + " -> " + follower + ";\n";
    }
  }
  out += "  }\n";

  for (std::size_t t = 0; t < trees.size(); ++t) {
    const int number = static_cast<int>(t) + 1;
    out += FormatString("  subgraph cluster_tree%d {\n    label=\"Tree %d\";\n",
                        number, number);
    // A fresh writer per tree restarts node numbering and the leaf list.
    TreeWriter writer(out, number);
    const std::string root = writer.Write(*trees[t].root);
    if (!trees[t].predicates.empty()) {
      std::string text;
      for (const std::string& predicate : trees[t].predicates) {
        // The closing newline becomes "\l", which left-justifies the line before it, so the last
        // line of each predicate needs one too.
        text += predicate + "\n";
      }
      const std::string note = FormatString("t%dp", number);
      out += "    " + note +
             " [shape=note, style=filled, fillcolor=\"#fdf6d8\", "
             "fontname=\"Courier\", label=\"" +
             DotText(text, "\\l") + "\"];\n";
      // Invisible edges from every leaf push the note below the whole tree.
      for (const std::string& leaf : writer.leaves()) {
        out += "    " + leaf + " -> " + note + " [style=invis];\n";
      }
      std::string explained;
      // Stays empty when there are no explanations, in which case the second note is left out.
      for (std::size_t p = 0; p < trees[t].explanations.size(); ++p) {
        explained += FormatString("Roles of predicate %zu from:\n", p + 1) +
                     trees[t].explanations[p];
      }
      if (!explained.empty()) {
        const std::string beside = FormatString("t%de", number);
        out += "    " + beside +
               " [shape=note, style=filled, fillcolor=\"#e8f4ea\", "
               "fontname=\"Courier\", label=\"" +
               DotText(explained, "\\l") + "\"];\n" + "    { rank=same; " +
               note + "; " + beside + "; }\n" + "    " + note + " -> " +
               beside + " [style=dashed, arrowhead=none];\n";
      }
    }
    out += "  }\n";
    // Keeps the trees below the row of tokens.
    if (!tokens.empty()) {
      // Written after the cluster is closed, so the token is not drawn into the tree's box; the
      // root already belongs to it.
      out += "  " + tokens.front().first + " -> " + root + " [style=invis];\n";
    }
  }
  out += "}\n";
  return out;
}

}  // namespace quenlix
