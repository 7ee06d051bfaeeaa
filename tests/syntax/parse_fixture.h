// Small builders for parser tests: a rule set from rule-file text, a lattice
// from a word list, an engine whose one test case carries given settings,
// and a canonical dump of what a parser built.
#ifndef QUENLIX_TESTS_SYNTAX_PARSE_FIXTURE_H_
#define QUENLIX_TESTS_SYNTAX_PARSE_FIXTURE_H_

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/ref_handle.h"
#include "dictionary/pos_list.h"
#include "run/calculation_context.h"
#include "run/engine.h"
#include "scratch_dir.h"
#include "syntax/pos_node.h"
#include "syntax/transform_rules.h"

namespace quenlix_test {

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

// A lattice laid out as the tokenizer lays out a sentence: words separated
// by one blank, "." written straight after the word before it. Each word is
// "spelling/POS" or "spelling/POS1|POS2" (one token per part of speech,
// sharing positions). Every token's bridge is the next word's start; the
// last word's is 0.
inline RefHandle<POSList> Lattice(const std::string& words) {
  struct Word {
    std::string spelling;
    std::vector<std::string> pos;
    int start, end;
  };
  std::vector<Word> list;
  std::istringstream in(words);
  std::string item;
  int position = 0;
  while (in >> item) {
    Word w;
    std::size_t slash = item.rfind('/');
    w.spelling = item.substr(0, slash);
    std::string pos = item.substr(slash + 1);
    for (std::size_t bar; (bar = pos.find('|')) != std::string::npos;) {
      w.pos.push_back(pos.substr(0, bar));
      pos = pos.substr(bar + 1);
    }
    w.pos.push_back(pos);
    if (!list.empty() && w.spelling != ".") ++position;  // the blank
    w.start = position;
    w.end = position + static_cast<int>(w.spelling.size()) - 1;
    position = w.end + 1;
    list.push_back(w);
  }
  RefHandle<POSList> lattice(new POSList(true));
  for (std::size_t i = 0; i < list.size(); ++i) {
    const int bridge = i + 1 < list.size() ? list[i + 1].start : 0;
    for (const std::string& pos : list[i].pos) {
      RefHandle<POSNode> token(new POSNode(POSEntry(pos), list[i].spelling,
                                           list[i].start, list[i].end, bridge,
                                           ""));
      token->SetWordIndex(static_cast<int>(i));
      lattice->Add(token);
    }
  }
  return lattice;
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
