// An act needs an actor: drop the predicates that have none.
if (curPredicate.getFiller("ACTOR") === 0) curPredicate.abort();
