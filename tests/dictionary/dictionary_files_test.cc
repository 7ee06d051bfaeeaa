// A build of a few hundred words with a cache small enough that nodes are
// dropped and read back all the time, saved and compared byte for byte with
// the three files kept in testdata/: the index, its part-of-speech names
// and its data strings.
//
// QUENLIX_DICTIONARY_OUT=<folder> also writes the files made by this run
// there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "dictionary/dictionary_build.h"
#include "dictionary/index_structure.h"
#include "scratch_dir.h"

namespace quenlix {
namespace {

using quenlix_test::ScratchDir;

// 300 source lines of words made from a fixed sequence: repeated words,
// shared prefixes, one- to eleven-letter words, several parts of speech,
// with and without data.
std::string Source() {
  const char* kPos[] = {"NOUN", "VERB", "ADJ", "VERB(PAST)", "NOUN(PLURAL)"};
  std::string source;
  std::uint32_t state = 12345;
  for (int line = 0; line < 300; ++line) {
    state = state * 1103515245u + 12345u;
    const int length = 1 + static_cast<int>((state >> 16) % 11);
    std::string word;
    for (int i = 0; i < length; ++i) {
      state = state * 1103515245u + 12345u;
      word += static_cast<char>('A' + (state >> 16) % 6);
    }
    source += word + ":x:" + kPos[(state >> 8) % 5] + "\n";
  }
  return source;
}

TEST(DictionaryFilesTest, SavedFilesAsKept) {
  const char* kFiles[] = {"POSDictionary", "POSDictionary_POSDesc.txt",
                          "POSDictionary_POSData.txt"};
  std::vector<std::string> made;
  {
    ScratchDir dir;
    ScratchDir::Write("source.txt", Source());
    IndexStructure index;
    index.SetCacheCapacity(12);
    std::vector<std::string> data;
    testing::internal::CaptureStdout();
    BuildDictionaryFiles(index, data, "source.txt", "POSDictionary");
    testing::internal::GetCapturedStdout();
    for (const char* file : kFiles) made.push_back(ScratchDir::Read(file));
  }
  const std::string kept =
      std::string(QUENLIX_TEST_DATA_DIR) + "/dictionary/testdata/";
  for (std::size_t i = 0; i < made.size(); ++i) {
    if (const char* out = std::getenv("QUENLIX_DICTIONARY_OUT"))
      std::ofstream(std::string(out) + "/" + kFiles[i], std::ios::binary)
          << made[i];
    std::ifstream in(kept + kFiles[i], std::ios::binary);
    ASSERT_TRUE(in.good()) << kFiles[i];
    const std::string expected((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    EXPECT_GT(expected.size(), 0u) << kFiles[i];
    EXPECT_TRUE(expected == made[i]) << kFiles[i] << " differs";
  }
}

}  // namespace
}  // namespace quenlix
