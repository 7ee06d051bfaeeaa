// went: the subject moved itself to the place after the verb. Without a
// place the verb phrase makes no act.
var subject = curNode.parent.navigate(curNode.eSiblingLeft);
var place = curNode.navigate(curNode.eNextSibling);
subject = subject && subject.toPredicate();
if (subject && place)
  curPredicate.setPredicate("PTRANS[ACTOR:" + subject.desc + "/OBJECT:" +
      subject.desc + "/TO:" + place.spelling + "/TIME:PAST]");
