// Drops a predicate that is not a complete clause (Functions/Choice.js): a
// failed setPredicate leaves curPredicate aborted.
curPredicate.setPredicate("Choice.complete(" + JSON.stringify(curPredicate.desc) + ")");
