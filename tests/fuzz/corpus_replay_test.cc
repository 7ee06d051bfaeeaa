// Every input kept in fuzz/corpus/<target>/ runs through its target again.
// A target aborts on a broken property, so a failure ends this binary with
// the target's message.
#include <dirent.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_targets.h"
#include "scratch_dir.h"

namespace quenlix_fuzz {
namespace {

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> files;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      if (entry->d_name[0] != '.')
        files.push_back(folder + "/" + entry->d_name);
    }
    closedir(dir);
  }
  return files;
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(FuzzCorpusTest, EveryKeptInputRunsAgain) {
  for (std::size_t t = 0; t < kFuzzTargetCount; ++t) {
    const FuzzTarget& target = kFuzzTargets[t];
    const std::vector<std::string> files = FilesIn(
        std::string(QUENLIX_SOURCE_DIR) + "/fuzz/corpus/" + target.name);
    EXPECT_FALSE(files.empty()) << target.name << " has no corpus";
    quenlix_test::ScratchDir dir;
    for (const std::string& file : files) {
      const std::string input = Bytes(file);
      SCOPED_TRACE(file);
      target.run(reinterpret_cast<const std::uint8_t*>(input.data()),
                 input.size());
    }
  }
}

}  // namespace
}  // namespace quenlix_fuzz
