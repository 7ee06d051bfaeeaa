// Sentences: a clause and the final punctuation, starting at the first word
// (first is the word index of the leftmost token), so that a clause found
// inside a sentence the grammar does not cover gives no predicate.
var kids = [];
for (var c = curNode.navigate(curNode.eFirstChild); c; c = c.navigate(c.eSiblingRight)) {
  var p = c.constructionLine ? c.toPredicate() : 0;
  kids.push({pos: c.posType, spelling: c.spelling, data: c.data,
             inner: c.constructionLine != "", pred: p ? p.desc : ""});
}
var leaf = curNode;
while (leaf.navigate(leaf.eFirstChild)) leaf = leaf.navigate(leaf.eFirstChild);
curPredicate.setPredicate("Phrase.build(" +
    JSON.stringify({pos: curNode.posType, first: leaf.wordIndex, kids: kids}) + ")");
