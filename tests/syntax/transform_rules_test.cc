/*
 * Checks how rule text becomes a RuleSet, from single lines up to whole files. ReadRuleLine splits
 * a line into form, name, left and right part, ReadRuleSides turns those parts into nodes or gives
 * a reason for skipping, and LoadTransformRules fills a set from a file. Whole sets are compared
 * as text through Dump, so one expected string covers a rule's index, name, recursion limit,
 * recursive mark and both sides.
 */
#include "syntax/transform_rules.h"

#include <gtest/gtest.h>

#include "syntax/parse_fixture.h"

namespace quenlix {
namespace {

using quenlix_test::Rules;
using quenlix_test::ScratchDir;

// "index name recursivity recursive-mark left-labels -> right-label".
std::vector<std::string> Dump(const RuleSet& rules) {
  // The left labels are joined without a blank because each label brings its own brackets, as in
  // [NP][VP].
  std::vector<std::string> out;
  for (const RefHandle<TransformRule>& rule : rules.GetRules()) {
    std::string left;
    for (const RefHandle<POSNode>& element : rule->GetLeftSide())
      left += element->GetLabel();
    out.push_back(std::to_string(rule->GetIndex()) + " " + rule->GetName() +
                  " " + std::to_string(rule->GetMaxRecursivity()) +
                  (rule->IsRecursive() ? " R " : " - ") + left + " -> " +
                  rule->GetRightSide()->GetLabel());
  }
  return out;
}

struct LoadCase {
  const char* what;
  const char* text;
  // Compared as a whole list, so a line that should be skipped shows up either as an extra entry
  // or as a gap in the indexes.
  std::vector<std::string> rules;
};

TEST(TransformRulesTest, LoadTable) {
  // The limit is 2 until a MAXRECURSIVITY line changes it, and a value that is no number gives 0.
  // A rule is recursive when its right side can stand for one of its left elements: NP & "a" on
  // the left with plain NP on the right counts, plain NP on the left with NP & "b" on the right
  // does not.
  const LoadCase cases[] = {
      {"named and unnamed",
       "S : [NP] [VP] -> SENTENCE\n[NP] [PP]->NP\n",
       {"0 S 2 - [NP][VP] -> [SENTENCE]", "1 UNNAMMED 2 R [NP][PP] -> [NP]"}},
      {"CR LF like LF, empty lines ignored",
       "S: [NP] [VP] -> SENTENCE\r\n\r\nNP: [DET][NOUN] -> NP\r\n",
       {"0 S 2 - [NP][VP] -> [SENTENCE]", "1 NP 2 - [DET][NOUN] -> [NP]"}},
      {"unterminated last line dropped",
       "A: [X] -> Y\nB: [X] -> Z",
       {"0 A 2 - [X] -> [Y]"}},
      {"MAXRECURSIVITY applies to the rules after it",
       "A: [X] -> Y\nMAXRECURSIVITY : 5\nB: [X] -> Z\nC: [Z] -> Z\n"
       "MAXRECURSIVITY: none\nD: [Y] -> Y\n",
       {"0 A 2 - [X] -> [Y]", "1 B 5 - [X] -> [Z]", "2 C 5 R [Z] -> [Z]",
        "3 D 0 R [Y] -> [Y]"}},
      {"other keys and stray lines ignored; key is case-sensitive",
       "OTHER: 9\nmaxrecursivity: 7\njust text\nA: [X] -> Y\n",
       {"0 A 2 - [X] -> [Y]"}},
      {"first alternative only, spellings kept, blanks trimmed",
       "  N1  :  [NOUN | VERB] [DET & \"the\"|\"a\"]  ->  NP & \"x\"  \n",
       {"0 N1 2 - [NOUN][DET & \"the\"] -> [NP & \"x\"]"}},
      {"no bracketed element or no right side: skipped, index not used",
       "E: -> NP\n-> NP\nF: nothing -> NP\nG: [X] -> \nA: [X] -> Y\n",
       {"0 A 2 - [X] -> [Y]"}},
      {"recursive only when the right side's spelling allows",
       "A: [NP & \"a\"] [PP] -> NP\nB: [NP] [PP] -> NP & \"b\"\n",
       {"0 A 2 R [NP & \"a\"][PP] -> [NP]",
        "1 B 2 - [NP][PP] -> [NP & \"b\"]"}},
  };
  ScratchDir dir;
  for (const LoadCase& c : cases) {
    EXPECT_EQ(c.rules, Dump(*Rules(c.text))) << c.what;
  }
}

TEST(TransformRulesTest, MissingFileAndReloadEmpty) {
  ScratchDir dir;
  RefHandle<RuleSet> rules = Rules("A: [X] -> Y\n");
  ASSERT_EQ(1u, rules->size());
  // Taken before the reload, since the same set object is refilled. Only a difference is required
  // of the generation, not a direction.
  const auto before = rules->GetGeneration();
  // A file that cannot be found raises no error. The old rules and their produced parts of speech
  // are dropped all the same.
  LoadTransformRules(*rules, "no such file");
  EXPECT_EQ(0u, rules->size());
  EXPECT_FALSE(rules->IsProduced(POSEntry("Y").code()));
  EXPECT_NE(before, rules->GetGeneration());
  LoadTransformRules(*rules, "");
  EXPECT_EQ(0u, rules->size());
}

TEST(TransformRulesTest, ProducedPartsOfSpeech) {
  ScratchDir dir;
  RefHandle<RuleSet> rules =
      Rules("NP: [DET] [NOUN] -> NP\nS: [NP] [VERB] -> SENTENCE\n");
  for (const char* produced : {"NP", "SENTENCE"})
    EXPECT_TRUE(rules->IsProduced(POSEntry(produced).code())) << produced;
  for (const char* leaf : {"DET", "NOUN", "VERB"})
    EXPECT_FALSE(rules->IsProduced(POSEntry(leaf).code())) << leaf;
  // Codes that belong to no rule side, one negative and one far above a registered name's, must
  // simply answer false.
  EXPECT_FALSE(rules->IsProduced(-1));
  EXPECT_FALSE(rules->IsProduced(POSEntry("NEVER_A_RULE_SIDE").code() + 1000));
}

TEST(TransformRulesTest, ReadRuleLineFormsAndParts) {
  struct Case {
    const char* line;
    RuleLine::Form form;
    const char* name;
    const char* left;
    const char* right;
  };
  // A line with an arrow is a rule; one with only a colon is a key line whose value lands in
  // right. Trimming takes blanks but not tabs, so the name "\tS" keeps its tab.
  const Case cases[] = {
      {" S : [NP] [VP] -> SENTENCE ", RuleLine::kNamedRule, "S", "[NP] [VP]",
       "SENTENCE"},
      {"\tS:[NP]->X", RuleLine::kNamedRule, "\tS", "[NP]", "X"},
      {"[NP] [PP] -> NP", RuleLine::kUnnamedRule, "UNNAMMED", "[NP] [PP]",
       "NP"},
      {"MAXRECURSIVITY : 5", RuleLine::kKeyLine, "MAXRECURSIVITY", "", "5"},
      {"OTHER: x", RuleLine::kKeyLine, "OTHER", "", "x"},
      // The name ends at the first colon, also inside a spelling.
      {"[NOUN & \"a:b\"] -> N", RuleLine::kNamedRule, "[NOUN & \"a", "b\"]",
       "N"},
      {"just words", RuleLine::kOther, "", "", ""},
      {"", RuleLine::kOther, "", "", ""},
  };
  for (const Case& c : cases) {
    const RuleLine read = ReadRuleLine(c.line);
    EXPECT_EQ(c.form, read.form) << c.line;
    EXPECT_EQ(c.name, read.name) << c.line;
    EXPECT_EQ(c.left, read.left) << c.line;
    EXPECT_EQ(c.right, read.right) << c.line;
  }
}

TEST(TransformRulesTest, ReadRuleSidesTellsWhyALineIsSkipped) {
  std::vector<RefHandle<POSNode>> left;
  RefHandle<POSNode> right;
  // Words without brackets are no left elements, so NP VP yields none and the list stays empty.
  EXPECT_EQ(RuleSkip::kNoLeftElement,
            ReadRuleSides(ReadRuleLine("R: NP VP -> S"), left, right));
  EXPECT_TRUE(left.empty());
  // The same two variables are used again, now for a good line. The size is asserted before
  // left[1] is read.
  ASSERT_EQ(RuleSkip::kNone,
            ReadRuleSides(ReadRuleLine("R: [NP] [VP] -> S"), left, right));
  ASSERT_EQ(2u, left.size());
  EXPECT_EQ("VP", left[1]->GetPOSEntry().name());
  EXPECT_EQ("S", right->GetPOSEntry().name());
}

}  // namespace
}  // namespace quenlix
