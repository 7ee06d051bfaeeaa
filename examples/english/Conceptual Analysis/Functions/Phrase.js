// Phrases and clauses. A part-of-speech script sends its node as
// {pos, first, kids: [{pos, spelling, data, pred}]}, pred being the compact
// predicate of an inner child; build gives the node's predicate text, or the
// empty text when the node has no reading.
//
// Intermediate forms: a name is PP[NAME:JOHN] until it fills a role, a
// prepositional phrase is DO[PREP:WITH/VALUE:...], and a verb phrase is the
// verb group's DO[ACT/TIME/NEG/FRAME] with the roles filled so far.
uses(Common.js);
uses(Frames.js);

function shapeOf(kids) {
  var pos = [];
  for (var i = 0; i < kids.length; i++) pos.push(kids[i].pos);
  return pos.join(" ");
}

// A common noun phrase: PP with CLASS and no name.
function commonNoun(text) {
  var p = parsePredicate(text);
  return p && p.primitive == "PP" && p.roles.CLASS !== undefined ? p : null;
}

function nominal(k, shape) {
  if (shape == "NOUN") {
    var lemma = lemmaOf(k[0].spelling, k[0].data);
    if (hasFeature(k[0].data, "PROPER")) return makePredicate("PP", {NAME: lemma});
    var number = hasFeature(k[0].data, "PLURAL") ? "PLURAL" : "SINGULAR";
    return makePredicate("PP", {CLASS: lemma, NUMBER: number});
  }
  if (shape == "ADJ NOM") {
    var nom = commonNoun(k[1].pred);
    if (!nom || nom.roles.DET !== undefined) return "";
    var adj = lemmaOf(k[0].spelling, k[0].data);
    var old = nom.roles.ADJ;
    nom.roles.ADJ = old === undefined ? adj
                                      : makePredicate("AND", {VALUE1: adj, VALUE2: old});
    return makePredicate("PP", nom.roles);
  }
  return "";
}

function nounPhrase(k, shape) {
  switch (shape) {
    case "NOM": {
      var bare = parsePredicate(k[0].pred);
      var plural = bare && bare.roles.NUMBER == "PLURAL";
      return plural || (bare && bare.roles.NAME !== undefined) ? k[0].pred : "";
    }
    case "NAME":
      return makePredicate("PP", {NAME: k[0].spelling});
    case "PRON":
      return pronoun(k[0].data);
    case "DET NOM": {
      var nom = commonNoun(k[1].pred);
      if (!nom) return "";
      var det = dataFields(k[0].data);
      var number = det[2];
      if (number && nom.roles.NUMBER != number) return "";
      nom.roles.DET = det[0];
      return makePredicate("PP", nom.roles);
    }
    case "POSS NOM": {
      var owned = commonNoun(k[1].pred);
      if (!owned) return "";
      var poss = dataFields(k[0].data);
      owned.roles.OWNER = poss[1] == "NAME" ? lemmaOf(k[0].spelling, k[0].data)
                                            : pronoun(k[0].data);
      return makePredicate("PP", owned.roles);
    }
    case "NP PP": {
      var head = commonNoun(k[0].pred);
      var pp = parsePredicate(k[1].pred);
      if (!head || !pp || head.roles[pp.roles.PREP] !== undefined) return "";
      head.roles[pp.roles.PREP] = filler(pp.roles.VALUE);
      return makePredicate("PP", head.roles);
    }
    case "NP CONJ NP":
      return makePredicate(dataFields(k[1].data)[0], {VALUE1: k[0].pred, VALUE2: k[2].pred});
  }
  return "";
}

function prepositionalPhrase(k, shape) {
  if (shape != "PREP NP" && shape != "PREP NOM") return "";
  var prep = dataFields(k[0].data)[0].replace(/ /g, "_");
  return makePredicate("DO", {PREP: prep, VALUE: k[1].pred});
}

// Puts value into the role the frame gives the slot; false when the frame
// has no such slot or the role is taken.
function fill(vp, slot, value) {
  var role = readFrame(vp.roles.FRAME)[slot];
  if (!role || vp.roles[role] !== undefined) return false;
  vp.roles[role] = filler(value);
  return true;
}

function verbPhrase(k, shape) {
  var vp = parsePredicate(k[0].pred);
  if (!vp || vp.primitive != "DO" || vp.roles.ACT === undefined) return "";
  var ok = true;
  switch (shape) {
    case "VG":
      break;
    case "VG NP":
      ok = fill(vp, "obj", k[1].pred);
      break;
    case "VG NP NP":
      ok = fill(vp, "iobj", k[1].pred) && fill(vp, "obj", k[2].pred);
      break;
    case "VP PP": {
      var pp = parsePredicate(k[1].pred);
      ok = pp && fill(vp, pp.roles.PREP.toLowerCase(), pp.roles.VALUE);
      break;
    }
    case "VG COMP CLAUSE":
      ok = fill(vp, "that", k[2].pred);
      break;
    case "VG NP COMP CLAUSE":
      ok = fill(vp, "iobj", k[1].pred) && fill(vp, "that", k[3].pred);
      break;
    default:
      ok = false;
  }
  return ok ? makePredicate("DO", vp.roles) : "";
}

function clause(k, shape) {
  if (shape == "CLAUSE CONJ CLAUSE") {
    return makePredicate(dataFields(k[1].data)[0], {VALUE1: k[0].pred, VALUE2: k[2].pred});
  }
  if (shape != "NP VP") return "";
  var vp = parsePredicate(k[1].pred);
  if (!vp || vp.primitive != "DO" || !fill(vp, "subj", k[0].pred)) return "";
  var roles = {};
  for (var role in vp.roles) {
    if (role != "ACT" && role != "NEG" && role != "FRAME") roles[role] = vp.roles[role];
  }
  var act = makePredicate(vp.roles.ACT, roles);
  return vp.roles.NEG ? makePredicate("NOT", {VALUE: act}) : act;
}

function phrase(n) {
  var k = n.kids;
  for (var i = 0; i < k.length; i++) {
    if (k[i].inner && !k[i].pred) return "";
  }
  var shape = shapeOf(k);
  switch (n.pos) {
    case "NOM": return nominal(k, shape);
    case "NP": return nounPhrase(k, shape);
    case "PP": return prepositionalPhrase(k, shape);
    case "VP": return verbPhrase(k, shape);
    case "CLAUSE": return clause(k, shape);
    case "SENTENCE": return n.first == 0 && shape == "CLAUSE PUNCT" ? k[0].pred : "";
  }
  return "";
}

function build(n) { return guarded(phrase, n); }
