// Pictures of the parse of one sentence, written as Graphviz input (DOT):
// the token lattice and the candidate trees, for `dot -Tsvg`.
#ifndef QUENLIX_TOOLS_DRAW_DRAWING_H_
#define QUENLIX_TOOLS_DRAW_DRAWING_H_

#include <string>
#include <vector>

#include "common/ref_handle.h"
#include "syntax/pos_list.h"
#include "syntax/pos_node.h"
#include "tools/common/sentence.h"

namespace quenlix {

// One graph, drawn top to bottom: `title` above; the tokens of `lattice`
// (its leaves) in lattice order in one row, each labelled with its part of
// speech (and datum), its spelling and its positions, with an arrow to each
// token that starts at its bridge position; below them the trees side by
// side in the order given, each node with its part of speech and spelling,
// each inner node also with the rule that built it, and the predicates
// under the tree, with where their roles came from beside them when the
// trees have explanations. The text is the same for the same input.
std::string DrawParse(const std::string& title, const POSList& lattice,
                      const std::vector<CandidateTree>& trees);

// `text` as a DOT string body: backslashes and double quotes escaped, each
// line ending in `line_end` ("\\n" centres, "\\l" left-justifies).
std::string DotText(const std::string& text, const std::string& line_end);

}  // namespace quenlix

#endif  // QUENLIX_TOOLS_DRAW_DRAWING_H_
