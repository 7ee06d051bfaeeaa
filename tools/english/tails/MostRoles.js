// Keeps the predicate the kit prefers (Choice.js above) as the result
// predicate and goes on with the next syntax tree.
var best = getResultPredicate();
if (best === 0) {
  setResultPredicate(curPredicate);
} else if (best.desc != curPredicate.desc &&
           better(curPredicate.desc, best.desc) == curPredicate.desc) {
  setResultPredicate(curPredicate);
} else {
  curPredicate = best;
}
