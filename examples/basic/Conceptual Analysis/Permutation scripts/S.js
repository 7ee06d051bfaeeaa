// S: [NP] [VP] ([PUNCT]) -> SENTENCE. A sentence means what its verb
// phrase means.
curPredicate = curNode.navigate(curNode.eChild, "VP").toPredicate();
