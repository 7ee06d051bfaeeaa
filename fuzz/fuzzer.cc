// The libFuzzer entry for one target, chosen at build time by
// QUENLIX_FUZZ_TARGET. The process works in a scratch directory of its own,
// removed when it ends. Paths on the command line are relative to where the
// fuzzer was started, so they are made absolute first, and inputs that
// break a property are written there unless -artifact_prefix says
// otherwise: in the scratch directory they would be removed with it.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_targets.h"

namespace {

const quenlix_fuzz::FuzzTarget* g_target = nullptr;
std::string g_scratch;

void RemoveScratch() {
  if (!g_scratch.empty()) {
    std::system(("rm -rf '" + g_scratch + "'").c_str());
  }
}

// The flags whose value is a path; a corpus folder or an input file is an
// argument without a leading "-".
const char* const kPathFlags[] = {
    "-artifact_prefix=", "-exact_artifact_path=", "-dict=",
    "-merge_control_file=", "-features_dir="};

std::string Absolute(const std::string& cwd, const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  return cwd + "/" + path;
}

// The arguments with their paths made absolute, and an artifact prefix in
// `cwd` when none was given.
void AnchorPaths(const std::string& cwd, int* argc, char*** argv) {
  static std::vector<std::string> args;
  static std::vector<char*> pointers;
  bool prefixed = false;
  for (int i = 0; i < *argc; ++i) {
    std::string arg = (*argv)[i];
    if (i > 0 && !arg.empty() && arg[0] != '-') {
      arg = Absolute(cwd, arg);
    }
    for (const std::string flag : kPathFlags) {
      if (arg.compare(0, flag.size(), flag) != 0) continue;
      arg = flag + Absolute(cwd, arg.substr(flag.size()));
      if (flag == "-artifact_prefix=") prefixed = true;
    }
    args.push_back(arg);
  }
  if (!prefixed) args.push_back("-artifact_prefix=" + cwd + "/");
  for (std::string& arg : args) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  *argc = static_cast<int>(args.size());
  *argv = pointers.data();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  g_target = quenlix_fuzz::FindFuzzTarget(QUENLIX_FUZZ_TARGET);
  if (g_target == nullptr) std::abort();
  std::vector<char> cwd(4096);
  if (getcwd(cwd.data(), cwd.size()) == nullptr) std::abort();
  AnchorPaths(cwd.data(), argc, argv);
  char templ[] = "/tmp/quenlix-fuzz-XXXXXX";
  if (mkdtemp(templ) == nullptr || chdir(templ) != 0) std::abort();
  g_scratch = templ;
  std::atexit(RemoveScratch);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  g_target->run(data, size);
  return 0;
}
