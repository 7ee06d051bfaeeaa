// Keeps the predicate with the most filled roles (Functions/Choice.js) as
// the result predicate and goes on with the next syntax tree.
var best = getResultPredicate();
if (best === 0) {
  setResultPredicate(curPredicate);
} else {
  var choice = new_predicate();
  choice.setPredicate("Choice.better(" + JSON.stringify(curPredicate.desc) + "," +
                      JSON.stringify(best.desc) + ")");
  if (choice.desc == curPredicate.desc && best.desc != curPredicate.desc) {
    setResultPredicate(curPredicate);
  } else {
    curPredicate = best;
  }
}
