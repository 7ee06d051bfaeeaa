#include <gtest/gtest.h>

#include "run/dictionary_setup.h"
#include "run/engine.h"
#include "scratch_dir.h"

namespace quenlix {
namespace {

using Lines = std::vector<std::string>;

class TokenizerTest : public testing::Test {
 protected:
  void SetUp() override {
    quenlix_test::ScratchDir::Write(
        "streams.txt",
        "the:x:DET\nhe:x:PRON\ncat:x:NOUN\nwalk:x:VERB\na:x:DET\ni:x:PRON\n"
        "have:x:VERB\nrun:x:VERB\nrun:x:NOUN(SG)\nnew:x:ADJ\nyork:x:NAME\n"
        "new york:x:NAME\nlet:x:VERB\nlet's:x:VG\ns:x:AUX\nc:x:LETTER\n"
        "a cappella:x:ADV\nin:x:PREP\nhawai'i:x:NAME\ncha-cha:x:NOUN\n");
    testing::internal::CaptureStdout();
    engine_ = RefHandle<Quenlix>(
        Quenlix::Build("streams.txt", "POSDictionary", "SyntaxTransform.txt"));
    testing::internal::GetCapturedStdout();
  }

  Lines Tokens(const std::string& sentence, const std::string& number_pos,
               const std::string& punctuation_pos) {
    RefHandle<POSList> list =
        engine_->Tokenize(sentence, number_pos, punctuation_pos, ".,-", false);
    Lines lines;
    RefHandle<POSNode> node;
    while (list->Next(node)) {
      lines.push_back(list->Describe(node) + " {" + node->GetData() + "}");
    }
    return lines;
  }

