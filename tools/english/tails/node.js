// The node's children, with the predicates of the inner ones, go to build
// (Phrase.js above), whose text becomes this node's predicate.
var kids = [];
for (var c = curNode.navigate(curNode.eFirstChild); c; c = c.navigate(c.eSiblingRight)) {
  var p = c.constructionLine ? c.toPredicate() : 0;
  kids.push({pos: c.posType, spelling: c.spelling, data: c.data,
             inner: c.constructionLine != "", pred: p ? p.desc : ""});
}
var leaf = curNode;
while (leaf.navigate(leaf.eFirstChild)) leaf = leaf.navigate(leaf.eFirstChild);
var text = build({pos: curNode.posType, first: leaf.wordIndex, kids: kids});
if (text) curPredicate.setPredicate(text);
