#!/usr/bin/env bash
# Sets up and builds, then runs quenlix in examples/basic with standard input
# closed, so the program returns once it has printed "Done.".
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/tools/setup.sh"
build=${QUENLIX_BUILD_DIR:-$root/build}
cd "$root/examples/basic"
"$build/quenlix" < /dev/null
