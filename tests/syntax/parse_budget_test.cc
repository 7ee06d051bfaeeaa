#include "syntax/parse_budget.h"

#include <gtest/gtest.h>

#include <regex>

#include "syntax/earley_parser.h"
#include "syntax/parse_fixture.h"
#include "syntax/parser.h"

namespace quenlix {
namespace {

using quenlix_test::EngineWith;
using quenlix_test::kAttachmentRules;
using quenlix_test::Lattice;
using quenlix_test::Rules;
using quenlix_test::ScratchDir;
using quenlix_test::Settings;
using quenlix_test::SpellingsOf;

constexpr std::uint64_t kMegabyte = 1024 * 1024;

// Restores the default budget when a test ends.
class ParseBudgetTest : public testing::Test {
 protected:
  void TearDown() override { SetParseMemoryBudget(0); }
  ScratchDir dir_;
};

RefHandle<Parser> MakeParser(bool earley, const RefHandle<RuleSet>& rules) {
  if (earley) return RefHandle<Parser>(new MultiDimEarleyParser(rules));
  return RefHandle<Parser>(new BottomUpParser(rules));
}

struct Outcome {
  RefHandle<POSList> lattice;
  std::string console;
};

Outcome Parse(bool earley, const RefHandle<RuleSet>& rules,
              const std::string& words, const Settings& settings) {
  EngineWith engine(settings);
  RefHandle<Parser> parser = MakeParser(earley, rules);
  Outcome out{Lattice(words), ""};
  testing::internal::CaptureStdout();
  parser->Parse(out.lattice);
  out.console = testing::internal::GetCapturedStdout();
  return out;
}

// What a terminal shows for `text`: a backspace moves back one column, a
// character overwrites the column it is written at.
std::vector<std::string> Screen(const std::string& text) {
  std::vector<std::string> lines(1);
  std::size_t column = 0;
  for (char c : text) {
    std::string& line = lines.back();
    if (c == '\n') {
      lines.emplace_back();
      column = 0;
    } else if (c == '\b') {
      if (column > 0) --column;
    } else {
      if (column < line.size()) {
        line[column] = c;
      } else {
        line += c;
      }
      ++column;
    }
  }
  for (std::string& line : lines) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
  }
  return lines;
}

// Any two neighbouring stretches join, again and again: the number of trees
// over n words grows as the Catalan numbers.
std::string TwentyFourWords() {
  std::string words;
  for (int i = 0; i < 24; ++i) words += "w" + std::to_string(i) + "/A ";
  return words;
}
std::string ManPhrases() {
  std::string words = "the/DET man/NOUN saw/VERB the/DET man/NOUN";
  for (int i = 0; i < 20; ++i) words += " with/PREP the/DET man/NOUN";
  return words;
}
const char kJoin[] = "MAXRECURSIVITY: 100\nJOIN: [A] [A] -> A\n";

std::size_t BuiltCount(POSList& lattice) {
  std::size_t count = 0;
  RefHandle<POSNode> node;
  while (lattice.Next(node)) count += !node->IsLeaf();
  return count;
}

const std::regex kBudgetLine(
    "The parse stopped at its memory budget of 8 MB with ([0-9]+) "
    "constituents built; it is incomplete\\.");

TEST_F(ParseBudgetTest, DefaultIsAShareOfTheMachineWithinBounds) {
  const std::uint64_t budget = DefaultParseMemoryBudget();
  EXPECT_GE(budget, 1024 * kMegabyte);
  EXPECT_LE(budget, 8 * 1024 * kMegabyte);
  EXPECT_EQ(budget, ParseMemoryBudget());
  SetParseMemoryBudget(5 * kMegabyte);
  EXPECT_EQ(5 * kMegabyte, ParseMemoryBudget());
  SetParseMemoryBudget(0);
  EXPECT_EQ(budget, ParseMemoryBudget());
}

// A parse that would take all memory ends at the budget with one line, on a
// line of its own even while the trace line is shown, and keeps what it
// built.
TEST_F(ParseBudgetTest, RunawayParsesEndAtTheBudget) {
  struct Case {
    const char* what;
    bool earley;
    std::string rules, words;
  };
  const Case cases[] = {
      {"Earley: left recursion without a complete parse", true,
       "NP: [DET] [NOUN] -> NP\nLOOP: [NP] -> NP\n"
       "S: [NP] [VERB] [NP] -> SENTENCE\n",
       "the/DET cat/NOUN ./P"},
      {"Earley: an ambiguity doubling with every phrase", true,
       "NP: [DET] [NOUN] -> NP\nPP: [PREP] [NP] -> PP\nNPP: [NP] [PP] -> NP\n"
       "VPP: [VP] [PP] -> VP\nVP: [VERB] [NP] -> VP\n"
       "S: [NP] [VP] -> SENTENCE\n",
       ManPhrases()},
      {"Earley: joins", true, kJoin, TwentyFourWords()},
      {"bottom-up: joins", false, kJoin, TwentyFourWords()},
  };
  for (const Case& c : cases) {
    for (const char* trace : {"FALSE", "TRUE"}) {
      SetParseMemoryBudget(8 * kMegabyte);
      RefHandle<RuleSet> rules = Rules(c.rules);
      Outcome out = Parse(
          c.earley, rules, c.words,
          {{"MAXSYNTAXPERMUTATIONS", "-1"}, {"SYNTACTICANALYSISTRACE", trace}});
      const std::vector<std::string> screen = Screen(out.console);
      ASSERT_GE(screen.size(), 2u) << c.what;
      EXPECT_EQ("", screen.back()) << c.what;
      std::smatch m;
      const std::string& line = screen[screen.size() - 2];
      ASSERT_TRUE(std::regex_match(line, m, kBudgetLine)) << c.what << line;
      const std::size_t built = BuiltCount(*out.lattice);
      EXPECT_GT(built, 1000u) << c.what;
      // Bottom-up adds each node as it builds it; the Earley parser builds
      // the same constituent along several paths and adds it once.
      if (c.earley) {
        EXPECT_GE(std::stoull(m[1]), built) << c.what;
      } else {
        EXPECT_EQ(std::stoull(m[1]), built) << c.what;
      }
      if (std::string(trace) == "FALSE") {
        EXPECT_EQ(line + "\n", out.console) << c.what;
      }
    }
  }
}

// The bottom-up parser counts the nodes it kept, and stops at the first one
// that reaches the budget.
TEST_F(ParseBudgetTest, BottomUpStopsAtTheNodeThatReachesTheBudget) {
  SetParseMemoryBudget(8 * kMegabyte);
  Outcome out = Parse(false, Rules(kJoin), TwentyFourWords(),
                      {{"MAXSYNTAXPERMUTATIONS", "-1"}});
  std::uint64_t held = 0, last = 0;
  RefHandle<POSNode> node;
  while (out.lattice->Next(node)) {
    if (node->IsLeaf()) continue;
    last = BuiltNodeBytes(*node);
    held += last;
  }
  EXPECT_GE(held, 8 * kMegabyte);
  EXPECT_LT(held - last, 8 * kMegabyte);
}

// Under the budget a parse is the whole parse: the attachments of eight
// prepositional phrases are the 4,862 binary bracketings, also with many
// rules that only make items.
TEST_F(ParseBudgetTest, LongAmbiguousSentenceGivesEveryParse) {
  std::string rules = kAttachmentRules;
  for (int i = 0; i < 300; ++i)
    rules +=
        "R" + std::to_string(i) + ": [NP] [Q" + std::to_string(i) + "] -> Q\n";
  std::string words = "I/PRON saw/VERB the/DET man/NOUN";
  std::string sentence = "I saw the man";
  for (int i = 0; i < 8; ++i) {
    words += " in/PREP the/DET p" + std::to_string(i) + "/NOUN";
    sentence += " in the p" + std::to_string(i);
  }
  Outcome out =
      Parse(true, Rules(rules), words, {{"MAXSYNTAXPERMUTATIONS", "-1"}});
  EXPECT_EQ("", out.console);
  std::size_t whole = 0;
  for (const std::string& s : SpellingsOf(*out.lattice, "SENTENCE"))
    whole += s == sentence;
  EXPECT_EQ(4862u, whole);
}

}  // namespace
}  // namespace quenlix
