#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with Debian's clang in build-fuzz (or
# QUENLIX_FUZZ_DIR) and runs each for the given time, 60 seconds by default:
#   bash tools/fuzz.sh [seconds] [target...]
# QUENLIX_FUZZ_RUNS ends each run after that many executions instead, if it
# comes first. Inputs that reach new code are merged into fuzz/corpus/<target>,
# which the unit tests replay; an input that breaks a property is left as
# <target>-crash-*, -leak-*, -timeout-* or -oom-* in the directory the
# script was started from (the targets themselves run in a scratch folder).
set -euo pipefail
artifacts=$(pwd)
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUENLIX_FUZZ_DIR:-$root/build-fuzz}
first=${QUENLIX_BUILD_DIR:-$root/build}
seconds=${1:-60}
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=(wildcard_match test_cases grammar node_description index_file
    construction_string include_expansion matching filler formula sentence
    junction)
fi

CXX=clang++ QUENLIX_BUILD_DIR=$build \
  QUENLIX_LIBNODE_ROOT=${QUENLIX_LIBNODE_ROOT:-$first/libnode} \
  QUENLIX_EXTRA_PACKAGES="${QUENLIX_EXTRA_PACKAGES:-} clang libclang-rt-14-dev" \
  QUENLIX_CMAKE_ARGS="-DQUENLIX_FUZZ=ON -DQUENLIX_BUILD_TESTS=OFF" \
  bash "$root/tools/setup.sh"

export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS=suppressions=$root/tools/sanitizer/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=suppressions=$root/tools/sanitizer/ubsan.supp:print_stacktrace=1:halt_on_error=1

for target in "${targets[@]}"; do
  corpus=$root/fuzz/corpus/$target
  found=$(mktemp -d)
  mkdir -p "$corpus"
  max_len=4096
  [ "$target" = index_file ] && max_len=16384
  echo "== $target"
  "$build/fuzz/fuzz_$target" "$found" "$corpus" -max_total_time="$seconds" \
    ${QUENLIX_FUZZ_RUNS:+-runs=$QUENLIX_FUZZ_RUNS} -max_len="$max_len" \
    -timeout=10 -rss_limit_mb=2048 -close_fd_mask=1 -print_final_stats=1 \
    -artifact_prefix="$artifacts/$target-" \
    2>&1 | grep -E '^(Done|stat::number_of_executed_units|==[0-9]+==ERROR|Broken|SUMMARY)' || true
  "$build/fuzz/fuzz_$target" -merge=1 "$corpus" "$found" -max_len="$max_len" \
    -close_fd_mask=1 >/dev/null 2>&1
  rm -rf "$found"
done
