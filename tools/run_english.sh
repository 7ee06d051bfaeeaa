#!/usr/bin/env bash
# Sets up and builds (installing wordnet-base, wordnet-sense-index,
# wamerican and python3 when missing), makes the English kit's lexicon, runs
# quenlix in examples/english and compares its predicates with the expected
# ones.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QUENLIX_EXTRA_PACKAGES="${QUENLIX_EXTRA_PACKAGES:-} wordnet-base wordnet-sense-index wamerican python3" \
  bash "$root/tools/setup.sh"
build=${QUENLIX_BUILD_DIR:-$root/build}
bash "$root/tools/english/setup.sh" "$root/examples/english"
python3 "$root/tools/regress.py" "$root/examples/english" --binary "$build/quenlix"
