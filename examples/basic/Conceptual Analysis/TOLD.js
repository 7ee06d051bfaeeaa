// told X that C: the subject passed the thought C to X.
var subject = curNode.parent.navigate(curNode.eSiblingLeft).toPredicate();
var hearer = curNode.navigate(curNode.eNextSibling).toPredicate();
var thought = curNode.parent.navigate(curNode.eChild, "CLAUSE").toPredicate();
curPredicate.setPredicate("MTRANS[ACTOR:" + subject.desc + "/OBJECT:" +
    thought.desc + "/TO:" + hearer.desc + "/TIME:PAST]");
