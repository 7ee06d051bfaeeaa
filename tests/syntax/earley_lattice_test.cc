// The whole lattice after an Earley parse, node by node in lattice order,
// against a listing kept in testdata/earley_lattices.txt: every key,
// construction line, spelling and position, so that any change to what is
// built, in which order it is added or which duplicates are refused shows.
//
// QUENLIX_LISTING_OUT=<file> also writes the listing made by this run there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "syntax/earley_parser.h"
#include "syntax/parse_fixture.h"

namespace quenlix {
namespace {

using quenlix_test::EngineWith;
using quenlix_test::kAttachmentRules;
using quenlix_test::Lattice;
using quenlix_test::Rules;
using quenlix_test::ScratchDir;

const char kAmbiguous[] =
    "NP: [DET] [NOUN] -> NP\nNPA: [DET] [ADJ] [NOUN] -> NP\n"
    "NPR: [PRON] -> NP\nNPN: [NOUN] [NOUN] -> NP\nPP: [PREP] [NP] -> PP\n"
    "VP: [VERB] [NP] -> VP\nVI: [VERB] -> VP\nVPP: [VERB] [NP] [PP] -> VP\n"
    "S: [NP] [VP] -> SENTENCE\nS2: [SENTENCE] [PUNCT] -> SENTENCE\n";

const char kPlaces[] =
    "CITY: [NAME & \"new york\"] -> NP\n"
    "NEW: [ADJ & \"new\"] [NAME] -> NP\n"
    "NP: [DET] [NOUN] -> NP\n"
    "NPR: [PRON] -> NP\n"
    "PP: [PREP] [NP] -> PP\n"
    "VP: [VERB] [PP] -> VP\n"
    "VPX: [VERB & \"LIV*\"] [PP] -> VP\n"
    "S: [NP] [VP] -> SENTENCE\n";

struct Case {
  const char* name;
  const char* rules;
  const char* words;
  const char* limit;
  const char* target;
  // A token over words first..last (0-based) with this part of speech,
  // data and spelling; none when pos is null.
  const char* extra_pos;
  int first, last;
  const char* extra_data;
};

const Case kCases[] = {
    {"attachment, no limit", kAttachmentRules,
     "I/PRON saw/VERB the/DET man/NOUN with/PREP the/DET telescope/NOUN", "-1",
     "SENTENCE", nullptr, 0, 0, ""},
    {"attachment, stops at the first parse", kAttachmentRules,
     "I/PRON saw/VERB the/DET man/NOUN with/PREP the/DET telescope/NOUN", "1",
     "SENTENCE", nullptr, 0, 0, ""},
    {"parts of speech in doubt, final stop", kAmbiguous,
     "I/PRON saw/VERB|NOUN the/DET big/ADJ|NOUN fish/NOUN|VERB ./PUNCT", "-1",
     "SENTENCE", nullptr, 0, 0, ""},
    {"attachments found along several paths", kAttachmentRules,
     "the/DET man/NOUN with/PREP a/DET dog/NOUN in/PREP the/DET park/NOUN "
     "near/PREP the/DET lake/NOUN",
     "3", "NP", nullptr, 0, 0, ""},
    {"a two-word token with data", kPlaces,
     "they/PRON|NOUN live/VERB in/PREP new/ADJ york/NAME", "-1", "SENTENCE",
     "NAME", 3, 4, "PLACE"},
};

std::string Listing(POSList& lattice) {
  std::string out;
  RefHandle<POSNode> node;
  while (lattice.Next(node)) {
    out += node->GetKey() + " | " + node->GetConstructionLine() + " | " +
           node->GetSpelling() + " | " +
           std::to_string(node->GetStartPosition()) + " " +
           std::to_string(node->GetEndPosition()) + " " +
           std::to_string(node->GetBridgePosition()) + "\n";
  }
  return out;
}

std::string ListingOf(const Case& c) {
  EngineWith engine(quenlix_test::Settings{{"MAXSYNTAXPERMUTATIONS", c.limit},
                                           {"TARGETPOS", c.target}});
  const std::vector<quenlix_test::LatticeWord> words =
      quenlix_test::ParseWords(c.words);
  RefHandle<POSList> lattice = Lattice(words);
  if (c.extra_pos != nullptr) {
    const int bridge = c.last + 1 < static_cast<int>(words.size())
                           ? words[c.last + 1].start
                           : 0;
    std::string spelling;
    for (int i = c.first; i <= c.last; ++i)
      spelling += (i > c.first ? " " : "") + words[i].spelling;
    lattice->Add(RefHandle<POSNode>(
        new POSNode(POSEntry(c.extra_pos), spelling, words[c.first].start,
                    words[c.last].end, bridge, c.extra_data)));
  }
  RefHandle<Parser> parser(new MultiDimEarleyParser(Rules(c.rules)));
  parser->Parse(lattice);
  return "== " + std::string(c.name) + "\n" + Listing(*lattice);
}

TEST(EarleyLatticeTest, LatticeAfterParseAsListed) {
  // Keys hold part-of-speech codes, which follow the order of registration.
  POSEntry::ClearRegistry();
  std::string listing;
  {
    ScratchDir dir;
    for (const Case& c : kCases) listing += ListingOf(c);
  }
  if (const char* out = std::getenv("QUENLIX_LISTING_OUT"))
    std::ofstream(out, std::ios::binary) << listing;
  std::ifstream in(std::string(QUENLIX_TEST_DATA_DIR) +
                       "/syntax/testdata/earley_lattices.txt",
                   std::ios::binary);
  ASSERT_TRUE(in.good());
  std::ostringstream expected;
  expected << in.rdbuf();
  // Case by case, so that a difference names its case.
  std::istringstream want(expected.str()), got(listing);
  std::string want_line, got_line, section;
  int line = 0;
  while (true) {
    const bool more_want = static_cast<bool>(std::getline(want, want_line));
    const bool more_got = static_cast<bool>(std::getline(got, got_line));
    if (!more_want && !more_got) break;
    ++line;
    if (more_want && want_line.rfind("== ", 0) == 0) section = want_line;
    ASSERT_EQ(more_want ? want_line : "(end)", more_got ? got_line : "(end)")
        << section << ", line " << line;
  }
}

}  // namespace
}  // namespace quenlix
