// Drops a predicate that is not a complete clause (Choice.js above).
if (!complete(curPredicate.desc)) curPredicate.abort();
