// Which predicates the kit keeps and which it prefers.
uses(Common.js);

var ACT_NAMES = ["ATRANS", "ATTEND", "EXPEL", "GRASP", "INGEST", "MBUILD", "MOVE",
                 "MTRANS", "PROPEL", "PTRANS", "SPEAK"];

// The roles of the conceptual frame; a role named by a preposition counts
// less when two readings fill as many roles.
var CORE_ROLES = {ACTOR: 1, OBJECT: 1, TO: 1, FROM: 1, INSTRUMENT: 1, TIME: 1, MODE: 1,
                  LINK: 1, PURPOSE: 1, WHEN: 1};
// What a noun phrase or a state says of its thing is no place.
var NOUN_ROLES = {CLASS: 1, NAME: 1, PRONOUN: 1, NUMBER: 1, PERSON: 1, DET: 1, ADJ: 1,
                  OWNER: 1, COUNT: 1, ISA: 1};

// A clause: an act (DO included), a state (a PP with a time), a negated
// clause, or clauses joined by AND or OR.
function isClause(p) {
  if (!p) return false;
  if (ACT_NAMES.indexOf(p.primitive) >= 0 || p.primitive == "DO") return true;
  if (p.primitive == "PP") return p.roles.TIME !== undefined;
  if (p.primitive == "NOT") return isClause(parsePredicate(p.roles.VALUE || ""));
  if (p.primitive == "AND" || p.primitive == "OR") {
    return isClause(parsePredicate(p.roles.VALUE1 || ""));
  }
  return false;
}

// A clause is complete when every act in it has its time (an order has
// none), someone acting, receiving, acted on or taken from (I was
// mugged), and complete clauses as objects.
function isComplete(p) {
  if (!isClause(p)) return false;
  var r = p.roles;
  if (p.primitive == "NOT") return isComplete(parsePredicate(r.VALUE));
  if (p.primitive == "AND" || p.primitive == "OR") {
    return r.VALUE2 !== undefined && isComplete(parsePredicate(r.VALUE1)) &&
           isComplete(parsePredicate(r.VALUE2));
  }
  var order = r.MODE == "IMPERATIVE";
  if (p.primitive == "PP") return true;
  if (r.TIME === undefined && !order) return false;
  if (r.ACTOR === undefined && r.TO === undefined && r.OBJECT === undefined &&
      r.FROM === undefined && !order) {
    return false;
  }
  var object = parsePredicate(r.OBJECT || "");
  return !isClause(object) || isComplete(object) || object.roles.TIME === undefined;
}

// The filled roles of a clause's acts, those of the clauses that fill its
// roles included (a purpose counts for its act's roles only); a state
// counts what it says of its subject, its time and its conjunction.
function filledRoles(p) {
  if (p.primitive == "PP") return p.roles.LINK !== undefined ? 3 : 2;
  if (p.primitive == "NOT") return filledRoles(parsePredicate(p.roles.VALUE));
  if (p.primitive == "AND" || p.primitive == "OR") {
    return filledRoles(parsePredicate(p.roles.VALUE1)) +
           filledRoles(parsePredicate(p.roles.VALUE2));
  }
  var n = 0;
  for (var role in p.roles) {
    var inner = parsePredicate(p.roles[role]);
    if (role != "PURPOSE") n++;
    if (isClause(inner)) n += filledRoles(inner);
  }
  return n;
}

// All role-filler pairs, nested ones included.
function allPairs(text) {
  var p = parsePredicate(text);
  if (!p) return 0;
  var n = 0;
  for (var role in p.roles) n += 1 + allPairs(p.roles[role]);
  return n;
}

// Roles named by a preposition, nested clauses' included.
function prepositionRoles(p) {
  if (!p) return 0;
  if (p.primitive == "NOT") return prepositionRoles(parsePredicate(p.roles.VALUE));
  if (p.primitive == "AND" || p.primitive == "OR") {
    return prepositionRoles(parsePredicate(p.roles.VALUE1)) +
           prepositionRoles(parsePredicate(p.roles.VALUE2));
  }
  var n = 0;
  for (var role in p.roles) n += CORE_ROLES[role] || (p.primitive == "PP" && NOUN_ROLES[role]) ? 0 : 1;
  return n;
}

// Singular common nouns without determiner or owner ("drink milk"): a
// reading with fewer of them is preferred, since most such nouns are a
// word's other reading (a red bicycle, the heavy box).
function bareNouns(text) {
  var n = 0;
  for (var at = text.indexOf("PP["); at >= 0; at = text.indexOf("PP[", at + 3)) {
    var end = closing(text, at + 3);
    var p = parsePredicate(text.substring(at, end + 1));
    if (p && p.roles.CLASS !== undefined && p.roles.NUMBER == "SINGULAR" &&
        p.roles.DET === undefined && p.roles.OWNER === undefined &&
        p.roles.COUNT === undefined && !pluralInForm(p.roles.CLASS)) {
      n++;
    }
    // So is a number alone, which mostly counts the noun after it (two days).
    if (p && p.roles.COUNT !== undefined && p.roles.CLASS === undefined) n++;
  }
  return n;
}

// Where the bracket closes that is open at `from` in the text.
function closing(text, from) {
  var depth = 1;
  for (var i = from; i < text.length; i++) {
    if (text.charAt(i) == "[") depth++;
    if (text.charAt(i) == "]" && --depth == 0) return i;
  }
  return text.length - 1;
}

// True when a is preferred to b: fewer bare singular nouns, then more
// filled roles, then more purposes (formed to spur research: "spur" is
// rather a verb than a noun of a compound), then fewer roles named by a preposition (a multi-word verb
// and its object before a verb and a place: rolled up the window), then
// fewer DO acts (a verb's primitive before a sense that has none), then a
// statement before an order, then the simpler reading (fewer pairs in all),
// then the text that sorts first, so that the choice does not depend on the
// order in which the readings come.
// Acts of a clause that no one does and that are no order: passives
// without "by". Such a reading gives way to a state (I was tired).
function agentless(p) {
  if (!p) return 0;
  var r = p.roles;
  if (p.primitive == "NOT") return agentless(parsePredicate(r.VALUE || ""));
  if (p.primitive == "AND" || p.primitive == "OR") {
    return agentless(parsePredicate(r.VALUE1 || "")) + agentless(parsePredicate(r.VALUE2 || ""));
  }
  var act = ACT_NAMES.indexOf(p.primitive) >= 0 || p.primitive == "DO";
  return act && r.ACTOR === undefined && r.MODE != "IMPERATIVE" ? 1 : 0;
}

function prefers(a, b) {
  var pa0 = parsePredicate(a), pb0 = parsePredicate(b);
  var ba = bareNouns(a), bb = bareNouns(b);
  if (ba != bb) return ba < bb;
  var ra = filledRoles(pa0), rb = filledRoles(pb0);
  if (ra != rb) return ra > rb;
  var wa = a.split("PURPOSE:").length, wb = b.split("PURPOSE:").length;
  if (wa != wb) return wa > wb;
  var na = prepositionRoles(pa0), nb = prepositionRoles(pb0);
  if (na != nb) return na < nb;
  var ga = agentless(pa0), gb = agentless(pb0);
  if (ga != gb) return ga < gb;
  var da = a.split("DO[").length, db = b.split("DO[").length;
  if (da != db) return da < db;
  var oa = a.indexOf("MODE:IMPERATIVE") >= 0, ob = b.indexOf("MODE:IMPERATIVE") >= 0;
  if (oa != ob) return ob;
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
