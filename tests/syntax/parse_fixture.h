// Small builders for parser tests: a rule set from rule-file text, a lattice
// from a word list (word_lattice.h), an engine whose one test case carries
// given settings, and a canonical dump of what a parser built.
#ifndef QUENLIX_TESTS_SYNTAX_PARSE_FIXTURE_H_
#define QUENLIX_TESTS_SYNTAX_PARSE_FIXTURE_H_

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/calculation_context.h"
#include "common/ref_handle.h"
#include "run/engine.h"
#include "scratch_dir.h"
#include "syntax/pos_list.h"
#include "syntax/pos_node.h"
#include "syntax/transform_rules.h"
#include "syntax/word_lattice.h"

namespace quenlix_test {

// A small grammar in which a prepositional phrase attaches to a noun phrase
// or to a verb phrase.
inline constexpr char kAttachmentRules[] =
    "NP: [PRON] -> NP\n"
    "NP: [DET] [NOUN] -> NP\n"
    "NPP: [NP] [PP] -> NP\n"
    "PP: [PREP] [NP] -> PP\n"
    "VP: [VERB] [NP] -> VP\n"
    "VPP: [VP] [PP] -> VP\n"
    "S: [NP] [VP] -> SENTENCE\n";

using quenlix::CalculationContext;
using quenlix::POSEntry;
using quenlix::POSList;
using quenlix::POSNode;
using quenlix::Quenlix;
using quenlix::RefHandle;
using quenlix::RuleSet;

// Loads `text` (lines ending in "\n") as a rule file written in the current
// directory, which should be a ScratchDir.
inline RefHandle<RuleSet> Rules(const std::string& text) {
  ScratchDir::Write("rules_flat.txt", text);
  RefHandle<RuleSet> rules(new RuleSet());
  quenlix::LoadTransformRules(*rules, "rules_flat.txt");
  return rules;
}

// Settings of a test case, as key and value.
using Settings = std::vector<std::pair<std::string, std::string>>;

// An engine whose current test case has the given settings.
class EngineWith {
 public:
  explicit EngineWith(const Settings& settings = {}) : engine_(new Quenlix()) {
    RefHandle<CalculationContext> context(new CalculationContext());
    for (const auto& s : settings) context->ApplySetting(s.first, s.second);
    engine_->SetTestCases({context});
  }

 private:
  RefHandle<Quenlix> engine_;
};

// The inner nodes of the lattice (the ones a parser built), each as
// "start-end construction-line render(2)", in lattice order.
inline std::vector<std::string> Built(POSList& lattice) {
  std::vector<std::string> out;
  RefHandle<POSNode> node;
  while (lattice.Next(node)) {
    if (node->IsLeaf()) continue;
    out.push_back(std::to_string(node->GetStartPosition()) + "-" +
                  std::to_string(node->GetEndPosition()) + " " +
                  node->GetConstructionLine() + " " + node->Render(2));
  }
  return out;
}

inline std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// The inner nodes of one part of speech, as their spellings.
inline std::vector<std::string> SpellingsOf(POSList& lattice,
                                            const std::string& pos) {
  std::vector<std::string> out;
  RefHandle<POSNode> node;
  const std::int32_t code = POSEntry(pos).code();
  while (lattice.Next(node)) {
    if (!node->IsLeaf() && node->GetPOSEntry().code() == code)
      out.push_back(node->GetSpelling());
  }
  return out;
}

}  // namespace quenlix_test

#endif  // QUENLIX_TESTS_SYNTAX_PARSE_FIXTURE_H_
