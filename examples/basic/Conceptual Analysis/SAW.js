// saw X: the subject turned its eyes to X. The parser also tries "saw"
// with nothing after it ("John saw"): such a phrase makes no act, and the
// post-processing drops it.
var subject = curNode.parent.navigate(curNode.eSiblingLeft);
var seen = curNode.navigate(curNode.eNextSibling);
subject = subject && subject.toPredicate();
seen = seen && seen.toPredicate();
if (subject && seen)
  curPredicate.setPredicate("ATTEND[ACTOR:" + subject.desc + "/OBJECT:" +
      seen.desc + "/INSTRUMENT:EYES/TIME:PAST]");
