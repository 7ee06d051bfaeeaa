// Drops a predicate that is not a complete clause (Choice.js above), and
// one that the disambiguation would not prefer to the best one of the
// earlier syntax trees (the result predicate), so that the last predicate
// listed for a sentence is the one chosen. One script does both, so that a
// predicate costs one script run here.
var best = getResultPredicate();
if (!complete(curPredicate.desc)) {
  curPredicate.abort();
} else if (best !== 0 && (best.desc == curPredicate.desc ||
                          better(curPredicate.desc, best.desc) != curPredicate.desc)) {
  curPredicate.abort();
}
