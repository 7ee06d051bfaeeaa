/*
 * Pins down the text helpers: wildcard matching, replacing, trimming, splitting and reading lines.
 * The matcher is compared with a simple recursive model on random input, then run on long input
 * where a slow method would show, and on tables of fixed cases. Most tables hold one rule per row,
 * and a failing row prints its input.
 */
#include "common/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "common/wildcard_model.h"

namespace quenlix {
namespace {

struct MatchCase {
  const char* text;
  const char* pattern;
  bool scan_all;
  const char* excluded;
  // The return value: 0 without a match, otherwise the number of captures, as the vector starts
  // out empty here.
  int expected;
  // A pattern without a star captures the text it matched, so "abc" against "abc" gives {"abc"}.
  std::vector<std::string> captures;
};

TEST(WildcardMatchTest, AgreesWithTheRecursiveModel) {
  // Short texts and patterns over a small alphabet meet every branch: empty
  // literals between stars, literals that repeat, excluded characters.
  std::mt19937 random(7);
  const char alphabet[] = "ab|*";
  // Lengths run from 0 to `max_length`. With 3 letters the draw leaves out '*', so only patterns
  // contain stars.
  auto draw = [&](int max_length, int letters) {
    std::string s(random() % (max_length + 1), ' ');
    for (char& c : s) c = alphabet[random() % letters];
    return s;
  };
  for (int round = 0; round < 20000; ++round) {
    const std::string text = draw(9, 3);
    const std::string pattern = draw(6, 4);
    const bool scan_all = random() % 2 == 0;
    const char* excluded = random() % 3 == 0 ? "|" : nullptr;
    // Both start with "old", so the comparison also shows whether earlier captures are kept or
    // dropped.
    std::vector<std::string> expected = {"old"}, got = {"old"};
    const int expected_count = quenlix_test::ModelMatch(text, pattern, expected,
                                                        scan_all, excluded, 0);
    ASSERT_EQ(expected_count,
              WildcardMatch(text, pattern, &got, scan_all, excluded))
        << text << " ~ " << pattern;
    ASSERT_EQ(expected, got) << text << " ~ " << pattern;
  }
}

TEST(WildcardMatchTest, ManyStarsAgainstALongWordWithoutAMatch) {
  // Every way of placing ten stars in forty letters fails; each place is
  // tried once.
  const std::string word(40, 'a');
  // Trying each choice of ten letters out of forty would take about 848 million attempts.
  EXPECT_EQ(0, WildcardMatch(word, "*a*a*a*a*a*a*a*a*a*a*b"));
  std::vector<std::string> captures;
  EXPECT_EQ(11, WildcardMatch(word + "b", "*a*a*a*a*a*a*a*a*a*a*b", &captures));
  std::vector<std::string> expected(10, "");
  // The first ten stars take nothing, each being followed at once by its 'a'; the eleventh takes
  // the other 40 - 10 = 30 letters before the 'b'.
  expected.push_back(std::string(30, 'a'));
  EXPECT_EQ(expected, captures);
}

TEST(WildcardMatchTest, EveryBracketOfALongLine) {
  std::string line;
  // Makes 1.8 million characters; searching the whole rest of the line again for each bracket
  // would take far too long.
  for (int i = 0; i < 300000; ++i) line += "[DET] ";
  std::vector<std::string> captures;
  EXPECT_EQ(300000, WildcardMatch(line, "[*]", &captures, true));
  EXPECT_EQ("DET", captures.back());
}

TEST(WildcardMatchTest, Table) {
  // Without scan_all a match must begin at the start of the text, so "uses(*);" is not found
  // behind "x ". Text after a closing literal is ignored, as in "[NOUN] rest". A star stops at the
  // first place where the next literal fits, and a star at the end takes the rest: "a-b-c" with
  // "*-*" gives "a" and "b-c". An excluded character inside a capture rejects it.
  const MatchCase cases[] = {
      {"KEY = A = B", "* = *", true, nullptr, 2, {"KEY", "A = B"}},
      {"xxabcyy", "*abc", false, nullptr, 1, {"xx"}},
      {"[NOUN] rest", "[*]", false, nullptr, 1, {"NOUN"}},
      {"x uses(A.js); y uses(B.js);",
       "uses(*);",
       true,
       nullptr,
       2,
       {"A.js", "B.js"}},
      {"x uses(A.js);", "uses(*);", false, nullptr, 0, {}},
      {"KEY=VALUE", "* = *", true, nullptr, 0, {}},
      {"a = ", "* = *", true, nullptr, 2, {"a", ""}},
      {"abc", "abc", false, nullptr, 1, {"abc"}},
      {"abd", "abc", false, nullptr, 0, {}},
      {"", "", false, nullptr, 1, {""}},
      {"anything", "*", false, nullptr, 1, {"anything"}},
      {"a|b", "*", false, "|", 0, {}},
      // Every quote opens a try, the closing one of "a|b" included.
      {"\"a|b\" \"c\"", "\"*\"", true, "|", 2, {" ", "c"}},
      {"[A] & \"x\"|\"y\"", "[*] & *", false, nullptr, 2, {"A", "\"x\"|\"y\""}},
      {"a-b-c", "*-*", false, nullptr, 2, {"a", "b-c"}},
      {"abcabc", "a*c", true, nullptr, 2, {"b", "b"}},
      {"NOUN", "[*]", false, nullptr, 0, {}},
  };
  for (const MatchCase& c : cases) {
    std::vector<std::string> captures;
    EXPECT_EQ(c.expected, WildcardMatch(c.text, c.pattern, &captures,
                                        c.scan_all, c.excluded))
        << c.text << " ~ " << c.pattern;
    EXPECT_EQ(c.captures, captures) << c.text << " ~ " << c.pattern;
  }
}

TEST(WildcardMatchTest, WithoutScanAllCapturesAreAppended) {
  std::vector<std::string> captures = {"old"};
  // The result counts the whole vector, "old" included, hence 2 for a single new capture.
  EXPECT_EQ(2, WildcardMatch("[NOUN]", "[*]", &captures));
  EXPECT_EQ((std::vector<std::string>{"old", "NOUN"}), captures);
  // With scan_all the earlier captures are dropped first, so the count is 1 again.
  EXPECT_EQ(1, WildcardMatch("[X]", "[*]", &captures, true));
  EXPECT_EQ(std::vector<std::string>{"X"}, captures);
  // Without a vector the captures are still counted.
  EXPECT_EQ(1, WildcardMatch("[X]", "[*]"));
}

TEST(ReplaceTextTest, Table) {
  struct Case {
    const char* text;
    const char* search;
    const char* replacement;
    int max_count;
    bool case_sensitive;
    const char* expected;
    int count;
  };
  // Replaced text is not searched again: "abb" becomes "ab" and stays so, and "a" to "ba" comes to
  // an end. An empty search text replaces nothing, and replacing "a" by "a" still counts. Some
  // literals are split after \x01 because a following 'a' or 'b' would be read as part of the hex
  // number.
  const Case cases[] = {
      {"abb", "ab", "a", -1, true, "ab", 1},
      {"a?b?", "?", "$questionmark$", -1, true,
       "a$questionmark$b$questionmark$", 2},
      {"a?b?", "?", "!", 1, true, "a!b?", 1},
      {"xAbab", "ab", "c", -1, false, "xcc", 2},
      {"xAbab", "ab", "c", -1, true, "xAbc", 1},
      {"aaa", "", "b", -1, true, "aaa", 0},
      {"aaa", "a", "ba", -1, true, "bababa", 3},
      {"aaa", "a", "a", -1, true, "aaa", 3},
      {"none", "x", "y", -1, true, "none", 0},
      {"aAa", "a", "[A]", -1, false, "[A][A][A]", 3},
      {"xAbab", "ab", "AB!", 1, false, "xAB!ab", 1},
      {"abab", "ab", "a", 1, true, "aa", 2},
      // The byte 0x01 is ordinary text in every position.
      {"[ | \x01[]", "\x01[", "[", -1, true, "[ | []", 1},
      {"a\x01"
       "b",
       "ab", "a", -1, true,
       "a\x01"
       "b",
       0},
      {"\x01"
       "ab\x01",
       "ab", "a", -1, true,
       "\x01"
       "a\x01",
       1},
      {"xax", "a", "\x01", -1, true, "x\x01x", 1},
      {"\x01\x01", "\x01", "", -1, true, "", 2},
      {"\x01\x01\x01", "\x01\x01", "\x01", -1, true, "\x01\x01", 1},
  };
  for (const Case& c : cases) {
    // ReplaceText edits in place, so it works on a copy of the row's text.
    std::string text = c.text;
    EXPECT_EQ(c.count, ReplaceText(text, c.search, c.replacement, c.max_count,
                                   c.case_sensitive))
        << c.text;
    EXPECT_EQ(c.expected, text) << c.text;
  }
  EXPECT_EQ("a$questionmark$", EscapeQuestionMarks("a?"));
}

TEST(TextTest, TrimUpperBeforeFirstContains) {
  struct Case {
    char c;
    const char* in;
    const char* out;
  };
  // Only the given character is removed, and only at the ends: with ' ', the tab in "\t x "
  // protects the space behind it.
  const Case trims[] = {{' ', "   ", ""},
                        {' ', "\t x ", "\t x"},
                        {'\t', "\t x\t", " x"},
                        {' ', "", ""},
                        {' ', "  a b  ", "a b"}};
  for (const Case& t : trims) {
    std::string s = t.in;
    Trim(t.c, s);
    EXPECT_EQ(t.out, s) << '"' << t.in << '"';
  }
  std::string s = "abc-Z\xe9";
  ToUpper(s);
  // The byte 0xE9 lies outside ASCII and stays unchanged.
  EXPECT_EQ("ABC-Z\xe9", s);
  // Without the separator the result is empty, not the whole text.
  EXPECT_EQ("", BeforeFirst("abc", "*"));
  EXPECT_EQ("ab", BeforeFirst("ab*c*", "*"));
  EXPECT_FALSE(ContainsAnyOf("abc", nullptr));
  EXPECT_FALSE(ContainsAnyOf("abc", ""));
  EXPECT_TRUE(ContainsAnyOf("abc", "xc"));
  // Empty parts are kept, so n separators give n + 1 parts: three colons below make four, and an
  // empty text makes one.
  EXPECT_EQ(std::vector<std::string>({""}), SplitAt("", ':'));
  EXPECT_EQ(std::vector<std::string>({"", "x", "NOUN", ""}),
            SplitAt(":x:NOUN:", ':'));
}

TEST(ReadLineTest, LineBreaksAndUnterminatedLastLine) {
  // '\r' and '\n' each end a line, so "\r\n" yields "a" and then an empty line. No break follows
  // "last", so ReadLine returns false and it is not collected.
  std::istringstream in("a\r\nb\nc\rlast");
  std::vector<std::string> lines;
  std::string line;
  while (ReadLine(in, line)) lines.push_back(line);
  EXPECT_EQ((std::vector<std::string>{"a", "", "b", "c"}), lines);
}

TEST(NumberedLineReaderTest, ReadsAsReadLineAndNumbersAsAnEditor) {
  struct Case {
    const char* input;
    std::vector<std::string> lines;  // "text@number"
    std::string unterminated;        // "text@number", or "@number"
  };
  const Case cases[] = {
      {"a\r\nb\nc\rlast", {"a@1", "@1", "b@2", "c@3"}, "last@4"},
      {"\r\n\r\nx\r\n", {"@1", "@1", "@2", "@2", "x@3", "@3"}, "@4"},
      {"\r\r\n\n", {"@1", "@2", "@2", "@3"}, "@4"},
      {"", {}, "@1"},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.input);
    NumberedLineReader reader(in);
    std::vector<std::string> lines;
    std::string line;
    while (reader.Next(line)) {
      lines.push_back(line + "@" + std::to_string(reader.Number()));
    }
    EXPECT_EQ(c.lines, lines) << c.input;
    // Once Next has failed, Number() belongs to the unfinished line, even when that is empty.
    EXPECT_EQ(c.unterminated,
              reader.Unterminated() + "@" + std::to_string(reader.Number()))
        << c.input;
    // Asking again at the end must fail again, not hand out the unfinished line.
    EXPECT_FALSE(reader.Next(line));
  }
}

}  // namespace
}  // namespace quenlix
