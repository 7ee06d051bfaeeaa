// gave X Y: the subject passed the possession of Y to X.
var subject = curNode.parent.navigate(curNode.eSiblingLeft).toPredicate();
var receiver = curNode.navigate(curNode.eNextSibling).toPredicate();
var object = curNode.parent.navigate(curNode.eLastChild).toPredicate();
curPredicate.setPredicate("ATRANS[ACTOR:" + subject.desc + "/OBJECT:" +
    object.desc + "/TO:" + receiver.desc + "/TIME:PAST]");
