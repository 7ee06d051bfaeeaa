#include "common/line_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "common/exceptions.h"
#include "scratch_dir.h"

namespace quenlix {
namespace {

using quenlix_test::ScratchDir;

// The message of the FileWriteErrorException that `write` throws, or
// "no exception".
template <typename F>
std::string FailureOf(F write) {
  try {
    write();
  } catch (const FileWriteErrorException& e) {
    return e.what();
  }
  return "no exception";
}

TEST(LineWriterTest, EveryLineEndsWithCRLF) {
  ScratchDir dir;
  WriteLines("out.txt", {"a", "", "b c"});
  EXPECT_EQ("a\r\n\r\nb c\r\n", ScratchDir::Read("out.txt"));
  WriteLines("out.txt", {});
  EXPECT_EQ("", ScratchDir::Read("out.txt"));
}

TEST(LineWriterTest, EveryFailureThrowsNamingTheFile) {
  ScratchDir dir;
  EXPECT_EQ("Could not write no/such/folder.txt: No such file or directory",
            FailureOf([] { WriteLines("no/such/folder.txt", {"x"}); }));
  // A full disk shows at the latest when the file is closed.
  EXPECT_EQ("Could not write /dev/full: No space left on device", FailureOf([] {
              LineWriter out("/dev/full");
              for (int i = 0; i < 10000; ++i) out.Write("line");
              out.Close();
            }));
}

TEST(LineWriterTest, ReplacingKeepsTheOldFileWhenTheNewOneFails) {
  ScratchDir dir;
  WriteLinesReplacing("list.txt", {"old"});
  EXPECT_EQ("old\r\n", ScratchDir::Read("list.txt"));
  EXPECT_FALSE(std::ifstream(std::string("list.txt") + kReplacingSuffix));
  ASSERT_EQ(0, symlink("/dev/full",
                       (std::string("list.txt") + kReplacingSuffix).c_str()));
  EXPECT_NE("no exception",
            FailureOf([] { WriteLinesReplacing("list.txt", {"new"}); }));
  EXPECT_EQ("old\r\n", ScratchDir::Read("list.txt"));
  // The target cannot be replaced: a folder stands in its place.
  ASSERT_EQ(0, mkdir("folder", 0700));
  EXPECT_NE("no exception",
            FailureOf([] { WriteLinesReplacing("folder", {"new"}); }));
}

}  // namespace
}  // namespace quenlix
