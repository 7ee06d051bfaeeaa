// Verb groups: the verb, its auxiliary or modal and the negation go to
// Verb.group (Functions/Verb.js), which looks the act up in the verb table.
var kids = [];
for (var c = curNode.navigate(curNode.eFirstChild); c; c = c.navigate(c.eSiblingRight)) {
  kids.push({pos: c.posType, spelling: c.spelling, data: c.data});
}
curPredicate.setPredicate("Verb.group(" + JSON.stringify({pos: curNode.posType, kids: kids}) + ")");
