/*
 * Checks the Earley parser on small lattices: which constituents it builds, when the limit on
 * complete parses stops it, the rule listing it writes to disk and the trace it prints. Most tests
 * go through ParseEarley, which sets the engine up, parses and hands back the lattice with the new
 * nodes in it. The last test runs the bottom-up parser on the same sentences and expects the same
 * constituents.
 */
#include "syntax/earley_parser.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "syntax/parse_fixture.h"

namespace quenlix {
namespace {

using quenlix_test::Built;
using quenlix_test::EngineWith;
using quenlix_test::kAttachmentRules;
using quenlix_test::Lattice;
using quenlix_test::Rules;
using quenlix_test::ScratchDir;
using quenlix_test::Settings;
using quenlix_test::Sorted;
using quenlix_test::SpellingsOf;

// Each call makes a new parser, so anything that carries over between two calls with the same
// rules is not kept in the parser object. The settings are in force only until the function
// returns; callers just read the finished lattice.
RefHandle<POSList> ParseEarley(const RefHandle<RuleSet>& rules,
                               const std::string& words,
                               const Settings& settings = {}) {
  EngineWith engine(settings);
  RefHandle<Parser> parser(new MultiDimEarleyParser(rules));
  RefHandle<POSList> lattice = Lattice(words);
  parser->Parse(lattice);
  return lattice;
}

// Ambiguous on purpose: "with the telescope" can attach to "the man" (NPP, 6-31) or to "saw the
// man" (VPP, 2-31), which gives two sentences over 0-31.
const char kAttachmentWords[] =
    "I/PRON saw/VERB the/DET man/NOUN with/PREP the/DET telescope/NOUN";

TEST(EarleyParserTest, AllParsesWithoutLimit) {
  ScratchDir dir;
  RefHandle<POSList> lattice =
      ParseEarley(Rules(kAttachmentRules), kAttachmentWords,
                  {{"MAXSYNTAXPERMUTATIONS", "-1"}});
  const std::vector<std::string> expected = {
      "0-0 NP {NP: I[PRON] } ",
      "0-12 S {SENTENCE: {NP: I[PRON] } {VP: saw[VERB] {NP: the[DET] "
      "man[NOUN] } } } ",
      "0-31 S {SENTENCE: {NP: I[PRON] } {VP: saw[VERB] {NP: {NP: the[DET] "
      "man[NOUN] } {PP: with[PREP] {NP: the[DET] telescope[NOUN] } } } } } ",
      "0-31 S {SENTENCE: {NP: I[PRON] } {VP: {VP: saw[VERB] {NP: the[DET] "
      "man[NOUN] } } {PP: with[PREP] {NP: the[DET] telescope[NOUN] } } } } ",
      "14-31 PP {PP: with[PREP] {NP: the[DET] telescope[NOUN] } } ",
      "19-31 NP {NP: the[DET] telescope[NOUN] } ",
      "2-12 VP {VP: saw[VERB] {NP: the[DET] man[NOUN] } } ",
      "2-31 VP {VP: saw[VERB] {NP: {NP: the[DET] man[NOUN] } {PP: with[PREP] "
      "{NP: the[DET] telescope[NOUN] } } } } ",
      "2-31 VPP {VP: {VP: saw[VERB] {NP: the[DET] man[NOUN] } } {PP: "
      "with[PREP] {NP: the[DET] telescope[NOUN] } } } ",
      "6-12 NP {NP: the[DET] man[NOUN] } ",
      "6-31 NPP {NP: {NP: the[DET] man[NOUN] } {PP: with[PREP] {NP: the[DET] "
      "telescope[NOUN] } } } ",
  };
  EXPECT_EQ(expected, Sorted(Built(*lattice)));
}

// In a lattice of one position the bound of a complete parse's span wraps
// to the largest unsigned number: no node counts as complete, so a limit
// of one stops nothing.
TEST(EarleyParserTest, OnePositionLatticeHasNoCompleteParse) {
  ScratchDir dir;
  // S1 and S2 both build a SENTENCE over the only word, and both must be there in spite of the
  // limit of 1.
  RefHandle<POSList> lattice = ParseEarley(
      Rules("S1: [PRON] -> SENTENCE\nS2: [NP] -> SENTENCE\nNP: [PRON] -> NP\n"),
      "I/PRON", {{"MAXSYNTAXPERMUTATIONS", "1"}});
  EXPECT_EQ((std::vector<std::string>{"0-0 NP {NP: I[PRON] } ",
                                      "0-0 S1 {SENTENCE: I[PRON] } ",
                                      "0-0 S2 {SENTENCE: {NP: I[PRON] } } "}),
            Sorted(Built(*lattice)));
}

// The limit counts complete parses; compared unsigned, so -1 is no limit.
TEST(EarleyParserTest, LimitOfCompleteParses) {
  ScratchDir dir;
  RefHandle<RuleSet> rules = Rules(kAttachmentRules);
  struct Case {
    const char* limit;
    std::size_t whole_sentences;
  };
  // The sentence has two full readings, so 2 and -1 find the same number of them. With 0 the parse
  // stops before building anything.
  const Case cases[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"-1", 2}};
  // Filled in the order of the cases, so the indices used below depend on that order: 0 is limit
  // "0" and 3 is limit "-1".
  std::vector<int> counts;
  for (const Case& c : cases) {
    RefHandle<POSList> lattice = ParseEarley(
        rules, kAttachmentWords, {{"MAXSYNTAXPERMUTATIONS", c.limit}});
    std::size_t whole = 0;
    for (const std::string& s : SpellingsOf(*lattice, "SENTENCE"))
      whole += s == "I saw the man with the telescope";
    EXPECT_EQ(c.whole_sentences, whole) << c.limit;
    counts.push_back(lattice->count());
  }
  EXPECT_EQ(7, counts[0]);  // the tokens only
  // Limit 1 stops at the first complete parse, keeping what was built.
  EXPECT_GT(counts[1], 8);
  // Limit 1 must leave nodes unbuilt. Limit 2 may already have built everything by the time it is
  // reached, hence the weaker check that follows.
  EXPECT_LT(counts[1], counts[3]);
  EXPECT_LE(counts[2], counts[3]);
}

// With limit 1, a complete parse stops the parse before the rule X over it
// runs; so OTHER exists only when the SENTENCE was no complete parse.
TEST(EarleyParserTest, WhatCountsAsCompleteParse) {
  struct Case {
    const char* what;
    const char* words;
    const char* target;
    // True when the SENTENCE should stop the parse, which is seen by OTHER being absent.
    bool complete;
  };
  // "the dog barks" covers 0-12. One mark after it, at 14, still lets it count as complete; a
  // second one at 16 does not. With NP as target, the only NP is "the dog" at 0-6, far short of
  // the whole, so the parse runs on and builds OTHER.
  const Case cases[] = {
      {"whole lattice", "the/DET dog/NOUN barks/VERB", "SENTENCE", true},
      {"one position uncovered", "the/DET dog/NOUN barks/VERB ./PUNCT",
       "SENTENCE", true},
      {"two positions uncovered", "the/DET dog/NOUN barks/VERB ./PUNCT ./PUNCT",
       "SENTENCE", false},
      {"other target part of speech", "the/DET dog/NOUN barks/VERB", "NP",
       false},
      {"a lattice of one position", "I/PRON", "SENTENCE", false},
  };
  ScratchDir dir;
  RefHandle<RuleSet> rules = Rules(
      "NP: [DET] [NOUN] -> NP\nS: [NP] [VERB] -> SENTENCE\n"
      "S1: [PRON] -> SENTENCE\nX: [SENTENCE] -> OTHER\n");
  for (const Case& c : cases) {
    RefHandle<POSList> lattice =
        ParseEarley(rules, c.words,
                    {{"MAXSYNTAXPERMUTATIONS", "1"}, {"TARGETPOS", c.target}});
    // The SENTENCE must exist in every case, otherwise a missing OTHER would prove nothing about
    // the limit.
    EXPECT_EQ(1u, SpellingsOf(*lattice, "SENTENCE").size()) << c.what;
    EXPECT_EQ(c.complete, SpellingsOf(*lattice, "OTHER").empty()) << c.what;
  }
}

// S waits for a VP at the NP's bridge: found by the scan when the VP was
// built first, woken by the completion when the VP comes later.
TEST(EarleyParserTest, NonTerminalCompletedBeforeOrAfterFirstElement) {
  struct Case {
    const char* what;
    const char* rules;
  };
  // N1 and N2, or V1 and V2, are one-element steps that do nothing but delay the NP or the VP.
  // Both orders must give exactly one sentence.
  const Case cases[] = {
      {"VP built before the NP",
       "N1: [DET] [NOUN] -> N1\nN2: [N1] -> N2\nNP: [N2] -> NP\n"
       "VP: [VERB] -> VP\nS: [NP] [VP] -> SENTENCE\n"},
      {"VP built after the NP",
       "NP: [DET] [NOUN] -> NP\nV1: [VERB] -> V1\nV2: [V1] -> V2\n"
       "VP: [V2] -> VP\nS: [NP] [VP] -> SENTENCE\n"},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    RefHandle<POSList> lattice =
        ParseEarley(Rules(c.rules), "the/DET dog/NOUN barks/VERB",
                    {{"MAXSYNTAXPERMUTATIONS", "-1"}});
    EXPECT_EQ((std::vector<std::string>{"the dog barks"}),
              SpellingsOf(*lattice, "SENTENCE"))
        << c.what;
  }
}

TEST(EarleyParserTest, LineNumbersWrittenAtFirstParseOfRuleSet) {
  ScratchDir dir;
  ScratchDir::Write("rules.txt",
                    "NP: [DET] [NOUN] -> NP\n[NP] [VERB] -> SENTENCE\n"
                    "MAXRECURSIVITY: 3\nQ : [NOUN & \"dog\"] -> NP & \"x\"\n");
  RefHandle<RuleSet> rules(new RuleSet());
  LoadTransformRules(*rules, "rules.txt");
  // Rules are numbered from 0 and the MAXRECURSIVITY line takes no number. A rule without a name
  // is listed as UNNAMMED, the blank before the colon of Q is dropped, and lines end in CR LF.
  const std::string listing =
      "0. NP: [DET][NOUN] -> [NP]\r\n"
      "1. UNNAMMED: [NP][VERB] -> [SENTENCE]\r\n"
      "2. Q: [NOUN & \"dog\"] -> [NP & \"x\"]\r\n";
  // Called for its side effect on the file; the lattice is not needed.
  ParseEarley(rules, "the/DET dog/NOUN");
  EXPECT_EQ(listing, ScratchDir::Read(kLineNumbersFile));
  // Not written again for the same rules...
  std::remove(kLineNumbersFile);
  // The file was just removed, so an empty read shows that this parse did not create it again.
  ParseEarley(rules, "the/DET dog/NOUN");
  EXPECT_EQ("", ScratchDir::Read(kLineNumbersFile));
  // ...but for rules loaded afresh, and empty for no rules.
  LoadTransformRules(*rules, "rules.txt");
  // The second load went into the same rule set, yet the listing still has three lines, so loading
  // replaces the old rules and does not append to them.
  ParseEarley(rules, "the/DET dog/NOUN");
  EXPECT_EQ(listing, ScratchDir::Read(kLineNumbersFile));
  // The listing from the parse before is still on disk here, so reading back nothing shows that an
  // empty rule set clears it.
  RefHandle<POSList> lattice =
      ParseEarley(RefHandle<RuleSet>(new RuleSet()), "the/DET dog/NOUN");
  EXPECT_EQ("", ScratchDir::Read(kLineNumbersFile));
  EXPECT_EQ(2, lattice->count());
}

TEST(EarleyParserTest, LineNumbersThatCannotBeWrittenAreIgnored) {
  ScratchDir dir;
  ScratchDir::Write("rules.txt", "[DET] [NOUN] -> SENTENCE\n");
  // A directory with the listing's name keeps the file from being opened for writing. This is an
  // ASSERT because without the directory the test would pass without testing anything.
  ASSERT_EQ(0, std::system("mkdir LineNumbers.txt"));
  RefHandle<RuleSet> rules(new RuleSet());
  LoadTransformRules(*rules, "rules.txt");
  RefHandle<POSList> lattice = ParseEarley(rules, "the/DET dog/NOUN");
  EXPECT_EQ((std::vector<std::string>{"the dog"}),
            SpellingsOf(*lattice, "SENTENCE"));
}

// What the console shows after the output is replayed on one line: a
// backspace moves left, other characters overwrite.
std::string Replay(const std::string& console) {
  // For example "ab" followed by backspace, blank, backspace gives "a" and a blank with the cursor
  // at 1. Erased text thus stays as blanks, and callers must look for non-blank characters, not
  // for an empty line.
  std::string line;
  std::size_t cursor = 0;
  for (char c : console) {
    if (c == '\b') {
      // A backspace in the first column has no effect, as on a console.
      if (cursor > 0) --cursor;
      continue;
    }
    // The cursor never passes the end of the line, so equality is the one case where a character
    // is appended.
    if (cursor == line.size())
      line.push_back(c);
    else
      line[cursor] = c;
    ++cursor;
  }
  return line;
}

TEST(EarleyParserTest, TraceRewrittenInPlaceAndErased) {
  ScratchDir dir;
  RefHandle<RuleSet> rules =
      Rules("NP: [DET] [NOUN] -> NP\nS: [NP] [VERB] -> SENTENCE\n");
  for (const char* setting : {"TRUE", "FALSE"}) {
    testing::internal::CaptureStdout();
    RefHandle<POSList> lattice =
        ParseEarley(rules, "the/DET dog/NOUN barks/VERB",
                    {{"SYNTACTICANALYSISTRACE", setting}});
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(5, lattice->count());
    if (std::string(setting) == "FALSE") {
      EXPECT_EQ("", console);
      continue;
    }
    // Only the start is compared, since later messages overwrite this one in the same output. The
    // first node handled is the first token.
    const std::string first = "NodeDecisionProcessing for node [DET & \"the\"]";
    EXPECT_EQ(first, console.substr(0, first.size()));
    EXPECT_NE(std::string::npos,
              console.find("NodeDecisionProcessing for node [SENTENCE & "
                           "\"the dog barks\"]"));
    // Replay models a single line, so its result means something only if no line break was
    // printed. After the replay nothing but blanks may remain, which shows that the last message
    // was erased too.
    EXPECT_EQ(std::string::npos, console.find('\n'));
    EXPECT_EQ(std::string::npos, Replay(console).find_first_not_of(' '));
  }
}

// Without recursion, rules listed so that every rule follows the rules
// that build its elements, both parsers build the same constituents.
TEST(EarleyParserTest, AgreesWithBottomUpParser) {
  ScratchDir dir;
  // The order matters to the bottom-up parser only: NP rules first, then PP, VP and S, so that
  // each finds its elements already built.
  RefHandle<RuleSet> rules = Rules(
      "NP: [DET] [NOUN] -> NP\nNPA: [DET] [ADJ] [NOUN] -> NP\n"
      "NPR: [PRON] -> NP\nNPN: [NOUN] [NOUN] -> NP\nPP: [PREP] [NP] -> PP\n"
      "VP: [VERB] [NP] -> VP\nVI: [VERB] -> VP\nVPP: [VERB] [NP] [PP] -> VP\n"
      "S: [NP] [VP] -> SENTENCE\n");
  // Covers words with two classes, a final mark that no rule uses, and a sentence of adverbs on
  // which both parsers must build nothing.
  const char* sentences[] = {
      "the/DET dog/NOUN barks/VERB",
      "I/PRON saw/VERB|NOUN the/DET big/ADJ|NOUN fish/NOUN|VERB",
      "the/DET fish/NOUN|VERB saw/VERB|NOUN the/DET saw/NOUN|VERB",
      "they/PRON fish/VERB|NOUN in/PREP the/DET lake/NOUN ./PUNCT",
      "dog/NOUN food/NOUN smells/VERB|NOUN ./PUNCT",
      "nothing/ADV here/ADV",
  };
  for (const char* words : sentences) {
    // No limit, as the Earley parser would otherwise stop early while the bottom-up one goes on.
    EngineWith engine(Settings{{"MAXSYNTAXPERMUTATIONS", "-1"}});
    // Each parser gets its own lattice because parsing adds nodes to it, and the second would
    // otherwise find the work of the first.
    RefHandle<POSList> by_chart = Lattice(words);
    RefHandle<POSList> by_rules = Lattice(words);
    RefHandle<Parser> earley(new MultiDimEarleyParser(rules));
    RefHandle<Parser> bottom_up(new BottomUpParser(rules));
    earley->Parse(by_chart);
    bottom_up->Parse(by_rules);
    EXPECT_EQ(Sorted(Built(*by_rules)), Sorted(Built(*by_chart))) << words;
    // Compares the totals, tokens included, as a check beside the listing of built nodes.
    EXPECT_EQ(by_rules->count(), by_chart->count()) << words;
  }
}

}  // namespace
}  // namespace quenlix
