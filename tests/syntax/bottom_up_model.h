// The bottom-up parser as it was before its passes ended early: every
// element of a recursive rule makes all MAXRECURSIVITY passes while the
// last one found matches, whether or not it added a node, and every match
// is built and offered to the lattice again. The parser must
// add the same nodes in the same order; the tests compare the two on random
// grammars and the benchmark times them side by side. The model knows no
// memory budget, so it is compared on inputs that stay within it.
#ifndef QUENLIX_TESTS_SYNTAX_BOTTOM_UP_MODEL_H_
#define QUENLIX_TESTS_SYNTAX_BOTTOM_UP_MODEL_H_

#include <string>
#include <vector>

#include "common/text.h"
#include "syntax/parser.h"
#include "syntax/pos_list.h"
#include "syntax/transform_rules.h"

namespace quenlix_test {

class EveryPassBottomUpParser : public quenlix::BottomUpParser {
 public:
  using BottomUpParser::BottomUpParser;

  std::int32_t ApplyRule(
      quenlix::POSList& lattice, const quenlix::TransformRule& rule,
      std::int32_t element, std::int32_t position, std::int32_t start,
      const std::string& spelling,
      std::vector<quenlix::RefHandle<quenlix::POSNode>>* matched) override {
    using quenlix::POSNode;
    using quenlix::RefHandle;
    const std::size_t k = element == -1 ? 0 : static_cast<std::size_t>(element);
    std::vector<RefHandle<POSNode>> local;
    std::vector<RefHandle<POSNode>>& chain =
        matched != nullptr ? *matched : local;
    if (k >= rule.LeftSize()) return 0;
    std::int32_t first = position, last = position;
    if (position == -1) {
      first = lattice.minStart();
      last = lattice.maxEnd();
    }
    const POSNode& wanted = rule.LeftElement(k);
    const bool final_element = k + 1 == rule.LeftSize();
    std::int32_t pass_count = 0;
    for (std::int32_t pass = 0; pass < rule.GetMaxRecursivity(); ++pass) {
      pass_count = 0;
      for (std::int32_t p = first; p <= last; ++p) {
        const quenlix::POSList::NodeList candidates =
            lattice.TokensAt(p, wanted);
        const std::int32_t match_start = start != -1 ? start : p;
        for (const RefHandle<POSNode>& candidate : candidates) {
          if (final_element) {
            ++pass_count;
            std::string joined = spelling + " " + candidate->GetSpelling();
            quenlix::Trim(' ', joined);
            RefHandle<POSNode> built(
                new POSNode(rule.RightSide().GetPOSEntry(), joined, match_start,
                            candidate->GetEndPosition(),
                            candidate->GetBridgePosition(), ""));
            built->SetConstructionLine(rule.GetName());
            for (const RefHandle<POSNode>& child : chain)
              built->AddChild(child.get());
            built->AddChild(candidate.get());
            lattice.Add(std::move(built));
          } else if (candidate->GetBridgePosition() >
                     candidate->GetEndPosition()) {
            const std::size_t length = chain.size();
            chain.push_back(candidate);
            pass_count +=
                ApplyRule(lattice, rule, static_cast<std::int32_t>(k + 1),
                          candidate->GetBridgePosition(), match_start,
                          spelling + " " + candidate->GetSpelling(), &chain);
            chain.resize(length);
          }
        }
      }
      if (pass_count == 0 || !rule.IsRecursive()) break;
    }
    return pass_count;
  }
};

}  // namespace quenlix_test

#endif  // QUENLIX_TESTS_SYNTAX_BOTTOM_UP_MODEL_H_
