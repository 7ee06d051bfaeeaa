// Verb groups: the act of the verb (Acts.js, made from the verb table),
// the tense from the verb or from its auxiliary or modal, and negation.
// The result is an intermediate DO[ACT/TIME/NEG/FRAME] that the verb
// phrase and the clause fill in (Phrase.js).
uses(Common.js);
uses(Frames.js);
uses(Acts.js);

function verbGroup(n) {
  var k = n.kids;
  var verb = k[k.length - 1];
  if (verb.pos != "VERB") return "";
  var entry = ACTS[lemmaOf(verb.spelling, verb.data)];
  if (!entry) return "";
  var words = entry.split(" ");
  var act = words[0];
  var forms = dataFields(verb.data).slice(1);
  var has = function(f) { return forms.indexOf(f) >= 0; };
  var time, negated = false;
  if (k.length == 1) {
    if (has("PAST")) time = "PAST";
    else if (has("BASE") || has("PRESENT3")) time = "PRESENT";
    else return "";
  } else {
    var aux = dataFields(k[0].data);
    var kind = aux[0], tense = aux[1];
    negated = aux[2] == "NEG" || k.length == 3;
    if (k.length == 3 && (k[1].pos != "NEG" || aux[2] == "NEG")) return "";
    if (k[0].pos == "MODAL") {
      if (tense != "FUTURE" || !has("BASE")) return "";
      time = "FUTURE";
    } else if (kind == "DO" && has("BASE")) {
      time = tense;
    } else if (kind == "BE" && has("GERUND")) {
      time = tense;
    } else if (kind == "HAVE" && has("PARTICIPLE")) {
      time = "PAST";
    } else {
      return "";
    }
  }
  var roles = {ACT: act, TIME: time};
  if (negated) roles.NEG = "YES";
  roles.FRAME = frameFor(act, words.slice(1));
  return makePredicate("DO", roles);
}

function group(n) { return guarded(verbGroup, n); }
