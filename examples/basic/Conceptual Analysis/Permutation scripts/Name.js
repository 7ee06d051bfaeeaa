// Name: [NAME] -> NP. The noun phrase means what its name means.
curPredicate = curNode.navigate(curNode.eFirstChild).toPredicate();
