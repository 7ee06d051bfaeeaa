// Clause: [NP] [VP] -> CLAUSE. A clause means what its verb phrase means.
curPredicate = curNode.navigate(curNode.eChild, "VP").toPredicate();
