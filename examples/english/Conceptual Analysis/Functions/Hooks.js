// Entity junction: joins the interpretation of a node's current initializer
// with that of the previous ones. Two interpretations of the same primitive
// whose roles do not disagree become one predicate with the roles of both;
// anything else gives the empty text, on which the engine joins them with
// AND.
uses(Common.js);

function entityJunction(current, previous) {
  return guarded(function() {
    var a = parsePredicate(current), b = parsePredicate(previous);
    if (!a || !b || a.primitive != b.primitive) return "";
    var roles = {};
    for (var role in b.roles) roles[role] = b.roles[role];
    for (var role2 in a.roles) {
      if (roles[role2] !== undefined && roles[role2] != a.roles[role2]) return "";
      roles[role2] = a.roles[role2];
    }
    return makePredicate(a.primitive, roles);
  }, null);
}
