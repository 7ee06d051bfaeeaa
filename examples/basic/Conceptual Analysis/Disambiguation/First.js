// The first complete predicate is the answer: keep it and stop.
setResultPredicate(curPredicate);
curPredicate.abort();
