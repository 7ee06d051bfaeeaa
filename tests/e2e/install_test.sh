#!/usr/bin/env bash
# Installs the build into a scratch prefix and runs the installed programs
# from there, in a copy of examples/basic, with no library path set.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix

cmake --install "$build" --prefix "$prefix" > /dev/null
for f in bin/quenlix bin/quenlix-check bin/quenlix-draw \
  share/man/man1/quenlix.1 share/man/man1/quenlix-check.1 \
  share/man/man1/quenlix-draw.1; do
  [ -f "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done

work=$scratch/work
cp -R "$source/examples/basic" "$work"
cd "$work"
unset LD_LIBRARY_PATH
check=$("$prefix/bin/quenlix-check")
[ "$check" = "0 errors, 0 warnings" ] || { echo "check: $check"; exit 1; }
"$prefix/bin/quenlix" < /dev/null > out.txt
[ "$(tail -n 1 out.txt)" = "Done." ] || { echo "quenlix did not finish"; exit 1; }
"$prefix/bin/quenlix-draw" --dot 1 > graph.dot
grep -q '^digraph parse {$' graph.dot || { echo "no graph"; exit 1; }
grep -q '^\.TH QUENLIX-DRAW 1' "$prefix/share/man/man1/quenlix-draw.1"
echo "installed programs run from $prefix"
