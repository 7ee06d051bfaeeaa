// The bottom-up parser ends a rule's passes at the first that adds nothing
// and does not rebuild matches it built before; it must add what every pass
// up to MAXRECURSIVITY added, in the same order, on grammars and sentences
// drawn at random.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "syntax/bottom_up_model.h"
#include "syntax/parse_fixture.h"
#include "syntax/parser.h"

namespace quenlix {
namespace {

using quenlix_test::Built;
using quenlix_test::EngineWith;
using quenlix_test::EveryPassBottomUpParser;
using quenlix_test::ScratchDir;

struct Drawn {
  std::string rules;
  std::string words;
};

// A few rules over two word classes and three phrases, recursive ones
// among them, under one or two MAXRECURSIVITY lines; a sentence of a few
// words with one or two classes each, some of them phrases already.
Drawn Draw(std::mt19937& random, int max_recursivity, int max_words) {
  const char* const elements[] = {"A", "B", "X", "Y", "Z"};
  const char* const phrases[] = {"X", "Y", "Z"};
  const auto pick = [&random](int n) {
    return static_cast<int>(random() % static_cast<unsigned>(n));
  };
  Drawn d;
  const int rules = 2 + pick(6);
  for (int r = 0; r < rules; ++r) {
    if (r == 0 || pick(4) == 0) {
      d.rules +=
          "MAXRECURSIVITY: " + std::to_string(1 + pick(max_recursivity)) + "\n";
    }
    d.rules += "R" + std::to_string(r) + ":";
    const int left = 1 + pick(3);
    for (int e = 0; e < left; ++e) {
      d.rules += std::string(" [") + elements[pick(5)] + "]";
    }
    d.rules += std::string(" -> ") + phrases[pick(3)] + "\n";
  }
  const int words = 1 + pick(max_words);
  for (int w = 0; w < words; ++w) {
    d.words += std::string(w > 0 ? " " : "") + "w" + std::to_string(w) + "/" +
               elements[pick(3)];
    if (pick(3) == 0) d.words += std::string("|") + elements[pick(2)];
  }
  return d;
}

// The lattice of `words`, keeping duplicates or not.
RefHandle<POSList> LatticeOf(const std::string& words, bool reject) {
  RefHandle<POSList> made = quenlix_test::Lattice(words);
  if (reject) return made;
  RefHandle<POSList> keeping(new POSList(false));
  RefHandle<POSNode> node;
  while (made->Next(node)) keeping->Add(node);
  return keeping;
}

template <typename P>
std::vector<std::string> Parse(const Drawn& d, bool reject) {
  RefHandle<Parser> parser(new P(quenlix_test::Rules(d.rules)));
  RefHandle<POSList> lattice = LatticeOf(d.words, reject);
  parser->Parse(lattice);
  std::vector<std::string> built = Built(*lattice);
  built.push_back("count " + std::to_string(lattice->count()));
  return built;
}

TEST(BottomUpPassesTest, SameNodesInTheSameOrderAsEveryPass) {
  ScratchDir dir;
  EngineWith engine;
  std::mt19937 random(20270104);
  int grew = 0;
  for (int i = 0; i < 400; ++i) {
    const Drawn d = Draw(random, 8, 7);
    SCOPED_TRACE(d.rules + d.words);
    const std::vector<std::string> ours = Parse<BottomUpParser>(d, true);
    ASSERT_EQ(Parse<EveryPassBottomUpParser>(d, true), ours);
    if (ours.size() > 1) ++grew;
  }
  // Most draws build something, so the comparison is not of empty lists.
  EXPECT_GT(grew, 200);
}

TEST(BottomUpPassesTest, LatticeThatKeepsDuplicatesGetsEveryPassStill) {
  // Without refusals every pass that matches adds nodes again, so the
  // passes go on as before; few words and passes keep the copies in bounds.
  ScratchDir dir;
  EngineWith engine;
  std::mt19937 random(4);
  for (int i = 0; i < 200; ++i) {
    const Drawn d = Draw(random, 3, 4);
    SCOPED_TRACE(d.rules + d.words);
    ASSERT_EQ(Parse<EveryPassBottomUpParser>(d, false),
              Parse<BottomUpParser>(d, false));
  }
}

TEST(BottomUpPassesTest, RightRecursionGivesTheSameSpansAndCounts) {
  // Ten words under MAXRECURSIVITY 50: the 55 spans of the chain, and for
  // each rule the count of matches of its last pass, as with every pass.
  ScratchDir dir;
  EngineWith engine;
  const Drawn d = {"MAXRECURSIVITY: 50\nNP: [A] -> X\nNPR: [A] [X] -> X\n",
                   "a/A b/A c/A d/A e/A f/A g/A h/A i/A j/A"};
  const std::vector<std::string> ours = Parse<BottomUpParser>(d, true);
  EXPECT_EQ(Parse<EveryPassBottomUpParser>(d, true), ours);
  EXPECT_EQ("count 65", ours.back());
  RefHandle<RuleSet> rules = quenlix_test::Rules(d.rules);
  const auto counts = [&](Parser* made) {
    RefHandle<Parser> held(made);
    auto* parser = static_cast<BottomUpParser*>(made);
    RefHandle<POSList> lattice = LatticeOf(d.words, true);
    std::vector<std::int32_t> out;
    for (const RefHandle<TransformRule>& rule : rules->GetRules()) {
      out.push_back(
          parser->ApplyRule(*lattice, *rule, -1, -1, -1, "", nullptr));
    }
    return out;
  };
  // The last pass finds all 45 matches again, refused but counted.
  const std::vector<std::int32_t> expected = {10, 45};
  EXPECT_EQ(expected, counts(new EveryPassBottomUpParser(rules)));
  EXPECT_EQ(expected, counts(new BottomUpParser(rules)));
}

}  // namespace
}  // namespace quenlix
