// A determiner marks the noun's predicate as definite.
curPredicate.setRoleFillerPair("REF", "DEF");
