// saw X: the subject turned its eyes to X.
var subject = curNode.parent.navigate(curNode.eSiblingLeft).toPredicate();
var seen = curNode.navigate(curNode.eNextSibling).toPredicate();
curPredicate.setPredicate("ATTEND[ACTOR:" + subject.desc +
    "/OBJECT:" + seen.desc + "/INSTRUMENT:EYES/TIME:PAST]");
