// A scratch working directory for unit tests of code that works with paths
// relative to the working directory. The directory is entered on
// construction and removed, after returning to the old one, on destruction.
#ifndef QUENLIX_TESTS_SCRATCH_DIR_H_
#define QUENLIX_TESTS_SCRATCH_DIR_H_

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace quenlix_test {

class ScratchDir {
 public:
  ScratchDir() {
    char templ[] = "/tmp/quenlix-unit-XXXXXX";
    if (mkdtemp(templ) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = templ;
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) != nullptr) old_ = cwd;
    if (chdir(path_.c_str()) != 0) ADD_FAILURE() << "chdir failed";
  }
  ~ScratchDir() {
    if (chdir(old_.c_str()) != 0) ADD_FAILURE() << "chdir back failed";
    if (std::system(("rm -rf '" + path_ + "'").c_str()) != 0) {
      ADD_FAILURE() << "cleanup failed";
    }
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // Writes a file below the directory, creating its folders.
  static void Write(const std::string& relative, const std::string& text) {
    std::size_t slash = relative.rfind('/');
    if (slash != std::string::npos) {
      std::string dirs = relative.substr(0, slash);
      if (std::system(("mkdir -p '" + dirs + "'").c_str()) != 0) {
        ADD_FAILURE() << "mkdir failed";
      }
    }
    std::ofstream(relative, std::ios::binary | std::ios::trunc) << text;
  }

  // The file's bytes; "" when it is missing.
  static std::string Read(const std::string& relative) {
    std::ifstream in(relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  std::string path_, old_;
};

}  // namespace quenlix_test

#endif  // QUENLIX_TESTS_SCRATCH_DIR_H_
