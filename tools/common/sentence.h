// One test case evaluated for the tools: tokenized and parsed as the
// evaluation does it, with the candidate trees the analysis would take.
#ifndef QUENLIX_TOOLS_COMMON_SENTENCE_H_
#define QUENLIX_TOOLS_COMMON_SENTENCE_H_

#include <string>
#include <vector>

#include "common/ref_handle.h"
#include "run/engine.h"
#include "script/stack_based_context.h"
#include "syntax/pos_list.h"
#include "syntax/pos_node.h"
#include "syntax/transform_rules.h"

namespace quenlix {

// One candidate tree and the predicates of its root, each as the text the
// program prints (may be multi-line); none when the analysis gave none.
// With EXPLAIN, `explanations` holds for each predicate where its roles came
// from, as the program prints it; otherwise it is empty.
struct CandidateTree {
  RefHandle<POSNode> root;
  std::vector<std::string> predicates;
  std::vector<std::string> explanations;
};

struct ParsedSentence {
  RefHandle<POSList> lattice;        // tokens and every node built
  std::vector<CandidateTree> trees;  // in the order of the analysis
};

// The index among the engine's test cases of the first one whose ID is
// `id`; -1 when there is none.
int FindTestCase(const Quenlix& engine, const std::string& id);

// Parses the engine's current test case with `rules` and takes the nodes of
// its TARGETPOS, longest span first, at most MAXCONCEPTUALANALYSIS of them.
ParsedSentence ParseCurrentTestCase(Quenlix& engine, RefHandle<RuleSet> rules);

// Calculates the predicates of every tree's root as the analysis does for
// its numbered sequences (sequence number, curSequence and the syntactic
// context set first), without post-processing and without printing, and
// stores their multi-line texts with the trees, and their explanations when
// the test case sets EXPLAIN. Empties the script cache
// at the end, as the analysis does.
void CalculateTreePredicates(ParsedSentence& parsed,
                             StackBasedContext* run_context);

}  // namespace quenlix

#endif  // QUENLIX_TOOLS_COMMON_SENTENCE_H_
