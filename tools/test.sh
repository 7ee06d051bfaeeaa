#!/usr/bin/env bash
# Sets up and builds, then runs the whole test suite. The English kit's
# regression test needs wordnet-base and python3, which are installed too.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QUENLIX_EXTRA_PACKAGES="${QUENLIX_EXTRA_PACKAGES:-} wordnet-base python3" \
  bash "$root/tools/setup.sh"
build=${QUENLIX_BUILD_DIR:-$root/build}
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
