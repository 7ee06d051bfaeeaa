// Fuzz targets: each runs one reader of the program on arbitrary bytes and
// checks what must hold whatever they are. A broken property prints what
// broke and aborts. The same functions drive the libFuzzer binaries built
// by tools/fuzz.sh and the replay of the kept corpus in the unit tests.
//
// Targets that read files write the input into the working directory, so
// they are run in a scratch directory.
#ifndef QUENLIX_FUZZ_FUZZ_TARGETS_H_
#define QUENLIX_FUZZ_FUZZ_TARGETS_H_

#include <cstddef>
#include <cstdint>

namespace quenlix_fuzz {

struct FuzzTarget {
  const char* name;  // also the folder of its corpus below fuzz/corpus/
  void (*run)(const std::uint8_t* data, std::size_t size);
};

// Every target, by name.
extern const FuzzTarget kFuzzTargets[];
extern const std::size_t kFuzzTargetCount;

// The target named `name`, or null.
const FuzzTarget* FindFuzzTarget(const char* name);

}  // namespace quenlix_fuzz

#endif  // QUENLIX_FUZZ_FUZZ_TARGETS_H_