  quenlix_test::ScratchDir dir_;
  RefHandle<Quenlix> engine_;
};

TEST_F(TokenizerTest, Table) {
  struct Case {
    const char* sentence;
    const char* number_pos;
    const char* punctuation_pos;
    Lines expected;
  };
  const Case cases[] = {
      {"THE CAT.",
       "",
       "PUNCT",
       {"[DET & \"THE\"], from 0, to: 2, bridge: 4, index: 0 {}",
        "[NOUN & \"CAT\"], from 4, to: 6, bridge: 7, index: 1 {}",
        "[PUNCT & \".\"], from 7, to: 7, bridge: 0, index: 2 {}"}},
      // Punctuation off: no token for the period; the last word keeps
      // bridge 0. Lower case finds the same words.
      {"the cat.",
       "",
       "",
       {"[DET & \"THE\"], from 0, to: 2, bridge: 4, index: 0 {}",
        "[NOUN & \"CAT\"], from 4, to: 6, bridge: 0, index: 1 {}"}},
      {"", "N", "PUNCT", {}},
      // HE inside THE starts after a letter; WAL stops inside WALK.
      {"THE WAL",
       "",
       "",
       {"[DET & \"THE\"], from 0, to: 2, bridge: 0, index: 0 {}"}},
      {"I HAVE 3.",
       "N",
       "PUNCT",
       {"[PRON & \"I\"], from 0, to: 0, bridge: 2, index: 0 {}",
        "[VERB & \"HAVE\"], from 2, to: 5, bridge: 7, index: 1 {}",
        "[N & \"3\"], from 7, to: 7, bridge: 8, index: 2 {}",
        "[PUNCT & \".\"], from 8, to: 8, bridge: 0, index: 3 {}"}},
      // A digit right after a letter starts no number, and A3 is no word.
      // The word before a number bridges to it, also at the end.
      {"A3 A 12.5",
       "N",
       "",
       {"[DET & \"A\"], from 3, to: 3, bridge: 5, index: 0 {}",
        "[N & \"12.5\"], from 5, to: 8, bridge: 0, index: 1 {}"}},
      // A period inside a number is also a punctuation token; like the
      // number, it is followed by the next word. The word before reaches the
      // number.
      {"I HAVE 3.5 A",
       "N",
       "PUNCT",
       {"[PRON & \"I\"], from 0, to: 0, bridge: 2, index: 0 {}",
        "[VERB & \"HAVE\"], from 2, to: 5, bridge: 7, index: 1 {}",
        "[N & \"3.5\"], from 7, to: 9, bridge: 11, index: 2 {}",
        "[PUNCT & \".\"], from 8, to: 8, bridge: 11, index: 2 {}",
        "[DET & \"A\"], from 11, to: 11, bridge: 0, index: 3 {}"}},
      // A word that ends a longer word is found with it; both are followed
      // by what comes after them, and the word before the longer one's last
      // word reaches it. So with words joined by an apostrophe.
      {"NEW YORK.",
       "",
       "PUNCT",
       {"[ADJ & \"NEW\"], from 0, to: 2, bridge: 4, index: 0 {}",
        "[NAME & \"NEW YORK\"], from 0, to: 7, bridge: 8, index: 1 {}",
        "[NAME & \"YORK\"], from 4, to: 7, bridge: 8, index: 1 {}",
        "[PUNCT & \".\"], from 8, to: 8, bridge: 0, index: 2 {}"}},
      // A walk still inside A CAPPELLA takes nothing past C.
      {"A C.",
       "",
       "PUNCT",
       {"[DET & \"A\"], from 0, to: 0, bridge: 2, index: 0 {}",
        "[LETTER & \"C\"], from 2, to: 2, bridge: 3, index: 1 {}",
        "[PUNCT & \".\"], from 3, to: 3, bridge: 0, index: 2 {}"}},
      // I ends HAWAI'I but follows nothing before it.
      {"IN HAWAI'I",
       "",
       "",
       {"[PREP & \"IN\"], from 0, to: 1, bridge: 3, index: 0 {}",
        "[NAME & \"HAWAI'I\"], from 3, to: 9, bridge: 0, index: 1 {}",
        "[PRON & \"I\"], from 9, to: 9, bridge: 0, index: 1 {}"}},
      // A is followed by CHA-CHA, which starts before the hyphen.
      {"A CHA-CHA",
       "",
       "PUNCT",
       {"[DET & \"A\"], from 0, to: 0, bridge: 2, index: 0 {}",
        "[NOUN & \"CHA-CHA\"], from 2, to: 8, bridge: 0, index: 1 {}",
        "[PUNCT & \"-\"], from 5, to: 5, bridge: 0, index: 1 {}"}},
      // A number before a punctuation character is followed by it.
      {"I HAVE 3, A",
       "N",
       "PUNCT",
       {"[PRON & \"I\"], from 0, to: 0, bridge: 2, index: 0 {}",
        "[VERB & \"HAVE\"], from 2, to: 5, bridge: 7, index: 1 {}",
        "[N & \"3\"], from 7, to: 7, bridge: 8, index: 2 {}",
        "[PUNCT & \",\"], from 8, to: 8, bridge: 10, index: 3 {}",
        "[DET & \"A\"], from 10, to: 10, bridge: 0, index: 4 {}"}},
      {"LET'S RUN",
       "",
       "",
       {"[VERB & \"LET\"], from 0, to: 2, bridge: 4, index: 0 {}",
        "[VG & \"LET'S\"], from 0, to: 4, bridge: 6, index: 1 {}",
        "[AUX & \"S\"], from 4, to: 4, bridge: 6, index: 1 {}",
        "[NOUN & \"RUN\"], from 6, to: 8, bridge: 0, index: 2 {SG}",
        "[VERB & \"RUN\"], from 6, to: 8, bridge: 0, index: 2 {}"}},
      {"A 12 A",
       "N",
       "",
       {"[DET & \"A\"], from 0, to: 0, bridge: 2, index: 0 {}",
        "[N & \"12\"], from 2, to: 3, bridge: 5, index: 1 {}",
        "[DET & \"A\"], from 5, to: 5, bridge: 0, index: 2 {}"}},
      // One word, two parts of speech: same positions and index; NOUN was
      // registered before VERB, so it comes first.
      {"RUN RUN",
       "",
       "",
       {"[NOUN & \"RUN\"], from 0, to: 2, bridge: 4, index: 0 {SG}",
        "[VERB & \"RUN\"], from 0, to: 2, bridge: 4, index: 0 {}",
        "[NOUN & \"RUN\"], from 4, to: 6, bridge: 0, index: 1 {SG}",
        "[VERB & \"RUN\"], from 4, to: 6, bridge: 0, index: 1 {}"}},
      {"WALKS", "", "", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, Tokens(c.sentence, c.number_pos, c.punctuation_pos))
        << '"' << c.sentence << '"';
  }
}

TEST_F(TokenizerTest, DefinitionNeededKeepsOnlyTokensWithScripts) {
  quenlix_test::ScratchDir::Write("Conceptual Analysis/POS scripts/NOUN.js",
                                  "noun();");
  RefHandle<POSList> list = engine_->Tokenize("THE CAT", "", "", "", true);
  RefHandle<POSNode> node;
  ASSERT_TRUE(list->Next(node));
  EXPECT_EQ("[NOUN & \"CAT\"]", node->GetLabel());
  EXPECT_FALSE(list->Next(node));
}

}  // namespace
}  // namespace quenlix
