// went: the subject moved itself to the place after the verb.
var subject = curNode.parent.navigate(curNode.eSiblingLeft).toPredicate();
var place = curNode.navigate(curNode.eNextSibling).spelling;
curPredicate.setPredicate("PTRANS[ACTOR:" + subject.desc + "/OBJECT:" +
    subject.desc + "/TO:" + place + "/TIME:PAST]");
