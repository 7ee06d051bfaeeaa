/*
 * Checks the two expansions of syntax rules, optional groups and alternatives, first on single
 * lines and then through files. The file test runs both in sequence: the source is expanded into
 * temp.txt, and that into the flat output. Expected lines are compared in order, since the order
 * of the expansions is part of the result.
 */
#include "dictionary/flattening.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace quenlix {
namespace {

using Lines = std::vector<std::string>;

TEST(FlatteningTest, OptionalGroups) {
  // Each group doubles the lines, with the first group changing fastest. Leaving out a group keeps
  // the spaces around it, hence the double space after [DET], and an unclosed group stays as text.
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

TEST(FlatteningTest, Alternatives) {
  // Here the last bracket changes fastest, and the part before & is repeated for each quoted word.
  const std::pair<const char*, Lines> cases[] = {
      {"R: [DET] [NOUN | PRONOUN] -> NP",
       {"R: [DET] [NOUN] -> NP", "R: [DET] [PRONOUN] -> NP"}},
      {"[A | B] [C | D] -> X",
       {"[A] [C] -> X", "[A] [D] -> X", "[B] [C] -> X", "[B] [D] -> X"}},
      {"[V & \"go\"|\"went\"] -> VP",
       {"[V & \"go\"] -> VP", "[V & \"went\"] -> VP"}},
      {"[NOUN] -> NP", {"[NOUN] -> NP"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.second, ExpandAlternatives(c.first)) << c.first;
  }
}

TEST(FlatteningTest, FilePasses) {
  char templ[] = "/tmp/quenlix-flat-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(templ));
  char cwd[4096];
  ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
  // temp.txt is read by a relative name, so the test works inside its own folder.
  ASSERT_EQ(0, chdir(templ));
  std::ofstream("syntax.txt", std::ios::binary)
      << "# a comment line\r\n"
      << "NP: [DET] ([ADJ]) [NOUN | PRONOUN] -> NP # trailing comment\r\n"
      << "\n"
      << "MAXRECURSIVITY: 3\n"
      << "unterminated -> X";
  FlattenSyntaxTransform("syntax.txt", "flat.txt");
  auto read = [](const char* name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  };
  // Comments, the empty line and the unterminated last line are gone, and each line ends in \r\n
  // whatever its ending was.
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
  // A missing source still empties the earlier output.
  FlattenSyntaxTransform("missing.txt", "flat.txt");
  EXPECT_EQ("", read("flat.txt"));
  ASSERT_EQ(0, chdir(cwd));
  std::system((std::string("rm -rf ") + templ).c_str());
}

}  // namespace
}  // namespace quenlix
