// Every name is a person called by that name.
curPredicate.setPredicate("PP[NAME:" + curNode.spelling + "]");
