// VP: [VERB] ... -> VP. The verb's script builds the act from the words
// around it, so the verb phrase means what its verb means.
curPredicate = curNode.navigate(curNode.eFirstChild).toPredicate();
