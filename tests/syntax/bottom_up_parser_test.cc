/*
 * Runs the bottom-up parser over small hand-made lattices and compares what it adds with listings
 * worked out by hand. Rules come as text, words as word/CLASS pairs, and Parse adds its nodes to
 * the lattice it is given, so the tests read results from that same lattice. Settings are held by
 * an EngineWith object that must be alive while Parse runs. Expected spans count characters from 0
 * with one blank between words and an inclusive end: in "the dog barks", dog is 4-6 and barks
 * 8-12.
 */
#include <gtest/gtest.h>

#include "syntax/parse_fixture.h"
#include "syntax/parser.h"

namespace quenlix {
namespace {

using quenlix_test::Built;
using quenlix_test::EngineWith;
using quenlix_test::Lattice;
using quenlix_test::Rules;
using quenlix_test::ScratchDir;
using quenlix_test::Settings;
using quenlix_test::Sorted;
using quenlix_test::SpellingsOf;

// Returns only the constituents the rules built, not the word tokens, so an empty result means
// that no rule matched. The caller must already hold the ScratchDir and EngineWith.
std::vector<std::string> ParseBottomUp(const std::string& rules,
                                       const std::string& words) {
  RefHandle<Parser> parser(new BottomUpParser(Rules(rules)));
  RefHandle<POSList> lattice = Lattice(words);
  parser->Parse(lattice);
  return Built(*lattice);
}

struct BuildCase {
  const char* what;
  const char* rules;
  const char* words;
  // One entry per built node: start-end, the name of the rule line that built it, then the
  // bracketed tree, with a blank at the end that belongs to the text.
  std::vector<std::string> built;
};

// Rules run once each in the order listed, which is why swapping NP and S in the second case loses
// the sentence. In the a b c case, b both ends 0-2 and starts 2-4, while c, the last word, has
// bridge 0 and can start nothing.
TEST(BottomUpParserTest, BuildTable) {
  const BuildCase cases[] = {
      {"NP before S: both built",
       "NP: [DET] [NOUN] -> NP\nS: [NP] [VERB] -> SENTENCE\n",
       "the/DET dog/NOUN barks/VERB",
       {"0-6 NP {NP: the[DET] dog[NOUN] } ",
        "0-12 S {SENTENCE: {NP: the[DET] dog[NOUN] } barks[VERB] } "}},
      {"S before NP: the NP does not exist yet when S runs",
       "S: [NP] [VERB] -> SENTENCE\nNP: [DET] [NOUN] -> NP\n",
       "the/DET dog/NOUN barks/VERB",
       {"0-6 NP {NP: the[DET] dog[NOUN] } "}},
      {"recursivity 0 builds nothing",
       "MAXRECURSIVITY: 0\nNP: [DET] [NOUN] -> NP\n",
       "the/DET dog/NOUN",
       {}},
      {"every part of speech of a word is tried",
       "VP: [VERB] [NOUN] -> VP\nNP: [NOUN] [NOUN] -> NP\n",
       "fish/VERB|NOUN fish/NOUN",
       {"0-8 VP {VP: fish[VERB] fish[NOUN] } ",
        "0-8 NP {NP: fish[NOUN] fish[NOUN] } "}},
      {"a node with bridge 0 ends every chain it does not end",
       "X: [NOUN] [NOUN] -> NP\n",
       "a/NOUN b/NOUN c/NOUN",
       {"0-2 X {NP: a[NOUN] b[NOUN] } ", "2-4 X {NP: b[NOUN] c[NOUN] } "}},
      {"spelling patterns restrict the match",
       "X: [DET & \"a\"] [NOUN] -> NP\n",
       "the/DET dog/NOUN a/DET cat/NOUN",
       {"8-12 X {NP: a[DET] cat[NOUN] } "}},
  };
  ScratchDir dir;
  EngineWith engine;
  // Both sides are sorted, so this table checks which nodes are built and not the order they are
  // added in.
  for (const BuildCase& c : cases)
    EXPECT_EQ(Sorted(c.built), Sorted(ParseBottomUp(c.rules, c.words)))
        << c.what;
}

// Nested NPs: each pass of the recursive rule adds one level, and no call
// runs more passes than the rule's maximum recursivity.
TEST(BottomUpParserTest, NestedNounPhrasesOverSuccessivePrepositionalPhrases) {
  struct Case {
    const char* recursivity;
    std::vector<std::string> noun_phrases;
  };
  const std::vector<std::string> words = {"dog", "park", "hill", "lake"};
  // With 2, the first pass of R joins dog and "in park"; the second takes that NP as its first
  // element and adds "on hill". Reaching "by lake" from dog needs a third pass. The lists are
  // compared unsorted, so they must stay in lattice order.
  const Case cases[] = {
      {"1",
       {"dog", "dog in park", "park", "park on hill", "hill", "hill by lake",
        "lake"}},
      {"2",
       {"dog", "dog in park", "dog in park on hill", "park", "park on hill",
        "park on hill by lake", "hill", "hill by lake", "lake"}},
      {"3",
       {"dog", "dog in park", "dog in park on hill",
        "dog in park on hill by lake", "park", "park on hill",
        "park on hill by lake", "hill", "hill by lake", "lake"}},
  };
  ScratchDir dir;
  EngineWith engine;
  for (const Case& c : cases) {
    RefHandle<Parser> parser(new BottomUpParser(Rules(
        std::string("MAXRECURSIVITY: ") + c.recursivity +
        "\nN: [NOUN] -> NP\nP: [PREP] [NP] -> PP\nR: [NP] [PP] -> NP\n")));
    RefHandle<POSList> lattice = Lattice(
        "dog/NOUN in/PREP park/NOUN on/PREP hill/NOUN by/PREP lake/NOUN");
    parser->Parse(lattice);
    EXPECT_EQ(c.noun_phrases, SpellingsOf(*lattice, "NP")) << c.recursivity;
    // PP runs before the recursive rule, so it never covers a nested NP.
    EXPECT_EQ((std::vector<std::string>{"in park", "on hill", "by lake"}),
              SpellingsOf(*lattice, "PP"));
  }
}

// Three elements show that blanks do not pile up as a chain grows, and B, with one element, must
// hand on the spelling unchanged.
TEST(BottomUpParserTest, SpellingsJoinedBySingleBlanks) {
  ScratchDir dir;
  EngineWith engine;
  RefHandle<Parser> parser(
      new BottomUpParser(Rules("A: [DET] [ADJ] [NOUN] -> NP\nB: [NP] -> S\n")));
  RefHandle<POSList> lattice = Lattice("a/DET big/ADJ dog/NOUN");
  parser->Parse(lattice);
  EXPECT_EQ((std::vector<std::string>{"a big dog"}),
            SpellingsOf(*lattice, "NP"));
  EXPECT_EQ((std::vector<std::string>{"a big dog"}),
            SpellingsOf(*lattice, "S"));
}

TEST(BottomUpParserTest, ApplyRuleCountsDuplicatesAndKeepsMatchedList) {
  ScratchDir dir;
  EngineWith engine;
  RefHandle<RuleSet> rules = Rules("A: [DET] [NOUN] -> NP\n");
  // The raw pointer is kept to call ApplyRule directly; the handle below owns the parser and keeps
  // it alive.
  BottomUpParser* parser = new BottomUpParser(rules);
  RefHandle<Parser> held(parser);
  RefHandle<POSList> lattice = Lattice("the/DET dog/NOUN a/DET cat/NOUN");
  const TransformRule& rule = *rules->GetRules()[0];
  // Passing -1 for element, position and start means from the first element, at every position,
  // with each match starting where it was found. The matches are 0-6 "the dog" and 8-12 "a cat",
  // which take the lattice from 4 nodes to 6.
  EXPECT_EQ(2, parser->ApplyRule(*lattice, rule, -1, -1, -1, "", nullptr));
  EXPECT_EQ(6, lattice->count());
  // The same matches again: refused by the lattice, still counted.
  EXPECT_EQ(2, parser->ApplyRule(*lattice, rule, -1, -1, -1, "", nullptr));
  EXPECT_EQ(6, lattice->count());
  // From one position only.
  std::vector<RefHandle<POSNode>> matched;
  // Position 8 is where "a" starts, so only "a cat" matches. Elements put on the list while
  // matching must be taken off again before the call returns.
  EXPECT_EQ(1, parser->ApplyRule(*lattice, rule, 0, 8, -1, "", &matched));
  EXPECT_TRUE(matched.empty());
}

TEST(BottomUpParserTest, TraceOnConsole) {
  ScratchDir dir;
  RefHandle<RuleSet> rules =
      Rules("NP: [DET] [NOUN] -> NP\nS: [NP] [VERB] -> SENTENCE\n");
  // The number in brackets is the lattice count before the rule runs: three tokens first, then
  // four once the NP is in.
  const std::string first = "1 of 2. line \"NP\" (3 so far)";
  const std::string second = "2 of 2. line \"S\" (4 so far)";
  // For each character: step back, overwrite with a blank, step back again.
  auto erase = [](const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) out += "\b \b";
    return out;
  };
  struct Case {
    const char* setting;
    std::string console;
  };
  const Case cases[] = {
      {"TRUE", "\nBottom-up Syntactic trace:\n\n" + first + erase(first) +
                   second + erase(second)},
      {"FALSE", ""},
  };
  for (const Case& c : cases) {
    EngineWith engine(Settings{{"SYNTACTICANALYSISTRACE", c.setting}});
    RefHandle<Parser> parser(new BottomUpParser(rules));
    RefHandle<POSList> lattice = Lattice("the/DET dog/NOUN barks/VERB");
    // Capture starts after the rules and lattice are made, so only output from Parse is compared.
    testing::internal::CaptureStdout();
    parser->Parse(lattice);
    EXPECT_EQ(c.console, testing::internal::GetCapturedStdout()) << c.setting;
    EXPECT_EQ(5, lattice->count());
  }
}

// The trace is switched on here to show that not even its heading is printed when there are no
// rules.
TEST(BottomUpParserTest, EmptyRuleSetLeavesLatticeAlone) {
  EngineWith engine(Settings{{"SYNTACTICANALYSISTRACE", "TRUE"}});
  RefHandle<Parser> parser(
      new BottomUpParser(RefHandle<RuleSet>(new RuleSet())));
  RefHandle<POSList> lattice = Lattice("the/DET dog/NOUN");
  testing::internal::CaptureStdout();
  parser->Parse(lattice);
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
  EXPECT_EQ(2, lattice->count());
}

// Overlapping words such as MOTHER-IN-LAW, IN-LAW and IN can leave a token
// whose bridge lies at or before its own end (IN bridges back to MOTHER).
// A chain goes on only where something follows, as in the Earley parser:
// following such a bridge walked the same words round and round, building
// ever longer nodes that end before they start.
TEST(BottomUpParserTest, BridgeBackwardsEndsTheChain) {
  ScratchDir dir;
  EngineWith engine;
  RefHandle<POSList> lattice(new POSList(true));
  auto token = [&](const char* pos, const char* spelling, int start, int end,
                   int bridge) {
    lattice->Add(RefHandle<POSNode>(
        new POSNode(POSEntry(pos), spelling, start, end, bridge, "")));
  };
  // IN at 7 bridges to 3 and THER at 3 bridges to 7, which closes a loop. IN ends at 8, so its
  // bridge of 3 is not past its end and the chain must stop there.
  token("NOUN", "MOTHER", 0, 5, 7);
  token("PREP", "IN", 7, 8, 3);  // back into MOTHER's stretch
  token("NOUN", "THER", 3, 5, 7);
  RefHandle<Parser> parser(new BottomUpParser(
      Rules("MAXRECURSIVITY: 50\nPP: [PREP] [NOUN | NP] -> PP\n"
            "MAXRECURSIVITY: 50\nNP: [NOUN] [PP] -> NP\n")));
  parser->Parse(lattice);
  // Nothing follows IN, so no PP and no NP over it.
  EXPECT_EQ(std::vector<std::string>{}, Built(*lattice));
}

}  // namespace
}  // namespace quenlix
