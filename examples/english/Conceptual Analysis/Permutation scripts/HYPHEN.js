// A hyphenated word (mother-in-law). Its meaning is read by the phrase above
// it from its parts (tools/english/tails/node.js); this predicate is only
// there because a node keeps a result only when every node with several
// children below it has one.
for (var c = curNode.navigate(curNode.eFirstChild); c; c = c.navigate(c.eSiblingRight)) {
  if (c.constructionLine) c.toPredicate();
}
curPredicate.setPredicate("DO[WORD:HYPHENATED]");
