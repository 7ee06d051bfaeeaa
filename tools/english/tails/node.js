// The node's children, with the predicates of the inner ones, go to build
// (Phrase.js above), whose text becomes this node's predicate. A HYPHEN
// child is one word: its parts joined by hyphens, a noun taking its number
// from its last part.
function hyphenated(c) {
  var left = c.navigate(c.eFirstChild), right = left;
  while (right.navigate(right.eSiblingRight)) right = right.navigate(right.eSiblingRight);
  var a = left.constructionLine == "HYPHEN" ? hyphenated(left)
                                            : {spelling: left.spelling, data: left.data};
  var b = right.constructionLine == "HYPHEN" ? hyphenated(right)
                                             : {spelling: right.spelling, data: right.data};
  var spelling = a.spelling + "-" + b.spelling;
  if (c.posType != "NOUN") return {spelling: spelling, data: spelling};
  var plural = hasFeature(b.data, "PLURAL");
  var last = plural ? lemmaOf(b.spelling, b.data) : b.spelling;
  return {spelling: spelling,
          data: a.spelling + "-" + last + (plural ? ",PLURAL" : ",SINGULAR")};
}
var kids = [];
for (var c = curNode.navigate(curNode.eFirstChild); c; c = c.navigate(c.eSiblingRight)) {
  if (c.constructionLine == "HYPHEN") {
    c.toPredicate();
    var word = hyphenated(c);
    kids.push({pos: c.posType, spelling: word.spelling, data: word.data, inner: false,
               pred: ""});
    continue;
  }
  var p = c.constructionLine ? c.toPredicate() : 0;
  kids.push({pos: c.posType, spelling: c.spelling, data: c.data,
             inner: c.constructionLine != "", pred: p ? p.desc : ""});
}
var leaf = curNode;
while (leaf.navigate(leaf.eFirstChild)) leaf = leaf.navigate(leaf.eFirstChild);
var text = build({pos: curNode.posType, first: leaf.wordIndex, kids: kids});
if (text) curPredicate.setPredicate(text);
