// Verb groups and the verb table. A verb group gives an intermediate
// DO[VERB/FORMS/TIME/NEG/MODE/VOICE]: the verb's lemma, the features of its
// form, and what its auxiliaries and modal say. TIME is left out when the
// verb stands alone: the clause decides it from the subject (Phrase.js).
// It needs Common.js, which Phrase.js includes before it.

var MODAL_TIMES = {WILL: "FUTURE", SHALL: "FUTURE"};

// Whether a noun set of Acts.js (a Bloom filter, "BITS HASHES DIGITS", six
// bits to a digit) holds a word; about one word in two thousand that is not
// in the set is found in it too.
var SET_DIGITS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

function fnv(text) {
  var h = 2166136261;
  for (var i = 0; i < text.length; i++) {
    h = Math.imul(h ^ text.charCodeAt(i), 16777619) >>> 0;
  }
  return h;
}

function inSet(set, word) {
  var a = set.indexOf(" "), b = set.indexOf(" ", a + 1);
  var size = +set.substring(0, a), hashes = +set.substring(a + 1, b);
  var first = fnv(word), step = (fnv(word + "#") | 1) >>> 0;
  for (var i = 0; i < hashes; i++) {
    var bit = (first + i * step) % size;
    var digit = SET_DIGITS.indexOf(set.charAt(b + 1 + Math.floor(bit / 6)));
    if (!((digit >> (bit % 6)) & 1)) return false;
  }
  return true;
}

// Whether a noun phrase is a common noun that a noun set of Acts.js holds.
function classIn(set, text) {
  var p = parsePredicate(text || "");
  return !!p && p.primitive == "PP" && p.roles.CLASS !== undefined &&
         inSet(set, p.roles.CLASS);
}

// Whether a noun phrase names a thing one can touch (THINGS in Acts.js).
function isThing(text) { return classIn(THINGS, text); }

// Whether a subject may be someone who acts: a person's pronoun, a name
// without "the", or a noun of an animal, a group or a person (ANIMATE in
// Acts.js); for "and" and "or", the first of the two.
var THING_PRONOUNS = {IT: 1, THIS: 1, THAT: 1, THESE: 1, THOSE: 1, WHAT: 1, WHICH: 1,
                      NOTHING: 1, SOMETHING: 1, EVERYTHING: 1, ANYTHING: 1};

function isAnimate(text) {
  var p = parsePredicate(text || "");
  if (!p) return true;
  if (p.primitive == "AND" || p.primitive == "OR") return isAnimate(p.roles.VALUE1);
  if (p.primitive != "PP") return false;
  if (p.roles.PRONOUN !== undefined) return !THING_PRONOUNS[p.roles.PRONOUN];
  if (p.roles.NAME !== undefined && p.roles.DET !== undefined) return false;
  if (p.roles.CLASS === undefined) return true;
  return inSet(ANIMATE, p.roles.CLASS);
}

// Whether a noun phrase names a part of someone's body, with a possessive
// pronoun (BODY in Acts.js: his ear, its wings).
function isBodyPart(text) {
  var p = parsePredicate(text || "");
  if (!p || p.primitive != "PP" || p.roles.CLASS === undefined) return false;
  var owner = parsePredicate(p.roles.OWNER || "");
  return !!owner && owner.roles.PRONOUN !== undefined &&
         inSet(BODY, p.roles.CLASS);
}

// Whether a noun phrase names something abstract: a noun none of whose
// senses is a thing, someone or a place (ABSTRACT in Acts.js): the rules.
function isAbstract(text) { return classIn(ABSTRACT, text); }

// The letter of the domain of a noun phrase's common noun (DOMAINS in
// Acts.js) for which a verb has a reading of its own, or "". "a kind of
// hell" is of the domain of hell.
var DOMAIN_LETTERS = "fhsy";
var KIND_NOUNS = {KIND: 1, SORT: 1, TYPE: 1};

function objectDomain(readings, text) {
  var p = parsePredicate(text || "");
  if (p && p.primitive == "PP" && KIND_NOUNS[p.roles.CLASS] && p.roles.OF !== undefined) {
    return objectDomain(readings, p.roles.OF);
  }
  if (!p || p.primitive != "PP" || p.roles.CLASS === undefined) return "";
  for (var i = 0; i < DOMAIN_LETTERS.length; i++) {
    var letter = DOMAIN_LETTERS.charAt(i);
    if (readings.acts[letter] !== undefined &&
        inSet(DOMAINS, p.roles.CLASS + ":" + letter.toUpperCase())) {
      return letter;
    }
  }
  return "";
}

// The acts of the verb table's one-letter codes.
var ACT_CODES = {A: "ATRANS", T: "ATTEND", E: "EXPEL", G: "GRASP", I: "INGEST", B: "MBUILD",
                 V: "MOVE", M: "MTRANS", L: "PROPEL", P: "PTRANS", S: "SPEAK", D: "DO"};

