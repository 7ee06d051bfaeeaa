// Prepositional phrases: the children, with the predicates of the inner ones, go to
// Phrase.build (Functions/Phrase.js), whose text becomes this node's predicate.
var kids = [];
for (var c = curNode.navigate(curNode.eFirstChild); c; c = c.navigate(c.eSiblingRight)) {
  var p = c.constructionLine ? c.toPredicate() : 0;
  kids.push({pos: c.posType, spelling: c.spelling, data: c.data,
             inner: c.constructionLine != "", pred: p ? p.desc : ""});
}
curPredicate.setPredicate("Phrase.build(" + JSON.stringify({pos: curNode.posType, kids: kids}) + ")");
