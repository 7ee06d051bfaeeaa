// Which predicates the kit keeps and which it prefers.
uses(Common.js);

var ACT_NAMES = ["ATRANS", "ATTEND", "EXPEL", "GRASP", "INGEST", "MBUILD", "MOVE",
                 "MTRANS", "PROPEL", "PTRANS", "SPEAK"];

// Acts that mean nothing without what they act on.
var NEEDS_OBJECT = {ATRANS: 1, ATTEND: 1, GRASP: 1, INGEST: 1, MTRANS: 1, PROPEL: 1};

// A clause: an act, a negated clause, or clauses joined by AND or OR.
function isClause(p) {
  if (!p) return false;
  if (ACT_NAMES.indexOf(p.primitive) >= 0) return true;
  if (p.primitive == "NOT") return isClause(parsePredicate(p.roles.VALUE || ""));
  if (p.primitive == "AND" || p.primitive == "OR") {
    return isClause(parsePredicate(p.roles.VALUE1 || ""));
  }
  return false;
}

// A clause is complete when every act in it has its time, someone acting or
// receiving, the object its act needs, and complete clauses as objects.
function isComplete(p) {
  if (!isClause(p)) return false;
  var r = p.roles;
  if (p.primitive == "NOT") return isComplete(parsePredicate(r.VALUE));
  if (p.primitive == "AND" || p.primitive == "OR") {
    return r.VALUE2 !== undefined && isComplete(parsePredicate(r.VALUE1)) &&
           isComplete(parsePredicate(r.VALUE2));
  }
  if (r.TIME === undefined) return false;
  if (r.ACTOR === undefined && r.TO === undefined) return false;
  if (NEEDS_OBJECT[p.primitive] && r.OBJECT === undefined) return false;
  var object = parsePredicate(r.OBJECT || "");
  return !isClause(object) || isComplete(object);
}

// The filled roles of a clause's acts.
function filledRoles(p) {
  if (p.primitive == "NOT") return filledRoles(parsePredicate(p.roles.VALUE));
  if (p.primitive == "AND" || p.primitive == "OR") {
    return filledRoles(parsePredicate(p.roles.VALUE1)) +
           filledRoles(parsePredicate(p.roles.VALUE2));
  }
  return Object.keys(p.roles).length;
}

// All role-filler pairs, nested ones included.
function allPairs(text) {
  var p = parsePredicate(text);
  if (!p) return 0;
  var n = 0;
  for (var role in p.roles) n += 1 + allPairs(p.roles[role]);
  return n;
}

// True when a is preferred to b: more filled roles, then the simpler reading
// (fewer pairs in all), then the text that sorts first, so that the choice
// does not depend on the order in which the readings come.
function prefers(a, b) {
  var ra = filledRoles(parsePredicate(a)), rb = filledRoles(parsePredicate(b));
  if (ra != rb) return ra > rb;
  var pa = allPairs(a), pb = allPairs(b);
  if (pa != pb) return pa < pb;
  return a < b;
}

// The text itself when it is a complete clause, else the empty text.
function complete(text) {
  return guarded(function(t) { return isComplete(parsePredicate(t)) ? t : ""; }, text);
}

// The preferred one of two predicate texts; b when neither is preferred.
function better(a, b) {
  return guarded(function() { return prefers(a, b) ? a : b; }, null);
}
