// Drops a predicate that the disambiguation would not prefer to the best one
// of the earlier syntax trees (the result predicate), so that the last
// predicate listed for a sentence is the one chosen.
var best = getResultPredicate();
if (best !== 0 && (best.desc == curPredicate.desc ||
                   better(curPredicate.desc, best.desc) != curPredicate.desc)) {
  curPredicate.abort();
}
