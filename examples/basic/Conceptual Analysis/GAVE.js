// gave X Y: the subject passed the possession of Y to X. A verb phrase
// without both objects ("Mary gave John") makes no act.
var subject = curNode.parent.navigate(curNode.eSiblingLeft);
var receiver = curNode.navigate(curNode.eNextSibling);
var object = receiver && receiver.navigate(receiver.eNextSibling);
subject = subject && subject.toPredicate();
receiver = receiver && receiver.toPredicate();
object = object && object.toPredicate();
if (subject && receiver && object)
  curPredicate.setPredicate("ATRANS[ACTOR:" + subject.desc + "/OBJECT:" +
      object.desc + "/TO:" + receiver.desc + "/TIME:PAST]");
