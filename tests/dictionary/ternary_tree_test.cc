// Tests of the ternary search tree: the node structure that insertions
// produce, membership, the cursor walk and spellings, and a randomized round
// trip through a saved file checked against a std::map model.
#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "common/exceptions.h"
#include "dictionary/index_structure.h"
#include "dictionary/index_test_util.h"

namespace quenlix {
namespace {

using testing_util::DumpTree;
using testing_util::ScratchPath;
using testing_util::WalkLookup;

struct TreeCase {
  const char* name;
  std::vector<std::string> words;   // inserted in this order
  const char* dump;                 // DumpTree afterwards
  std::vector<std::string> absent;  // words that must not be found
};

const TreeCase kTreeCases[] = {
    {"OneWord", {"WALK"}, "1 WALK *", {"W", "WAL", "WALKS", "X"}},
    {"LongerWords",
     {"WALK", "WALKING", "WALKINGSTICKS"},
     "1 WALK eq2 * | 2 ING p1 eq3 * | 3 STICKS p2 *",
     {"WALKI", "WALKINGSTICK", "WALKINGSTICKSS"}},
    {"CutToWidth",
     {"ABCDEFGHIJKLMNO"},
     "1 ABCDEF eq2 | 2 GHIJKL p1 eq3 | 3 MNO p2 *",
     {"ABCDEF", "ABCDEFGHIJKL", "ABCDEFGHIJKLMN"}},
    {"BranchInsideSegment",
     {"WALK", "WAR"},
     "1 WA eq2 | 2 L p1 eq3 hi4 | 3 K p2 * | 4 R p2 *",
     {"W", "WA", "WAL", "WALR"}},
    {"WordEndsInsideSegment",
     {"WALK", "WA"},
     "1 WA eq2 * | 2 LK p1 *",
     {"W", "WAL"}},
    {"ExistingWordChangesNothing",
     {"WALK", "WAR", "WALK", "WAR"},
     "1 WA eq2 | 2 L p1 eq3 hi4 | 3 K p2 * | 4 R p2 *",
     {"WA"}},
    // The split tail takes over the children, which get it as parent.
    {"SplitAdoptsChildren",
     {"WALK", "WALKER", "WAR"},
     "1 WA eq3 | 2 ER p4 * | 3 L p1 eq4 hi5 | 4 K p3 eq2 * | 5 R p3 *",
     {"WALKE", "WAL"}},
    // Signed order: 0xC9 orders before 'B'.
    {"SignedCharacterOrder",
     {"B", "C", "\xC9"},
     "1 B lo3 hi2 * | 2 C p1 * | 3 \xC9 p1 *",
     {"A", "D", "\xCA"}},
};

void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

class TreeCaseTest : public ::testing::TestWithParam<TreeCase> {};

TEST_P(TreeCaseTest, StructureMembershipWalkAndSpelling) {
  const TreeCase& c = GetParam();
  IndexStructure index;
  for (const std::string& word : c.words) index.Insert(word);
  EXPECT_EQ(c.dump, DumpTree(index));
  for (const std::string& word : c.words) {
    EXPECT_TRUE(index.Contains(word)) << word;
    EXPECT_TRUE(WalkLookup(index, word).has_value()) << word;
  }
  for (const std::string& word : c.absent) {
    EXPECT_FALSE(index.Contains(word)) << word;
    EXPECT_FALSE(WalkLookup(index, word).has_value()) << word;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TreeCaseTest, ::testing::ValuesIn(kTreeCases),
                         [](const ::testing::TestParamInfo<TreeCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(TernaryTreeTest, InsertReturnsTheStoredEntry) {
  IndexStructure index;
  DictionaryEntry& walk = index.Insert("WALK");
  EXPECT_EQ(DictionaryEntry(), walk);  // fresh: every slot free
  walk.posIndex[0] = 5;
  walk.dataIndex[0] = 6;
  EXPECT_EQ(&walk, &index.Insert("WALK"));
  EXPECT_EQ(1u, index.GetNodeCount());

  // Splits move the entry with its word.
  index.Insert("WAR").posIndex[0] = 7;
  const DictionaryEntry& again = index.Insert("WALK");
  EXPECT_EQ(5, again.posIndex[0]);
  EXPECT_EQ(6, again.dataIndex[0]);
  EXPECT_EQ(7, index.Insert("WAR").posIndex[0]);
  EXPECT_EQ(DictionaryEntry(), index.Insert("WA"));
}

TEST(TernaryTreeTest, LongWordBecomesAChainOfSegments) {
  std::string word;
  for (int i = 0; i < 60000; ++i) word += static_cast<char>('A' + i % 26);
  IndexStructure index;
  index.Insert(word).posIndex[0] = 3;
  ASSERT_EQ(10000u, index.GetNodeCount());
  std::string dump;
  for (int n = 1; n <= 10000; ++n) {
    if (n > 1) dump += " | ";
    dump += std::to_string(n) + " " + word.substr((n - 1) * 6, 6);
    if (n > 1) dump += " p" + std::to_string(n - 1);
    dump += n < 10000 ? " eq" + std::to_string(n + 1) : std::string(" *");
  }
  EXPECT_EQ(dump, DumpTree(index));
  EXPECT_TRUE(index.Contains(word));
  EXPECT_FALSE(index.Contains(word.substr(0, 59999)));
  EXPECT_EQ(3, index.Insert(word).posIndex[0]);
}

TEST(TernaryTreeTest, EmptyWordIsRejectedAndChangesNothing) {
  IndexStructure index;
  for (bool filled : {false, true}) {
    if (filled) index.Insert("WALK");
    const std::string before = DumpTree(index);
    try {
      index.Insert("");
      FAIL() << "no exception";
    } catch (const AlgorithmErrorException& e) {
      EXPECT_STREQ("Unable to create specified entry for ", e.what());
    }
    EXPECT_EQ(before, DumpTree(index));
    EXPECT_EQ(filled ? 1u : 0u, index.GetNodeCount());
    EXPECT_FALSE(index.Contains(""));
  }
}

TEST(TernaryTreeTest, EmptyTree) {
  IndexStructure index;
  EXPECT_FALSE(index.Contains("A"));
  EXPECT_THROW(index.GetRoot(), BadNodeIdErrorException);
}

// A cursor walk over the tree of WALK and WAR, one character at a time.
struct StepCase {
  const char* input;
  int failing_at;  // index of the character whose step fails; -1: none
  int position;    // cursor position after the last step, if none failed
  bool word;       // the characters read form a stored word
};

TEST(TernaryTreeTest, CursorSteps) {
  IndexStructure index;
  index.Insert("WALK");
  index.Insert("WAR");
  const StepCase cases[] = {
      {"W", -1, 1, false},   {"WA", -1, 0, false}, {"WAL", -1, 0, false},
      {"WALK", -1, 0, true}, {"WAR", -1, 0, true}, {"X", 0, 0, false},
      {"WB", 1, 1, false},   {"WAS", 2, 0, false}, {"WALKS", 4, 0, true},
      {"WARS", 3, 0, true},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.input);
    RefHandle<IndexCursor> cursor(new IndexCursor(index.GetRoot()));
    const std::string input = c.input;
    int failed = -1;
    bool word = false;
    for (std::size_t i = 0; i < input.size(); ++i) {
      RefHandle<IndexCursor> stepped = index.Step(cursor, input[i]);
      if (!stepped) {
        failed = static_cast<int>(i);
        EXPECT_FALSE(cursor->GetLastNode());
        break;
      }
      EXPECT_EQ(cursor, stepped);
      RefHandle<IndexNode> last = index.GetLastNode(*cursor);
      word = cursor->GetPosition() == 0 && last && last->GetEntry();
    }
    EXPECT_EQ(c.failing_at, failed);
    EXPECT_EQ(c.word, word);
    if (failed < 0) {
      EXPECT_EQ(c.position, cursor->GetPosition());
    }
  }

  // After the last character of a segment without eq child the cursor has
  // no node; the next step fails.
  RefHandle<IndexCursor> cursor(new IndexCursor(index.GetRoot()));
  for (char ch : std::string("WAR")) ASSERT_TRUE(index.Step(cursor, ch));
  EXPECT_FALSE(cursor->GetNode());
  EXPECT_FALSE(index.Step(cursor, 'S'));

  index.Reset(*cursor);
  EXPECT_FALSE(cursor->GetNode());
  EXPECT_FALSE(cursor->GetLastNode());
  EXPECT_EQ(0, cursor->GetPosition());
}

TEST(TernaryTreeTest, Spellings) {
  IndexStructure index;
  index.Insert("WALK");
  index.Insert("WAR");
  // Nodes: 1 WA, 2 L, 3 K, 4 R.
  const std::pair<std::uint32_t, const char*> cases[] = {
      {1, "WA"}, {2, "WAL"}, {3, "WALK"}, {4, "WAR"}};
  for (const auto& [id, spelling] : cases) {
    EXPECT_EQ(spelling, index.GetSpelling(*index.GetNode(id))) << id;
  }
}

// Checks invariants 1 to 4 of the tree over every node, and returns the
// number of nodes with an entry.
std::size_t CheckInvariants(IndexStructure& index) {
  std::vector<int> links_to(index.GetNodeCount() + 1, 0);
  std::size_t entries = 0;
  for (std::uint32_t id = 1; id <= index.GetNodeCount(); ++id) {
    RefHandle<IndexNode> n = index.GetNode(id);
    const std::string& segment = n->GetSegment();
    EXPECT_GE(segment.size(), 1u);
    EXPECT_LE(segment.size(), index.GetMaxSegmentLength());
    if (segment.size() != 1) {
      EXPECT_EQ(0u, n->GetLo()) << id;
      EXPECT_EQ(0u, n->GetHi()) << id;
    }
    if (n->GetEntry()) ++entries;
    const signed char own = static_cast<signed char>(segment[0]);
    for (std::uint32_t child : {n->GetLo(), n->GetEq(), n->GetHi()}) {
      if (child == 0) continue;
      ++links_to[child];
      RefHandle<IndexNode> c = index.GetNode(child);
      EXPECT_EQ(id, c->GetParent()) << child;
      const signed char first = static_cast<signed char>(c->GetSegment()[0]);
      if (child == n->GetLo()) {
        EXPECT_LT(first, own) << child;
      }
      if (child == n->GetHi()) {
        EXPECT_GT(first, own) << child;
      }
    }
  }
  EXPECT_EQ(0u, index.GetNode(1)->GetParent());
  for (std::uint32_t id = 2; id <= index.GetNodeCount(); ++id) {
    EXPECT_EQ(1, links_to[id]) << id;
  }
  return entries;
}

std::string RandomWord(std::mt19937& rng) {
  // A small alphabet gives many shared prefixes, hence many splits; the last
  // byte has the high bit set.
  static const char kAlphabet[] = "EAST\xC9";
  std::uniform_int_distribution<int> length(1, 14), letter(0, 4);
  std::string word(length(rng), ' ');
  for (char& c : word) c = kAlphabet[letter(rng)];
  return word;
}

TEST(TernaryTreeTest, RandomizedRoundTripThroughSavedFile) {
  std::mt19937 rng(20240613);
  std::uniform_int_distribution<int> slots(1, DictionaryEntry::kSlotCount);
  std::uniform_int_distribution<int> value(-1, 999);
  std::map<std::string, DictionaryEntry> model;

  const std::string saved = ScratchPath("saved");
  {
    IndexStructure index;
    index.SetCacheCapacity(16);  // trimming runs at almost every insertion
    for (int n = 0; n < 4000; ++n) {
      const std::string word = RandomWord(rng);
      DictionaryEntry& entry = index.Insert(word);
      auto found = model.find(word);
      if (found != model.end()) {
        EXPECT_EQ(found->second, entry) << word;
        continue;
      }
      const int used = slots(rng);
      for (int i = 0; i < used; ++i) {
        entry.posIndex[i] = value(rng);
        entry.dataIndex[i] = value(rng);
      }
      model.emplace(word, entry);
      ASSERT_LE(index.GetCachedNodeCount(), 200u);
      // Walks between insertions, which change links and drop nodes.
      auto older = model.lower_bound(RandomWord(rng));
      if (older == model.end()) older = model.begin();
      ASSERT_EQ(older->second, WalkLookup(index, older->first)) << older->first;
    }
    index.SaveAs(saved);
    EXPECT_EQ(index.GetExpectedFileSize(),
              testing_util::ReadBytes(saved).size());
    // The index over its working file still answers after the save.
    for (const auto& [word, entry] : model) {
      ASSERT_EQ(entry, WalkLookup(index, word)) << word;
    }
  }

  IndexStructure reopened(saved, 16);
  EXPECT_EQ(model.size(), CheckInvariants(reopened));
  for (const auto& [word, entry] : model) {
    ASSERT_TRUE(reopened.Contains(word)) << word;
    ASSERT_EQ(entry, WalkLookup(reopened, word)) << word;
  }
  // Never inserted: random words, proper prefixes and extensions of stored
  // words.
  std::vector<std::string> absent;
  for (int n = 0; n < 2000; ++n) absent.push_back(RandomWord(rng));
  for (const auto& [word, entry] : model) {
    for (std::size_t k = 1; k < word.size(); ++k) {
      absent.push_back(word.substr(0, k));
    }
    absent.push_back(word + "T");
  }
  int checked = 0;
  for (const std::string& word : absent) {
    if (model.count(word)) continue;
    ++checked;
    ASSERT_FALSE(reopened.Contains(word)) << word;
    ASSERT_FALSE(WalkLookup(reopened, word).has_value()) << word;
  }
  EXPECT_GT(checked, 1000);
  std::remove(saved.c_str());
}

}  // namespace
}  // namespace quenlix
