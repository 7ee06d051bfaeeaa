#!/usr/bin/env bash
# Makes the English kit's generated files in a kit folder (default:
# examples/english): streams.txt and the verb table script, from WordNet and
# the lists in tools/english, and the kit's part-of-speech, post-processing
# and disambiguation scripts from its function scripts and tools/english/tails
# (always, which is quick). The lexicon is made again only when it is older
# than its sources; then the saved dictionary is removed too, and the next run
# of quenlix builds it from the new streams.txt.
#   QUENLIX_WORDNET  folder of the WordNet database (default: Debian's)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
kit=${1:-$root/examples/english}
wordnet=${QUENLIX_WORDNET:-/usr/share/wordnet}
acts="$kit/Conceptual Analysis/Functions/Acts.js"

fresh=yes
for f in "$kit/streams.txt" "$acts"; do
  [ -f "$f" ] || fresh=no
done
if [ $fresh = yes ]; then
  for source in "$root"/tools/english/*.py "$root"/tools/english/*.txt \
      "$wordnet"/index.verb; do
    if [ "$source" -nt "$kit/streams.txt" ] || [ "$source" -nt "$acts" ]; then
      fresh=no
    fi
  done
fi
if [ $fresh = yes ]; then
  exec python3 "$root/tools/english/make_lexicon.py" "$kit" --scripts
fi
rm -f "$kit/POSDictionary" "$kit"/POSDictionary_*
python3 "$root/tools/english/make_lexicon.py" "$kit" --wordnet "$wordnet" \
  ${QUENLIX_WORDS:+--words "$QUENLIX_WORDS"}
