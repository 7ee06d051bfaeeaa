// Tests of the node store: the record format byte by byte, entry values,
// node ids, saving, the temporary working file, write-back on trimming, and
// damaged files rejected at open or at lookup.
#include "dictionary/index_structure.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/exceptions.h"
#include "dictionary/index_test_util.h"

namespace quenlix {
namespace {

using testing_util::DumpTree;
using testing_util::FileExists;
using testing_util::ReadBytes;
using testing_util::ScratchPath;
using testing_util::SetU32;
using testing_util::U32;
using testing_util::WalkLookup;
using testing_util::WriteBytes;

// The 25 fixed bytes are six 32-bit numbers and the marker; 6 is the segment width and 30 the
// width of the entry text.
constexpr std::size_t kRecord = 61;  // 25 + 6 + 30

// Ids start at 1 and the header takes 12 bytes, so node 3 begins at 12 + 2 * 61 = 134. An id of 0
// has no record.
std::size_t RecordAt(std::uint32_t id) { return 12 + (id - 1) * kRecord; }

// Saves the tree of WALK and WAR (1 WA, 2 L, 3 K, 4 R) under `path`, WALK's
// entry holding the slots (3, -1) and (12, 0).
void SaveWalkWar(const std::string& path) {
  IndexStructure index;
  // The slots are filled before the next Insert, so the test does not depend on the reference
  // staying good while the tree changes.
  DictionaryEntry& walk = index.Insert("WALK");
  walk.posIndex[0] = 3;
  walk.posIndex[1] = 12;
  walk.dataIndex[1] = 0;
  index.Insert("WAR");
  index.SaveAs(path);
}

TEST(IndexStructureTest, RecordLayout) {
  const std::string path = ScratchPath("dict");
  SaveWalkWar(path);
  const std::string bytes = ReadBytes(path);
  ASSERT_EQ(12 + 4 * kRecord, bytes.size());
  // The header holds the segment width, the entry width and the node count, in that order.
  EXPECT_EQ(U32(6) + U32(30) + U32(4), bytes.substr(0, 12));

  const std::string no_entry = "N" + std::string(30, ' ');
  // Ten values of three characters each, a position and a data index in turn for every slot; -1
  // marks an unused one.
  const std::string free_entry = "Y_-1_-1_-1_-1_-1_-1_-1_-1_-1_-1";
  // id, length, padded segment, parent, lo, eq, hi, marker and entry text.
  const std::string expected[] = {
      U32(1) + U32(2) + "WA    " + U32(0) + U32(0) + U32(2) + U32(0) + no_entry,
      U32(2) + U32(1) + "L     " + U32(1) + U32(0) + U32(3) + U32(4) + no_entry,
      U32(3) + U32(1) + "K     " + U32(2) + U32(0) + U32(0) + U32(0) +
          "Y__3_-1_12__0_-1_-1_-1_-1_-1_-1",
      U32(4) + U32(1) + "R     " + U32(2) + U32(0) + U32(0) + U32(0) +
          free_entry,
  };
  for (std::uint32_t id = 1; id <= 4; ++id) {
    EXPECT_EQ(expected[id - 1], bytes.substr(RecordAt(id), kRecord)) << id;
  }

  // Read back: segments without their padding, the same entries.
  IndexStructure opened(path, 2000);
  // The parent is the node that links here, not the preceding letter: R hangs on the hi link of L
  // and so has parent 2, just as K has through eq.
  EXPECT_EQ("1 WA eq2 | 2 L p1 eq3 hi4 | 3 K p2 * | 4 R p2 *",
            DumpTree(opened));
  DictionaryEntry walk;
  walk.posIndex[0] = 3;
  walk.posIndex[1] = 12;
  walk.dataIndex[1] = 0;
  EXPECT_EQ(walk, WalkLookup(opened, "WALK"));
  EXPECT_EQ(DictionaryEntry(), WalkLookup(opened, "WAR"));
  std::remove(path.c_str());
}

TEST(IndexStructureTest, EntryValues) {
  struct Case {
    std::int32_t value;
    const char* text;  // null: cannot be written
  };
  // A value must fit three characters, padded on the left with underscores. That allows -99 to
  // 999; 1000 and -100 need four.
  const Case cases[] = {{7, "__7"},      {42, "_42"},    {-1, "_-1"},
                        {0, "__0"},      {999, "999"},   {-99, "-99"},
                        {1000, nullptr}, {-100, nullptr}};
  const std::string path = ScratchPath("dict");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    IndexStructure index;
    // The data index of slot 4 is the last of the ten values in the entry text.
    index.Insert("A").dataIndex[4] = c.value;
    if (c.text == nullptr) {
      try {
        index.SaveAs(path);
        ADD_FAILURE() << "no exception";
      } catch (std::exception* e) {
        EXPECT_EQ("Cannot normalize to stream as \"" + std::to_string(c.value) +
                      "\" is bigger than kMAXPOSVALUECHARS characters",
                  e->what());
        // The exception arrives as a pointer, so the handler has to free it.
        delete e;
      }
      continue;
    }
    index.SaveAs(path);
    // The marker is at offset 30 of the record and the text starts at 31; nine values of three
    // characters come before this one, which gives 27.
    EXPECT_EQ(c.text, ReadBytes(path).substr(RecordAt(1) + 31 + 27, 3));
    IndexStructure opened(path, 2000);
    EXPECT_EQ(c.value, opened.GetNode(1)->GetEntry()->dataIndex[4]);
  }
  std::remove(path.c_str());
}

TEST(IndexStructureTest, NodeIds) {
  const std::string path = ScratchPath("dict");
  SaveWalkWar(path);
  IndexStructure created;
  created.Insert("WALK");
  created.Insert("WAR");
  IndexStructure opened(path, 2000);
  // An index built in memory and one read from a file must number their nodes alike and accept the
  // same range of ids, 1 to the node count. 0 is the value of an absent link and never names a
  // node.
  for (IndexStructure* index : {&created, &opened}) {
    ASSERT_EQ(4u, index->GetNodeCount());
    EXPECT_THROW(index->GetNode(0), BadNodeIdErrorException);
    EXPECT_EQ(1u, index->GetNode(1)->GetId());
    EXPECT_EQ(4u, index->GetNode(4)->GetId());
    EXPECT_THROW(index->GetNode(5), BadNodeIdErrorException);
  }
  // Reading a node does not touch it.
  EXPECT_EQ(0u, opened.GetNode(3)->GetStamp());
  EXPECT_FALSE(opened.GetNode(3)->IsModified());
  std::remove(path.c_str());
}

TEST(IndexStructureTest, TemporaryWorkingFileIsRemovedAtOnce) {
  IndexStructure index;
  const std::string name = index.GetFileName();
  // Searching backwards from position 0 can only match at the very start, so this is a test for
  // the prefix.
  EXPECT_EQ(0u, name.rfind("IndexStructure_", 0));
  EXPECT_EQ(name.size() - 4, name.rfind(".tmp"));
  // The name is already gone from the folder while the index is still alive.
  EXPECT_FALSE(FileExists(name));
  // Two live indexes have different working files.
  IndexStructure other;
  EXPECT_NE(name, other.GetFileName());
}

TEST(IndexStructureTest, SavingOntoTheWorkingFileFails) {
  const std::string path = ScratchPath("dict");
  SaveWalkWar(path);
  const std::string bytes = ReadBytes(path);
  // The same file spelled with an extra "./" in its path, so that comparing the two names as text
  // would not be enough to notice it.
  const std::string slash = path.rfind('/') == std::string::npos
                                ? std::string("./") + path
                                : path.substr(0, path.rfind('/')) + "/." +
                                      path.substr(path.rfind('/'));

  IndexStructure created;
  created.Insert("WALK");
  IndexStructure opened(path, 2000);
  const std::vector<std::pair<IndexStructure*, std::string>> cases = {
      {&created, created.GetFileName()}, {&opened, path}, {&opened, slash}};
  for (const auto& [index, target] : cases) {
    SCOPED_TRACE(target);
    try {
      index->SaveAs(target);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ("Can't save as the same file that is already opened",
                   e.what());
    }
  }
  // A refused save must leave no trace: the temporary name is not created again, and the opened
  // file keeps its bytes.
  EXPECT_FALSE(FileExists(created.GetFileName()));
  EXPECT_EQ(bytes, ReadBytes(path));
  // A save target that cannot be created.
  EXPECT_THROW(created.SaveAs(path + "_missing_folder/dict"),
               FileErrorException);
  std::remove(path.c_str());
}

TEST(IndexStructureTest, NodesModifiedBeforeASaveAreWrittenBackWhenTrimmed) {
  IndexStructure index;  // capacity 2000: nothing is written before the save
  // Ten first letters times ten second letters give 100 distinct words, such as AKAS.
  std::vector<std::string> words;
  for (char a = 'A'; a <= 'J'; ++a) {
    for (char b = 'K'; b <= 'T'; ++b) words.push_back({a, b, a, 'S'});
  }
  for (std::size_t n = 0; n < words.size(); ++n) {
    // Each word carries its own number, so a node read back with another node's entry is noticed.
    index.Insert(words[n]).posIndex[0] = static_cast<std::int32_t>(n);
  }
  const std::string path = ScratchPath("dict");
  // Saving writes a copy elsewhere, and the working file still lacks these nodes. If the save
  // marked them as unmodified, trimming would drop them without writing them back and the lookups
  // below would fail.
  index.SaveAs(path);
  const std::size_t cached = index.GetCachedNodeCount();
  index.SetCacheCapacity(0);
  index.Insert("Z");  // trims first: drops and writes back most nodes
  EXPECT_LT(index.GetCachedNodeCount(), cached / 2);
  // The dropped nodes are read back from the working file.
  for (std::size_t n = 0; n < words.size(); ++n) {
    auto entry = WalkLookup(index, words[n]);
    ASSERT_TRUE(entry.has_value()) << words[n];
    EXPECT_EQ(static_cast<std::int32_t>(n), entry->posIndex[0]);
  }
  std::remove(path.c_str());
}

// Byte-level faults applied to the saved WALK/WAR file.
struct FaultCase {
  const char* name;
  std::function<void(std::string&)> fault;
  // Rejected when the file is opened, else when WALK is looked up.
  bool at_open;
  bool bad_node;  // BadNodeIdErrorException, else FileErrorException
};

TEST(IndexStructureTest, DamagedFiles) {
  // Faults in the header, the file length or the root show when the file is opened, while those in
  // nodes 2 and 3 show only when a lookup reaches them. Within a record the length is at offset 4
  // and the links start at 14: parent, then lo at +4, eq at +8 and hi at +12.
  const FaultCase cases[] = {
      {"ShorterByOneByte", [](std::string& b) { b.pop_back(); }, true, false},
      {"LongerByOneByte", [](std::string& b) { b.push_back(' '); }, true,
       false},
      {"ShorterThanHeader", [](std::string& b) { b.resize(8); }, true, false},
      {"NoNodes",
       [](std::string& b) {
         // Cutting the records and setting the count to 0 keeps the length consistent with the
         // header, so what is rejected here is the lack of a root.
         b.resize(12);
         SetU32(b, 8, 0);
       },
       true, true},
      {"SegmentLimitTooLarge", [](std::string& b) { SetU32(b, 0, 31); }, true,
       false},
      {"EntryWidthChanged", [](std::string& b) { SetU32(b, 4, 31); }, true,
       false},
      {"RootSegmentTooLong",
       [](std::string& b) { SetU32(b, RecordAt(1) + 4, 7); }, true, true},
      {"RootIdWrong", [](std::string& b) { SetU32(b, RecordAt(1), 2); }, true,
       true},
      {"SegmentTooLong", [](std::string& b) { SetU32(b, RecordAt(3) + 4, 7); },
       false, true},
      {"EmptySegment", [](std::string& b) { SetU32(b, RecordAt(2) + 4, 0); },
       false, true},
      {"ChildBeyondNodeCount",
       [](std::string& b) { SetU32(b, RecordAt(2) + 14 + 8, 9); }, false, true},
      // Node 2 (L) becomes its own lo child, a loop of side links.
      {"LoopOfLinks",
       [](std::string& b) { SetU32(b, RecordAt(2) + 14 + 4, 2); }, false, true},
  };
  const std::string path = ScratchPath("dict");
  SaveWalkWar(path);
  const std::string good = ReadBytes(path);
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case damages a fresh copy, so faults do not add up.
    std::string bytes = good;
    c.fault(bytes);
    WriteBytes(path, bytes);
    auto check = [&](const std::function<void()>& action) {
      if (c.bad_node) {
        EXPECT_THROW(action(), BadNodeIdErrorException);
      } else {
        EXPECT_THROW(action(), FileErrorException);
      }
    };
    if (c.at_open) {
      check([&] { IndexStructure index(path, 2000); });
      continue;
    }
    std::unique_ptr<IndexStructure> index;
    // Opening must succeed here, which shows that the exception below comes from the lookup.
    ASSERT_NO_THROW(index = std::make_unique<IndexStructure>(path, 2000));
    // WALK passes through nodes 1, 2 and 3. WAB compares B with L and turns to the lo link of node
    // 2, the only way into the loop of links.
    check([&] {
      index->Contains("WALK");
      index->Contains("WAB");
    });
  }
  std::remove(path.c_str());
  // The file was removed just above, so opening it reports a file error rather than creating an
  // empty index.
  EXPECT_THROW(IndexStructure(path, 2000), FileErrorException);  // missing
}

}  // namespace
}  // namespace quenlix
