#!/usr/bin/env bash
# Sets up and builds, then runs the whole test suite. The English kit's
# regression test needs wordnet-base, wordnet-sense-index and python3, and
# the sharded runs GNU parallel and rsync, which are installed too; so is
# chromium, for the browser test of the run report's page, when it can be
# (that test is skipped without it).
#   --sanitize  builds a second tree (build-sanitize, or QUENLIX_SANITIZE_DIR)
#               with AddressSanitizer and UndefinedBehaviorSanitizer and runs
#               the suite there. V8 is taken from the first tree's libnode
#               (QUENLIX_LIBNODE_ROOT to choose another). V8's own leaks at
#               exit and its vptr reports are suppressed (tools/sanitizer/);
#               leak checking stays on for the program's code.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export QUENLIX_EXTRA_PACKAGES="${QUENLIX_EXTRA_PACKAGES:-} wordnet-base wordnet-sense-index wamerican python3 parallel rsync"

if [ "${1:-}" = "--sanitize" ]; then
  build=${QUENLIX_SANITIZE_DIR:-$root/build-sanitize}
  first=${QUENLIX_BUILD_DIR:-$root/build}
  suppressions=$root/tools/sanitizer
  # The build runs the test binaries to list their tests, so the options
  # are needed from here on.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0
  export LSAN_OPTIONS=suppressions=$suppressions/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=suppressions=$suppressions/ubsan.supp:print_stacktrace=1:halt_on_error=1
  QUENLIX_BUILD_DIR=$build \
    QUENLIX_LIBNODE_ROOT=${QUENLIX_LIBNODE_ROOT:-$first/libnode} \
    QUENLIX_CMAKE_ARGS="-DQUENLIX_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo" \
    bash "$root/tools/setup.sh"
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
  exit
fi

bash "$root/tools/setup.sh"
bash "$root/tools/browser_setup.sh"
build=${QUENLIX_BUILD_DIR:-$root/build}
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
