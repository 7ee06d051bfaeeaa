// A name with initials (Mary K. Jones). Its meaning is read by the phrase
// above it from its parts (tools/english/tails/node.js); this predicate is
// only there because a node keeps a result only when every node with
// several children below it has one.
curPredicate.setPredicate("DO[WORD:INITIALS]");
