/*
 * Checks the two expansions that turn one rule line into several, first on plain strings and then
 * through FlattenSyntaxTransform, which runs both over a file. The file pass resolves optional
 * groups first, into temp.txt, and alternatives second, into the named output. A line that would
 * give more rules than the limit gives none. Successful file passes use relative names, so a
 * ScratchDir is set up before the first write.
 */
#include "syntax/flattening.h"

#include <gtest/gtest.h>

#include "common/exceptions.h"
#include "common/pos_entry.h"
#include "scratch_dir.h"

namespace quenlix {
namespace {

using Lines = std::vector<std::string>;

TEST(FlatteningTest, OptionalGroups) {
  // Variants count up in binary with the first group as the lowest bit: for a(b)c(d), 0 gives ac,
  // 1 adds b, 2 adds d and 3 adds both. Blanks around a dropped group stay, and an unclosed
  // parenthesis is plain text.
  const std::pair<const char*, Lines> cases[] = {
      {"a(b)c(d)", {"ac", "abc", "acd", "abcd"}},
      {"no groups", {"no groups"}},
      {"[DET] ([ADJ]) [NOUN] -> NP",
       {"[DET]  [NOUN] -> NP", "[DET] [ADJ] [NOUN] -> NP"}},
      {"x(y", {"x(y"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.second, ExpandOptionalGroups(c.first)) << c.first;
  }
}

TEST(FlatteningTest, RuleLimitPerLine) {
  std::string optional, alternatives;
  // Twelve groups of two choices give 2^12 = 4096 rules, exactly the limit. The thirteenth group
  // appended below doubles that, and the result is then empty, not cut short.
  for (int i = 0; i < 12; ++i) {
    optional += "(x)";
    alternatives += "[A | B]";
  }
  const Lines variants = ExpandOptionalGroups(optional);
  ASSERT_EQ(kMaxRulesPerLine, variants.size());
  EXPECT_EQ("", variants.front());
  EXPECT_EQ(std::string(12, 'x'), variants.back());
  EXPECT_EQ(Lines{}, ExpandOptionalGroups(optional + "(y)"));
  const Lines chosen = ExpandAlternatives(alternatives);
  ASSERT_EQ(kMaxRulesPerLine, chosen.size());
  // Here the last group varies fastest: 4094 is 111111111110 in binary, so eleven groups take B
  // and the last takes A.
  EXPECT_EQ("[B][B][B][B][B][B][B][B][B][B][B][A]", chosen[4094]);
  EXPECT_EQ(Lines{}, ExpandAlternatives(alternatives + "[C | D]"));
  // Nested groups end at the first closing parenthesis: one group.
  const std::string nested =
      std::string(100000, '(') + "a" + std::string(100000, ')');
  const Lines two = ExpandOptionalGroups(nested);
  ASSERT_EQ(2u, two.size());
  EXPECT_EQ(std::string(99999, ')'), two[0]);
  EXPECT_EQ(nested.substr(1, nested.size() - 2), two[1]);
}

TEST(FlatteningTest, Alternatives) {
  const std::pair<const char*, Lines> cases[] = {
      {"R: [DET] [NOUN | PRONOUN] -> NP",
       {"R: [DET] [NOUN] -> NP", "R: [DET] [PRONOUN] -> NP"}},
      {"[A | B] [C | D] -> X",
       {"[A] [C] -> X", "[A] [D] -> X", "[B] [C] -> X", "[B] [D] -> X"}},
      {"[V & \"go\"|\"went\"] -> VP",
       {"[V & \"go\"] -> VP", "[V & \"went\"] -> VP"}},
      {"[NOUN] -> NP", {"[NOUN] -> NP"}},
      // The second label "[]" is part of the group it replaces.
      {"[ | \x01[]", {"[]", "[\x01[]"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.second, ExpandAlternatives(c.first)) << c.first;
  }
}

TEST(FlatteningTest, FilePasses) {
  quenlix_test::ScratchDir dir;
  dir.Write(
      "syntax.txt",
      std::string("# a comment line\r\n") +
          "NP: [DET] ([ADJ]) [NOUN | PRONOUN] -> NP # trailing comment\r\n" +
          "\n" + "MAXRECURSIVITY: 3\n" + "unterminated -> X");
  // Comments and blank lines vanish, the blank before a trailing comment stays, and the last line
  // is dropped because no newline ends it. Output lines end in CR LF even where the input had only
  // LF.
  FlattenSyntaxTransform("syntax.txt", "flat.txt");
  auto read = quenlix_test::ScratchDir::Read;
  EXPECT_EQ(
      "NP: [DET]  [NOUN | PRONOUN] -> NP \r\n"
      "NP: [DET] [ADJ] [NOUN | PRONOUN] -> NP \r\n"
      "MAXRECURSIVITY: 3\r\n",
      read("temp.txt"));
  EXPECT_EQ(
      "NP: [DET]  [NOUN] -> NP \r\n"
      "NP: [DET]  [PRONOUN] -> NP \r\n"
      "NP: [DET] [ADJ] [NOUN] -> NP \r\n"
      "NP: [DET] [ADJ] [PRONOUN] -> NP \r\n"
      "MAXRECURSIVITY: 3\r\n",
      read("flat.txt"));
  // A missing input still empties the output, so the rules of the previous run do not linger.
  FlattenSyntaxTransform("missing.txt", "flat.txt");
  EXPECT_EQ("", read("flat.txt"));
}

TEST(FlatteningTest, SmallerLimitSkipsTheLinesThatGiveMore) {
  // Four rules pass a limit of four; eight, from one more group, do not,
  // and the lines after it are read as before.
  quenlix_test::ScratchDir dir;
  dir.Write("syntax.txt",
            "[A | B] ([C]) -> X\n[A] ([B]) ([C]) ([D]) -> Y\n[D] -> Z\n");
  FlattenSyntaxTransform("syntax.txt", "flat.txt", 4);
  EXPECT_EQ(
      "[A]  -> X\r\n[B]  -> X\r\n[A] [C] -> X\r\n[B] [C] -> X\r\n"
      "[D] -> Z\r\n",
      quenlix_test::ScratchDir::Read("flat.txt"));
  // Three optional groups give 2^3 = 8 rules, which equals this limit and so passes.
  FlattenSyntaxTransform("syntax.txt", "flat.txt", 8);
  EXPECT_NE(
      std::string::npos,
      quenlix_test::ScratchDir::Read("flat.txt").find("[B] [C] [D] -> Y"));
}

TEST(FlatteningTest, NamesRegisteredInTheOrderTheLinesMeetThem) {
  quenlix_test::ScratchDir dir;
  POSEntry::ClearRegistry();
  dir.Write("syntax.txt", "[B | A] ([C]) -> X\n[A] [D] -> X\n");
  FlattenSyntaxTransform("syntax.txt", "flat.txt");
  // Codes are compared relative to that of B. The result name X must not take a code between C and
  // D.
  const int b = POSEntry("B").code();
  EXPECT_EQ(b + 1, POSEntry("A").code());
  EXPECT_EQ(b + 2, POSEntry("C").code());
  EXPECT_EQ(b + 3, POSEntry("D").code());
}

TEST(FlatteningTest, LineOfManyBracketsExpandsOnlyItsAlternatives) {
  // Every "[" opens an element up to the one "]", which adds up to more
  // text than the expansion keeps in memory at once.
  const std::string opens(2000, '[');
  const Lines expected = {opens + "X]", "[Y]"};
  EXPECT_EQ(expected, ExpandAlternatives(opens + "X | Y]"));
}

TEST(FlatteningTest, FileThatCannotBeWrittenThrowsWithItsNameAndReason) {
  quenlix_test::ScratchDir dir;
  dir.Write("syntax.txt", "[A] -> B\n");
  try {
    // On Linux this device can be opened but refuses data, so the failure shows only once text is
    // written out.
    FlattenSyntaxTransform("syntax.txt", "/dev/full");
    FAIL() << "no exception";
  } catch (const FileWriteErrorException& e) {
    EXPECT_STREQ("Could not write /dev/full: No space left on device",
                 e.what());
  }
}

}  // namespace
}  // namespace quenlix
