// The libFuzzer entry for one target, chosen at build time by
// QUENLIX_FUZZ_TARGET. The process works in a scratch directory of its own,
// removed when it ends.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_targets.h"

namespace {

const quenlix_fuzz::FuzzTarget* g_target = nullptr;
std::string g_scratch;

void RemoveScratch() {
  if (!g_scratch.empty()) {
    std::system(("rm -rf '" + g_scratch + "'").c_str());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_target = quenlix_fuzz::FindFuzzTarget(QUENLIX_FUZZ_TARGET);
  if (g_target == nullptr) std::abort();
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
