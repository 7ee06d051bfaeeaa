#!/usr/bin/env bash
# Builds and runs the benchmarks under bench/, printing their figures.
# Installs Debian's wordnet-base (the word source of the dictionary
# benchmark) and python3-nltk (the reference of the parser benchmark) when
# they are missing. CI does not run this.
#   QUENLIX_BUILD_DIR  build folder (default: build)
#   Further arguments go to every benchmark binary (for example
#   --benchmark_filter=shuffled:0).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUENLIX_BUILD_DIR:-$root/build}
export QUENLIX_BUILD_DIR=$build

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}
if ! installed wordnet-base || ! installed wordnet-sense-index || ! installed python3-nltk ||
    ! installed libbenchmark-dev || [ ! -f "$build/CMakeCache.txt" ]; then
  QUENLIX_EXTRA_PACKAGES="${QUENLIX_EXTRA_PACKAGES:-} wordnet-base wordnet-sense-index python3-nltk" \
    bash "$root/tools/setup.sh"
fi

# Configure again so that a build folder made before bench/ existed, or
# before Google Benchmark was installed, picks the benchmarks up; then build
# the benchmarks only.
cmake -S "$root" -B "$build" >/dev/null
targets=$(sed -n 's/^add_executable(\([A-Za-z0-9_]*\).*/\1/p' \
  "$root/bench/CMakeLists.txt")
# shellcheck disable=SC2086
cmake --build "$build" --target $targets

shopt -s nullglob
benches=("$build"/bench/*_bench)
if ((${#benches[@]} == 0)); then
  echo "No benchmarks were built (is libbenchmark-dev installed?)" >&2
  exit 1
fi
for bench in "${benches[@]}"; do
  [ -x "$bench" ] || continue
  echo "== $(basename "$bench")"
  "$bench" "$@"
done

# quenlix against NLTK on the English kit's sentences, whole processes.
if [ -f "$root/examples/english/streams.txt" ]; then
  echo "== nltk_kit_bench"
  python3 "$root/bench/nltk_kit_bench.py" --binary "$build/quenlix"
else
  echo "== nltk_kit_bench skipped: make the kit with bash tools/english/setup.sh"
fi
