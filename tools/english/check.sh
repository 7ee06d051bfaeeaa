#!/usr/bin/env bash
# The English kit's regression test: makes the kit in a scratch folder, runs
# quenlix with each parser and compares the predicates with the expected
# ones. The parsers may list different trees (the Earley parser is not bound
# by the order of the grammar's rules), but both must give the expected
# predicates. Exits 77 (skipped) when no WordNet database is installed.
#   check.sh QUENLIX_BINARY
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
binary=$1
wordnet=${QUENLIX_WORDNET:-/usr/share/wordnet}
if [ ! -f "$wordnet/index.verb" ]; then
  echo "No WordNet database in $wordnet: install wordnet-base" >&2
  exit 77
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
for parser in bottom-up multi-dim-earley; do
  work="$scratch/$parser"
  cp -r "$root/examples/english" "$work"
  rm -f "$work"/POSDictionary* "$work/streams.txt" "$work/QuenlixOutput.txt"
  bash "$root/tools/english/setup.sh" "$work" >/dev/null
  cases="$work/TestCases/SimpleTestCases.txt"
  { echo "PARSING = $parser"; cat "$cases"; } \
    > "$cases.new"
  mv "$cases.new" "$cases"
  echo "== $parser"
  python3 "$root/tools/regress.py" "$work" --binary "$binary" || status=1
done
exit $status
