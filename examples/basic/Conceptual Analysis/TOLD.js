// told X that C: the subject passed the thought C to X. Without a hearer
// and a clause the verb phrase makes no act.
var subject = curNode.parent.navigate(curNode.eSiblingLeft);
var hearer = curNode.navigate(curNode.eNextSibling);
var thought = curNode.parent.navigate(curNode.eChild, "CLAUSE");
subject = subject && subject.toPredicate();
hearer = hearer && hearer.toPredicate();
thought = thought && thought.toPredicate();
if (subject && hearer && thought)
  curPredicate.setPredicate("MTRANS[ACTOR:" + subject.desc + "/OBJECT:" +
      thought.desc + "/TO:" + hearer.desc + "/TIME:PAST]");
