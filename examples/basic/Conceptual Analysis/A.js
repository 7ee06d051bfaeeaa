// A determiner marks the noun's predicate as indefinite.
curPredicate.setRoleFillerPair("REF", "INDEF");
