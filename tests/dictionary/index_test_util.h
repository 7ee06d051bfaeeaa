// Helpers shared by the index structure and tree tests: a canonical dump of
// the nodes, a lookup through the cursor walk, scratch files and byte-level
// fault fixtures.
#ifndef QUENLIX_TESTS_DICTIONARY_INDEX_TEST_UTIL_H_
#define QUENLIX_TESTS_DICTIONARY_INDEX_TEST_UTIL_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "dictionary/index_structure.h"

namespace quenlix {

inline void PrintTo(const DictionaryEntry& entry, std::ostream* os) {
  for (int i = 0; i < DictionaryEntry::kSlotCount; ++i) {
    *os << (i ? " " : "") << "(" << entry.posIndex[i] << ","
        << entry.dataIndex[i] << ")";
  }
}

namespace testing_util {

// "id SEGMENT [pP] [loL] [eqE] [hiH] [*]" for every node in id order, joined
// by " | "; zero links are left out and "*" marks a node with an entry.
inline std::string DumpTree(IndexStructure& index) {
  std::ostringstream out;
  for (std::uint32_t id = 1; id <= index.GetNodeCount(); ++id) {
    RefHandle<IndexNode> n = index.GetNode(id);
    if (id > 1) out << " | ";
    out << id << " " << n->GetSegment();
    if (n->GetParent()) out << " p" << n->GetParent();
    if (n->GetLo()) out << " lo" << n->GetLo();
    if (n->GetEq()) out << " eq" << n->GetEq();
    if (n->GetHi()) out << " hi" << n->GetHi();
    if (n->GetEntry()) out << " *";
  }
  return out.str();
}

// The entry of `word` found by stepping a cursor from the root, as the
// tokenizer does; nullopt when the walk does not end on a stored word. For a
// found word the spelling of its node is checked too.
inline std::optional<DictionaryEntry> WalkLookup(IndexStructure& index,
                                                 const std::string& word) {
  if (index.GetNodeCount() == 0) return std::nullopt;
  RefHandle<IndexCursor> cursor(new IndexCursor(index.GetRoot()));
  for (char ch : word) {
    if (!index.Step(cursor, ch)) return std::nullopt;
  }
  RefHandle<IndexNode> last = index.GetLastNode(*cursor);
  if (cursor->GetPosition() != 0 || !last || !last->GetEntry()) {
    return std::nullopt;
  }
  EXPECT_EQ(word, index.GetSpelling(*last));
  return *last->GetEntry();
}

// A path for a scratch file of the running test.
inline std::string ScratchPath(const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string file = std::string("quenlix_") + info->test_suite_name() + "_" +
                     info->name() + "_" + name;
  for (char& c : file) {
    if (c == '/') c = '_';  // parameterized test names
  }
  const std::string path = ::testing::TempDir() + file;
  std::remove(path.c_str());
  return path;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline bool FileExists(const std::string& path) {
  std::ifstream in(path);
  return in.good();
}

// Little-endian 32-bit value as stored in the file.
inline std::string U32(std::uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

inline void SetU32(std::string& bytes, std::size_t offset, std::uint32_t v) {
  bytes.replace(offset, 4, U32(v));
}

}  // namespace testing_util
}  // namespace quenlix

#endif  // QUENLIX_TESTS_DICTIONARY_INDEX_TEST_UTIL_H_
