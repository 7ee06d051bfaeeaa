/*
 * Checks the registry that gives part-of-speech names their integer codes. The registry is shared
 * by the whole process, so the tests clear it first and then rely on codes counted from 0 in the
 * order in which names are first used.
 */
#include "common/pos_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenlix {
namespace {

// Registers `names` in order after clearing the registry and returns their
// codes.
std::vector<std::int32_t> CodesAfterClear(
    const std::vector<std::string>& names) {
  POSEntry::ClearRegistry();
  std::vector<std::int32_t> codes;
  // Building an entry is what registers its name; a name already known gets its old code back.
  for (const std::string& name : names) codes.push_back(POSEntry(name).code());
  return codes;
}

TEST(POSEntryTest, CodesInOrderOfFirstUse) {
  struct Case {
    std::vector<std::string> names;
    std::vector<std::int32_t> codes;
  };
  const Case cases[] = {
      {{"NOUN", "VERB", "NOUN"}, {0, 1, 0}},
      {{"", "NOUN", ""}, {0, 1, 0}},  // the empty name is a name
      {{"NOUN", "noun", "Noun", "NOUN"}, {0, 1, 2, 0}},  // exact comparison
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.codes, CodesAfterClear(c.names));
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      EXPECT_EQ(c.names[i], POSEntry::NameOfCode(c.codes[i]));
    }
  }
  // Counts what the last row left behind: NOUN, noun and Noun, with the repeated NOUN adding
  // nothing.
  EXPECT_EQ(3, POSEntry::RegisteredCount());
}

TEST(POSEntryTest, NamesOfUnknownCodesAreEmpty) {
  CodesAfterClear({"NOUN", "VERB"});
  EXPECT_EQ("VERB", POSEntry::NameOfCode(1));
  EXPECT_EQ("", POSEntry::NameOfCode(2));
  EXPECT_EQ("", POSEntry::NameOfCode(-1));
  // An entry can be made from a code that has no name, and it then reports an empty one.
  EXPECT_EQ("", POSEntry::FromCode(7).name());
  POSEntry::ClearRegistry();
  EXPECT_EQ(0, POSEntry::RegisteredCount());
  EXPECT_EQ("", POSEntry::NameOfCode(0));
  EXPECT_EQ(0, POSEntry("ADJ").code());
}

TEST(POSEntryTest, CopiesCompareByCode) {
  CodesAfterClear({});
  // Declarators are initialised from left to right, so NOUN gets 0 and VERB 1. The ordering checks
  // below depend on this.
  const POSEntry noun("NOUN"), verb("VERB");
  POSEntry copy(noun);
  EXPECT_EQ(noun, copy);
  EXPECT_NE(noun, verb);
  EXPECT_TRUE(noun < verb);
  EXPECT_FALSE(verb < noun);
  copy = verb;
  EXPECT_EQ("VERB", copy.name());
  EXPECT_EQ(POSEntry("VERB"), POSEntry::FromCode(1));
}

}  // namespace
}  // namespace quenlix
