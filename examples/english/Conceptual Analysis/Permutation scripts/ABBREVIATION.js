// An abbreviation written with periods (U.S.). Its meaning is read by the
// phrase above it from its letters (tools/english/tails/node.js); this
// predicate is only there because a node keeps a result only when every
// node with several children below it has one.
curPredicate.setPredicate("DO[WORD:ABBREVIATION]");
