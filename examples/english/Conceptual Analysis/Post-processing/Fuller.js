// Drops a predicate that the disambiguation would not prefer to the best one
// of the earlier syntax trees (the result predicate), so that the last
// predicate listed for a sentence is the one chosen.
var best = getResultPredicate();
if (best !== 0) {
  var choice = new_predicate();
  choice.setPredicate("Choice.better(" + JSON.stringify(curPredicate.desc) + "," +
                      JSON.stringify(best.desc) + ")");
  if (best.desc == curPredicate.desc || choice.desc != curPredicate.desc) curPredicate.abort();
}