// The readings of a verb lemma in the verb table (Acts.js): slot letter (i
// no object, t object, d two objects, c clause, v infinitive, g -ing, p an
// object that is a thing when the t reading is an act of the mind, w a
// receiver and a "with" phrase, o an object and an infinitive, b an object
// and a bare infinitive, j and k no object and an object when a thing is the
// subject, a an abstract object when the t reading is done to bodies or
// things, r an object and what the act makes of it, DOMAIN_LETTERS an
// object of that domain, m and n a sense of going somewhere with an object
// and without one) to act, and the frame changes. Null for a lemma the
// table does not have.
function readingsOf(lemma) {
  var key = "|" + lemma.substring(0, 2) + ":";
  var from = ACTS_AT.indexOf(key);
  if (from < 0) return null;
  var comma = ACTS_AT.indexOf(",", from);
  var lines = ACTS.substring(+ACTS_AT.substring(from + key.length, comma),
                             +ACTS_AT.substring(comma + 1, ACTS_AT.indexOf("|", comma)));
  var at = lines.indexOf("\n" + lemma + "=");
  if (at < 0) return null;
  var end = lines.indexOf("\n", at + 1);
  var parts = lines.substring(at + lemma.length + 2, end).split(";");
  var out = {acts: {}, changes: parts[1] ? parts[1].split(" ") : []};
  for (var i = 0; i + 1 < parts[0].length; i += 2) {
    out.acts[parts[0].charAt(i)] = ACT_CODES[parts[0].charAt(i + 1)];
  }
  return out;
}

// What an auxiliary or modal and the verb form after it make of a group:
// {time, mode, passive}, or null when they do not go together. aux is the
// datum's fields (kind or modal lemma, tense, NEG).
function auxiliary(pos, aux, forms) {
  var has = function(f) { return forms.indexOf(f) >= 0; };
  if (pos == "MODAL") {
    if (!has("BASE")) return null;
    var time = MODAL_TIMES[aux[0]];
    return time ? {time: time} : {time: "PRESENT", mode: aux[0]};
  }
  var kind = aux[0], tense = aux[1];
  if (kind == "DO" && has("BASE") && tense != "BASE") return {time: tense};
  if (kind == "BE" && has("GERUND")) return {time: tense};
  if (kind == "BE" && has("PARTICIPLE")) return {time: tense, passive: true};
  if (kind == "HAVE" && has("PARTICIPLE")) return {time: "PAST"};
  return null;
}

function verbGroup(n) {
  var k = n.kids;
  var verb = k[k.length - 1];
  if (verb.pos != "VERB") return "";
  var forms = dataFields(verb.data).slice(1);
  var roles = {VERB: lemmaOf(verb.spelling, verb.data), FORMS: forms.join("_")};
  if (k.length == 1) return makePredicate("DO", roles);
  // "let's" and a verb is what we are to do (let's go: MODE:LET).
  if (k[0].pos == "VERB") {
    if (lemmaOf(k[0].spelling, k[0].data) != "LET" || !isContraction(k[1]) ||
        forms.indexOf("BASE") < 0) {
      return "";
    }
    roles.TIME = "PRESENT";
    roles.MODE = "LET";
    if (k[2].pos == "NEG") roles.NEG = "YES";
    return makePredicate("DO", roles);
  }
  var first = dataFields(k[0].data);
  var negated = first[2] == "NEG";
  if (isContraction(k[0])) roles.S_CONTRACTED = "YES";
  var rest = [];
  for (var i = 1; i < k.length - 1; i++) {
    if (k[i].pos == "NEG") {
      if (negated) return "";
      negated = true;
    } else if (k[i].pos == "AUX") {
      rest.push(dataFields(k[i].data));
    }
  }
  var got;
  if (rest.length == 0) {
    got = auxiliary(k[0].pos, first, forms);
  } else {
    // Two auxiliaries: the second takes the verb, the first the second
    // (will be eaten, has been eaten, could have seen).
    var inner = auxiliary("AUX", rest[0], forms);
    var second = rest[0][1];
    var outerForm = second == "BASE" ? "BASE" : second == "PARTICIPLE" ? "PARTICIPLE"
                  : second == "GERUND" ? "GERUND" : "BASE";
    if (rest[0][0] == "HAVE" && k[0].pos == "MODAL") outerForm = "BASE";
    var outer = auxiliary(k[0].pos, first, [outerForm]);
    if (!inner || !outer) return "";
    got = {time: rest[0][0] == "HAVE" ? "PAST" : outer.time, mode: outer.mode,
           passive: inner.passive};
  }
  if (!got) return "";
  // "be" in its base form (to be socialized, will be) leaves the time to
  // what comes before it, as a lone verb does.
  if (rest.length == 0 && k[0].pos == "AUX" && first[1] == "BASE") {
    roles.FORMS = "BASE";
    if (got.passive) roles.VOICE = "PASSIVE";
    if (negated) roles.NEG = "YES";
    return makePredicate("DO", roles);
  }
  roles.TIME = got.time;
  if (got.mode) roles.MODE = got.mode;
  if (got.passive) roles.VOICE = "PASSIVE";
  if (negated) roles.NEG = "YES";
  return makePredicate("DO", roles);
}

// Whether a token is the "s" of "it's": "is" only after a pronoun, since
// after a noun it is mostly the genitive (the enemy's attacks).
function isContraction(kid) { return kid.pos == "AUX" && /^'?S$/.test(kid.spelling); }

function group(n) { return guarded(verbGroup, n); }
