// Phrases and clauses. A part-of-speech script sends its node as
// {pos, first, kids: [{pos, spelling, data, inner, pred}]}, pred being the
// compact predicate of an inner child; build gives the node's predicate
// text, or the empty text when the node has no reading.
//
// Intermediate forms: a name is PP[NAME:JOHN] until it fills a role, a
// prepositional phrase is DO[PREP:WITH/VALUE:...], and a verb phrase is the
// verb group's DO[VERB/FORMS/TIME/...] (Verb.js) with the syntactic slots
// filled so far: S_OBJ, S_IOBJ, S_THAT (a clause), S_INF and S_ING (a verb
// phrase; S_BARE when the infinitive has no "to"), S_PART (a particle),
// S_STATE (an adjective, noun phrase or prepositional phrase after "be")
// and P_<preposition>. The clause turns the slots into the roles of the act
// its verb reads as (resolve).
uses(Common.js);
uses(Frames.js);
uses(Verb.js);

// Verbs that say what the subject is like when an adjective follows.
var COPULAS = {BE: 1, SEEM: 1, LOOK: 1, BECOME: 1, APPEAR: 1, FEEL: 1, GET: 1, GROW: 1,
               REMAIN: 1, STAY: 1, SOUND: 1, TASTE: 1, SMELL: 1, TURN: 1, GO: 1, KEEP: 1,
               PROVE: 1, WAX: 1};
// Verbs that say so only before a few adjectives: most words after them
// are adverbs (fell ill, not fell back; came true, ran dry).
var BECOMING = {
  FALL: {ILL: 1, SICK: 1, ASLEEP: 1, SILENT: 1, QUIET: 1, DUMB: 1, PREGNANT: 1, DORMANT: 1,
         VACANT: 1, SLACK: 1, LAME: 1, STILL: 1},
  COME: {TRUE: 1, UNTIED: 1, UNDONE: 1, LOOSE: 1, ALIVE: 1, CLEAN: 1, OPEN: 1, UNSTUCK: 1,
         UNGLUED: 1, UNHINGED: 1},
  RUN: {DRY: 1, WILD: 1, LOW: 1, SHORT: 1, COLD: 1, RAMPANT: 1, RIOT: 1, SMALL: 1, LARGE: 1}
};

// Prepositions that also go alone after a verb as adverbs (walk over,
// look around).
var ADVERB_PARTICLES = {OVER: 1, ABOUT: 1, AROUND: 1, ACROSS: 1, THROUGH: 1, ALONG: 1, UP: 1,
                        DOWN: 1, IN: 1, OUT: 1, OFF: 1, ON: 1, BY: 1, PAST: 1, INSIDE: 1,
                        OUTSIDE: 1, BEHIND: 1, BELOW: 1, ABOVE: 1, UNDERNEATH: 1};

// Copulas before a noun phrase (became president, remained friends).
var NOUN_COPULAS = {BECOME: 1, REMAIN: 1, SEEM: 1};

// Copulas that take no adverb alone.
var LINKING_ONLY = {SEEM: 1, SOUND: 1, SMELL: 1, TASTE: 1, BECOME: 1};

// Nouns of time, and the words before them that make a noun phrase tell
// when (every day, last night); such a phrase is no object.
var TIME_NOUNS = {NIGHT: 1, MORNING: 1, EVENING: 1, AFTERNOON: 1, DAY: 1, WEEK: 1,
                  MONTH: 1, YEAR: 1, TIME: 1, SUMMER: 1, WINTER: 1, SPRING: 1, FALL: 1,
                  AUTUMN: 1, WEEKEND: 1, HOUR: 1, MINUTE: 1, SECOND: 1, MOMENT: 1,
                  SEASON: 1, CENTURY: 1, DECADE: 1, DAWN: 1, DUSK: 1, NOON: 1, MIDNIGHT: 1,
                  NIGHTFALL: 1, SUNRISE: 1, SUNSET: 1, MONDAY: 1, TUESDAY: 1, WEDNESDAY: 1,
                  THURSDAY: 1, FRIDAY: 1, SATURDAY: 1, SUNDAY: 1, JANUARY: 1, FEBRUARY: 1,
                  MARCH: 1, APRIL: 1, MAY: 1, JUNE: 1, JULY: 1, AUGUST: 1, SEPTEMBER: 1,
                  OCTOBER: 1, NOVEMBER: 1, DECEMBER: 1};
// Nouns that the lexicon has only in the singular and that are their own
// plural (300 people, two aspirin).
var SAME_PLURAL = {PEOPLE: 1, CATTLE: 1, POLICE: 1, SHEEP: 1, DEER: 1, FISH: 1, SALMON: 1,
                   TROUT: 1, ASPIRIN: 1, AIRCRAFT: 1, OFFSPRING: 1, SPECIES: 1, SERIES: 1,
                   PERSONNEL: 1, LIVESTOCK: 1, POULTRY: 1};
var TIME_WORDS = {EVERY: 1, EACH: 1, LAST: 1, NEXT: 1, THIS: 1, ALL: 1, AGO: 1};

function isTimePhrase(text) {
  var p = parsePredicate(text || "");
  if (!p || p.primitive != "PP" || !TIME_NOUNS[p.roles.CLASS]) return false;
  return !!(TIME_WORDS[p.roles.DET] || TIME_WORDS[p.roles.ADJ]);
}

// A phrase such as "on Sunday" or "in the morning" tells when.
var TIME_PREPS = {ON: 1, IN: 1, AT: 1, DURING: 1};

function isTimeOf(prep, value) {
  if (!TIME_PREPS[prep]) return false;
  var p = parsePredicate(value || "");
  if (!p || p.primitive != "PP") return false;
  // A number alone of four digits after "in" is a year (in 1990).
  var year = prep == "IN" && p.roles.CLASS === undefined &&
             /^1[0-9]{3}$|^20[0-9]{2}$/.test(p.roles.COUNT || "");
  return year || !!TIME_NOUNS[p.roles.CLASS];
}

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

function countOf(k) {
  if (k.pos != "NUM") return "";
  var n = dataFields(k.data)[0];
  return n || k.spelling.replace(/\.$/, "");
}

// A singular noun before a name makes a longer name (North America, Mount
// Kilimanjaro, WW II).
function titledName(k, text) {
  var p = parsePredicate(text);
  if (!p || p.primitive != "PP" || p.roles.NAME === undefined || p.roles.DET !== undefined ||
      hasFeature(k.data, "PLURAL")) {
    return "";
  }
  return makePredicate("PP", {NAME: lemmaOf(k.spelling, k.data) + " " + p.roles.NAME});
}

function nominal(k, shape) {
  if (shape == "NOUN") {
    var lemma = lemmaOf(k[0].spelling, k[0].data);
    // Days and months are names that take a determiner (every Sunday).
    if (hasFeature(k[0].data, "PROPER") && !TIME_NOUNS[lemma]) {
      return makePredicate("PP", {NAME: lemma});
    }
    var number = hasFeature(k[0].data, "PLURAL") ? "PLURAL" : "SINGULAR";
    return makePredicate("PP", {CLASS: lemma, NUMBER: number});
  }
  var nom = commonNoun(k[1].pred);
  if (!nom && shape == "NOUN NOM") return titledName(k[0], k[1].pred);
  if (!nom || nom.roles.DET !== undefined) return "";
  if (shape == "NUM NOM") {
    if (nom.roles.COUNT !== undefined) return "";
    var count = countOf(k[0]);
    if (!/^[0-9]+$/.test(count)) return "";
    if ((count == "1") != (nom.roles.NUMBER == "SINGULAR") &&
        !(count != "1" && SAME_PLURAL[nom.roles.CLASS])) {
      return "";
    }
    if (count != "1") nom.roles.NUMBER = "PLURAL";
    nom.roles.COUNT = count;
    return makePredicate("PP", nom.roles);
  }
  // A participle before a noun is its adjective (the kidnapped tourist, a
  // sprained ankle, the starving cows).
  var participle = shape == "VERB NOM" &&
                   (hasFeature(k[0].data, "PARTICIPLE") || hasFeature(k[0].data, "GERUND"));
  if (shape != "ADJ NOM" && shape != "NOUN NOM" && !participle) return "";
  if (nom.roles.COUNT !== undefined) return "";
  var adj = participle ? k[0].spelling : lemmaOf(k[0].spelling, k[0].data);
  if (shape == "NOUN NOM" && hasFeature(k[0].data, "PLURAL")) return "";
  var old = nom.roles.ADJ;
  nom.roles.ADJ = old === undefined ? adj : makePredicate("AND", {VALUE1: adj, VALUE2: old});
  return makePredicate("PP", nom.roles);
}

// Whether a determiner's number (empty for any) fits a nominal; a noun
// that is its own plural fits both, and a counted one becomes plural.
function agreesWith(number, nom) {
  if (!number || nom.roles.NUMBER == number) return true;
  if (number != "PLURAL" || !(SAME_PLURAL[nom.roles.CLASS] || pluralInForm(nom.roles.CLASS))) {
    return false;
  }
  nom.roles.NUMBER = "PLURAL";
  return true;
}

function nounPhrase(k, shape) {
  switch (shape) {
    case "NOM":
      return k[0].pred;
    case "DET VERB NOM": case "POSS VERB NOM": {
      var described = nominal(k.slice(1), "VERB NOM");
      if (!described) return "";
      return nounPhrase([k[0], {pos: "NOM", pred: described}], k[0].pos + " NOM");
    }
    case "NAME":
      return makePredicate("PP", {NAME: k[0].spelling});
    case "NUM": {
      // A number alone (count to 100); "one" alone is the pronoun.
      var count = countOf(k[0]);
      return /^[0-9]+$/.test(count) && count != "1" ? makePredicate("PP", {COUNT: count})
                                                    : "";
    }
    case "NAME NAME":
      return makePredicate("PP", {NAME: k[0].spelling + " " + k[1].spelling});
    case "PRON":
      return pronoun(k[0].data);
    case "DET NOM": {
      var nom = commonNoun(k[1].pred);
      var det = dataFields(k[0].data);
      // A noun that WordNet writes with a capital takes "the" as a name
      // (the Bible, the Pacific): a place or a thing rather than someone.
      var named = nom ? null : parsePredicate(k[1].pred);
      if (named && named.roles.NAME !== undefined && det[0] == "THE") {
        named.roles.DET = "THE";
        return makePredicate("PP", named.roles);
      }
      if (!nom) return "";
      if (!agreesWith(det[2], nom)) return "";
      nom.roles.DET = det[0];
      return makePredicate("PP", nom.roles);
    }
    case "DET NOUN PREP NOM": case "NOUN PREP NOM": {
      // "a lot of", "lots of": a quantifier of its own; "a couple of" and
      // "a number of" count a plural.
      var much = commonNoun(k[k.length - 1].pred);
      if (!much || much.roles.DET !== undefined || much.roles.COUNT !== undefined) return "";
      var words = [];
      for (var w = 0; w < k.length - 1; w++) words.push(k[w].spelling);
      var quantity = words.join(" ");
      if (/^A (COUPLE|NUMBER) OF$/.test(quantity) && much.roles.NUMBER != "PLURAL") return "";
      much.roles.DET = quantity;
      return makePredicate("PP", much.roles);
    }
    case "DET DET NOM": case "DET POSS NOM": {
      var some = commonNoun(k[2].pred);
      if (!some) return "";
      if (dataFields(k[0].data)[0] == "A") {
        // "a few": a quantifier of its own.
        if (some.roles.NUMBER != "PLURAL") return "";
        some.roles.DET = "A FEW";
        return makePredicate("PP", some.roles);
      }
      // "all the cake", "both his hands": the first word is the quantifier,
      // the second owns or points as before a noun alone.
      var inner = parsePredicate(nounPhrase(k.slice(1), k[1].pos + " NOM"));
      var first = dataFields(k[0].data);
      if (!inner || inner.roles.DET == "A" || !agreesWith(first[2], inner)) return "";
      inner.roles.DET = first[0];
      return makePredicate("PP", inner.roles);
    }
    case "POSS NOM": {
      var owned = commonNoun(k[1].pred);
      if (!owned) return "";
      var poss = dataFields(k[0].data);
      owned.roles.OWNER = poss[1] == "NAME" ? lemmaOf(k[0].spelling, k[0].data)
                                            : pronoun(k[0].data);
      return makePredicate("PP", owned.roles);
    }
    case "NP GEN NOM": {
      var thing = commonNoun(k[2].pred);
      var owner = parsePredicate(k[0].pred);
      if (!thing || !owner || owner.primitive != "PP") return "";
      thing.roles.OWNER = filler(k[0].pred);
      return makePredicate("PP", thing.roles);
    }
    case "NP PP": {
      var head = commonNoun(k[0].pred);
      var pp = parsePredicate(k[1].pred);
      if (!head || !pp || head.roles[pp.roles.PREP] !== undefined) return "";
      head.roles[pp.roles.PREP] = filler(pp.roles.VALUE);
      return makePredicate("PP", head.roles);
    }
    case "NP ADV": {
      // A time ago: the ago is an adjective of the time.
      var ago = parsePredicate(k[0].pred);
      if (!ago || ago.primitive != "PP" || !TIME_NOUNS[ago.roles.CLASS] ||
          ago.roles.ADJ !== undefined) {
        return "";
      }
      ago.roles.ADJ = "AGO";
      return makePredicate("PP", ago.roles);
    }
    case "NP CONJ NP":
      return makePredicate(dataFields(k[1].data)[0], {VALUE1: k[0].pred, VALUE2: k[2].pred});
    case "NP WH VP": case "NP COMP VP": {
      // A relative clause: kept on the noun phrase as REL until the phrase
      // fills a role (relativesOf).
      var who = parsePredicate(k[0].pred);
      var rel = verbPhraseOf(k[2].pred);
      if (!who || who.primitive != "PP" || who.roles.REL !== undefined || !rel) return "";
      if (k[1].pos == "WH" && !(k[1].data in {WHO: 1, WHICH: 1})) return "";
      who.roles.REL = k[2].pred;
      return makePredicate("PP", who.roles);
    }
    case "DET NOM WH NP VP": case "DET NOM COMP NP VP":
    case "POSS NOM WH NP VP": case "POSS NOM COMP NP VP":
    case "DET NOM PRON VP": case "POSS NOM PRON VP": {
      // A relative clause on the object (the necklace that she had seen):
      // its verb phrase takes the noun phrase as object and keeps its own
      // subject (S_RELSUBJ) for withoutRelative. The grammar gives it only
      // to a noun with a determiner or owner, which keeps the trees of
      // "told John that Tom saw..." few (the Earley parser stops at 200).
      var text = nounPhrase(k.slice(0, 2), k[0].pos + " NOM");
      var seen = parsePredicate(text);
      var bare = k.length == 4;
      var clause = verbPhraseOf(k[k.length - 1].pred);
      if (!seen || seen.primitive != "PP" || !clause || clause.roles.CONJ !== undefined ||
          clause.roles.S_STATE !== undefined || clause.roles.S_OBJ !== undefined ||
          clause.roles.S_IOBJ !== undefined) {
        return "";
      }
      if (k[2].pos == "WH" && !(k[2].data in {WHO: 1, WHICH: 1})) return "";
      clause.roles.S_RELSUBJ = bare ? pronoun(k[2].data) : k[3].pred;
      if (k[2].pos != "WH") clause.roles.S_RELTHAT = "YES";
      seen.roles.REL = makePredicate("DO", clause.roles);
      return makePredicate("PP", seen.roles);
    }
    case "NP PUNCT NP CONJ NP": case "NP PUNCT NP PUNCT CONJ NP": {
      // A list, with or without a comma before its conjunction.
      var n = k.length;
      if (k[1].spelling != "," || (n == 6 && k[3].spelling != ",")) return "";
      var conj = dataFields(k[n - 2].data)[0];
      return makePredicate(conj, {VALUE1: k[0].pred,
                                  VALUE2: makePredicate(conj, {VALUE1: k[2].pred,
                                                               VALUE2: k[n - 1].pred})});
    }
  }
  return "";
}

function prepositionalPhrase(k, shape) {
  if (shape == "PREP VP" && dataFields(k[0].data)[0] == "TO") {
    // What an act is for (went to the store to buy milk): the verb phrase
    // waits for the clause's subject (purposeOf).
    var aim = verbPhraseOf(k[1].pred);
    if (!aim || aim.roles.TIME !== undefined || !hasForm(aim, "BASE")) return "";
    return makePredicate("DO", {PREP: "PURPOSE", VALUE: k[1].pred});
  }
  if (shape == "PREP VP") {
    var ing = verbPhraseOf(k[1].pred);
    if (!ing || ing.roles.TIME !== undefined || !hasForm(ing, "GERUND")) return "";
    var done = resolve(k[1].pred, undefined, "complement");
    if (!done) return "";
    return makePredicate("DO", {PREP: dataFields(k[0].data)[0].replace(/ /g, "_"),
                                VALUE: done});
  }
  if (shape != "PREP NP") return "";
  var prep = dataFields(k[0].data)[0].replace(/ /g, "_");
  return makePredicate("DO", {PREP: prep, VALUE: k[1].pred});
}

// A verb phrase predicate with its roles, or null.
function verbPhraseOf(text) {
  var vp = parsePredicate(text);
  return vp && vp.primitive == "DO" && (vp.roles.VERB !== undefined ||
                                        vp.roles.CONJ !== undefined) ? vp : null;
}

// Puts value into a free slot; false when the slot is taken.
function put(vp, slot, value) {
  if (vp.roles.CONJ !== undefined || vp.roles[slot] !== undefined) return false;
  vp.roles[slot] = value;
  return true;
}

function particleOf(kid) {
  return kid.pos == "PREP" ? dataFields(kid.data)[0] : lemmaOf(kid.spelling, kid.data);
}

function verbPhrase(k, shape) {
  if (k[0].pos == "AUX") return statePhrase(k, shape);
  if (k[0].pos == "ADV") return k[1].pred;
  var vp = verbPhraseOf(k[0].pred);
  if (!vp) return "";
  var ok = true;
  switch (shape) {
    case "VG":
      break;
    case "VG NP":
      ok = !isTimePhrase(k[1].pred) && put(vp, "S_OBJ", k[1].pred);
      break;
    case "VP NP":
      ok = isTimePhrase(k[1].pred) && put(vp, "P_WHEN", k[1].pred);
      break;
    case "VG NP NP":
      // A relative clause does not end before a second object, a number
      // alone counts the noun after it (retired three batters), and "her"
      // at the end of a longer phrase owns the noun after it (invoiced the
      // company for her expenses).
      ok = !isTimePhrase(k[2].pred) && k[1].pred.indexOf("/REL:") < 0 &&
           !/ HER$/.test(k[1].spelling) &&
           !/^PP\[COUNT:[0-9]+\]$/.test(k[1].pred) &&
           k[1].pred.indexOf("[REL:") < 0 &&
           put(vp, "S_IOBJ", k[1].pred) && put(vp, "S_OBJ", k[2].pred);
      // A reflexive first object may be what the second says it is
      // (professed herself a nun).
      if (ok && /SEL(F|VES)$/.test(k[1].spelling)) vp.roles.S_SELF = "YES";
      break;
    case "VG PREP": case "VG ADV":
      if (k[1].spelling == "AGO") return "";
      if (k[1].pos == "ADV" && LINKING_ONLY[vp.roles.VERB]) return "";
      ok = put(vp, "S_PART", particleOf(k[1])) && put(vp, "S_PARTPOS", k[1].pos);
      break;
    case "VG PREP NP": case "VG ADV NP":
      // "work on" and "Sunday" are a verb and a time, not a verb and its object.
      ok = !isTimeOf(particleOf(k[1]), k[2].pred) &&
           put(vp, "S_PART", particleOf(k[1])) && put(vp, "S_PARTPOS", "PHRASAL") &&
           put(vp, "S_OBJ", k[2].pred);
      break;
    case "VG NP PREP": case "VG NP ADV":
      ok = put(vp, "S_OBJ", k[1].pred) && put(vp, "S_PART", particleOf(k[2])) &&
           put(vp, "S_PARTPOS", "PHRASAL");
      break;
    case "VG NP ADJ": {
      // The object and what the act makes of it (rendered her immobile).
      var object = parsePredicate(k[1].pred);
      if (!object || object.primitive != "PP" || object.roles.ADJ !== undefined) return "";
      object.roles.ADJ = lemmaOf(k[2].spelling, k[2].data);
      ok = put(vp, "S_OBJ", makePredicate("PP", object.roles));
      // A participle after the noun says what it is (the funds intended for
      // them); any other adjective needs a verb that makes its object so.
      if (!/ED$/.test(k[2].spelling)) ok = ok && put(vp, "S_RESULT", "YES");
      break;
    }
    case "VG ADJ": case "VG ADV ADJ": {
      var adj = k[k.length - 1], quality = lemmaOf(adj.spelling, adj.data);
      var becoming = BECOMING[vp.roles.VERB];
      ok = (COPULAS[vp.roles.VERB] || (becoming && becoming[quality])) &&
           put(vp, "S_STATE", "ADJ:" + quality);
      break;
    }
    case "VP PP": {
      // "of" belongs to the noun before it (a glass of milk), if there is one
      // (smells of smoke, died of cancer).
      var pp = parsePredicate(k[1].pred);
      // "out" and "of" are one preposition (ran out of the room): the
      // tokenizer's OUT OF cannot be followed by its noun phrase.
      if (pp && pp.roles.PREP == "OF" && vp.roles.S_PART == "OUT" &&
          vp.roles.P_OUT_OF === undefined) {
        delete vp.roles.S_PART;
        delete vp.roles.S_PARTPOS;
        pp.roles.PREP = "OUT_OF";
      }
      // A pronoun takes no "of" phrase (robbed him of his savings).
      var pronounObject = vp.roles.S_IOBJ === undefined && vp.roles.S_OBJ !== undefined &&
                          parsePredicate(vp.roles.S_OBJ).roles.PRONOUN !== undefined;
      ok = pp && (pp.roles.PREP != "OF" || !hasSlots(k[0].pred) || pronounObject) &&
           put(vp, "P_" + (isTimeOf(pp.roles.PREP, pp.roles.VALUE) ? "WHEN" : pp.roles.PREP),
               pp.roles.VALUE);
      break;
    }
    case "VP ADV":
      if (k[1].spelling == "AGO") return "";
      // After "seem" or "sound" alone the word says what the subject is
      // like (this sounds good), not how it sounds.
      if (LINKING_ONLY[vp.roles.VERB] && !hasSlots(k[0].pred)) return "";
      break;
    case "VG PREP VP": case "VG NP PREP VP": {
      var inf = verbPhraseOf(k[k.length - 1].pred);
      ok = inf && inf.roles.TIME === undefined && hasForm(inf, "BASE") &&
           put(vp, "S_INF", k[k.length - 1].pred) &&
           (k.length == 3 || put(vp, "S_OBJ", k[1].pred));
      break;
    }
    case "VG NP VP": {
      var bare = verbPhraseOf(k[2].pred);
      ok = bare && bare.roles.TIME === undefined && hasForm(bare, "BASE") &&
           put(vp, "S_OBJ", k[1].pred) &&
           put(vp, "S_INF", k[2].pred) && put(vp, "S_BARE", "YES");
      break;
    }
    case "VG VP": {
      var made = verbPhraseOf(k[1].pred);
      if (made && made.roles.TIME === undefined && made.roles.VERB !== undefined &&
          hasForm(made, "PARTICIPLE") && !hasForm(made, "GERUND") &&
          !/(^|\/)S_/.test(k[1].pred)) {
        // "get" before a participle is a passive (got promoted); a copula
        // before one says what the subject is like (became habituated).
        if (vp.roles.VERB == "GET") {
          made.roles.VOICE = "PASSIVE";
          made.roles.FORMS = vp.roles.FORMS;
          var kept = ["TIME", "MODE", "NEG"];
          for (var i = 0; i < kept.length; i++) {
            if (vp.roles[kept[i]] !== undefined) made.roles[kept[i]] = vp.roles[kept[i]];
          }
          return makePredicate("DO", made.roles);
        }
        if (!COPULAS[vp.roles.VERB] || vp.roles.VERB == "BE" ||
            k[1].spelling.indexOf(" ") >= 0) {
          return "";
        }
        ok = put(vp, "S_STATE", "ADJ:" + k[1].spelling);
        break;
      }
      var ing = made;
      ok = ing && ing.roles.TIME === undefined && hasForm(ing, "GERUND") &&
           put(vp, "S_ING", k[1].pred);
      break;
    }
    case "VP CONJ VP": {
      // A participle with no object after a passive shares its auxiliary
      // and modal (the thief was tarred and feathered, it can be changed and
      // reissued).
      var second = k[2].pred, first = verbPhraseOf(k[0].pred), then = verbPhraseOf(second);
      if (first && then && first.roles.VOICE == "PASSIVE" && then.roles.TIME === undefined &&
          then.roles.VERB !== undefined && then.roles.S_OBJ === undefined &&
          hasForm(then, "PARTICIPLE")) {
        then.roles.VOICE = "PASSIVE";
        then.roles.TIME = first.roles.TIME;
        if (first.roles.MODE !== undefined) then.roles.MODE = first.roles.MODE;
        second = makePredicate("DO", then.roles);
      }
      return makePredicate("DO", {CONJ: dataFields(k[1].data)[0], VALUE1: k[0].pred,
                                  VALUE2: second});
    }
    default: {
      // A complement clause, with or without "that" and an indirect object.
      var last = k[k.length - 1];
      if (last.pos != "CLAUSE" || last.pred.indexOf("MODE:QUESTION") >= 0) return "";
      ok = put(vp, "S_THAT", last.pred) && (k.length < 3 || k[1].pos != "NP" ||
                                            put(vp, "S_IOBJ", k[1].pred));
      if (k[k.length - 2].pos != "COMP") vp.roles.S_NOTHAT = "YES";
    }
  }
  return ok ? makePredicate("DO", vp.roles) : "";
}

// The prepositions of a way or an end of a motion.
var PATH_PREPOSITIONS = ["INTO", "ONTO", "FROM", "ACROSS", "ALONG", "THROUGH", "DOWN", "UP",
                         "PAST", "OUT_OF", "TOWARD", "TOWARDS"];

// Whether a noun phrase names a part of the subject's body (she compressed
// her lips, toss your head): its owner is the subject's pronoun, or "you"
// after no subject. After a noun it may be someone else's (the bullet
// struck her thigh).
function ownBodyPart(text, subject) {
  if (!isBodyPart(text)) return false;
  var owner = parsePredicate(parsePredicate(text).roles.OWNER).roles.PRONOUN;
  var who = subject ? parsePredicate(subject) : null;
  return subject ? !!who && who.roles.PRONOUN == owner : owner == "YOU";
}

// Whether a noun phrase names someone: a person's pronoun, or a noun of a
// group or a person that names no thing one can touch.
function isSomeone(text) {
  var phrase = parsePredicate(text);
  return !!phrase && (commonNoun(text) || phrase.roles.PRONOUN !== undefined) &&
         isAnimate(text) && !isThing(text);
}

// Whether a verb phrase's roles hold a phrase of such a preposition; with
// concrete, one whose noun is no abstract one (into the room, not into
// ruin) nor someone (shut off from her friends), and after "into" or "out
// of" no bare noun, which is mostly what something is made into or of (clay
// into bricks, a house out of straw).
function hasPath(r, concrete) {
  for (var i = 0; i < PATH_PREPOSITIONS.length; i++) {
    var filler = r["P_" + PATH_PREPOSITIONS[i]];
    if (filler === undefined) continue;
    if (!concrete) return true;
    var noun = commonNoun(filler);
    var bare = noun && noun.roles.DET === undefined && noun.roles.OWNER === undefined;
    if (!isAbstract(filler) && !isSomeone(filler) &&
        !(bare && (PATH_PREPOSITIONS[i] == "INTO" || PATH_PREPOSITIONS[i] == "OUT_OF"))) {
      return true;
    }
  }
  return false;
}

// Whether a verb phrase has a slot or a prepositional phrase filled yet.
function hasSlots(text) { return /(^|\/)[SP]_/.test(text); }

function copyRoles(roles) {
  var out = {};
  for (var role in roles) out[role] = roles[role];
  return out;
}

function hasForm(vp, form) {
  return (vp.roles.FORMS || "").split("_").indexOf(form) >= 0;
}

// "be" and what follows it: an adjective, a noun phrase or a place.
function statePhrase(k, shape) {
  var aux = dataFields(k[0].data);
  if (aux[0] != "BE" || aux[1] == "BASE" || aux[1] == "PARTICIPLE" || aux[1] == "GERUND") {
    return "";
  }
  var roles = {VERB: "BE", TIME: aux[1]};
  if (aux[2] == "NEG" || k[1].pos == "NEG") roles.NEG = "YES";
  if (isContraction(k[0])) roles.S_CONTRACTED = "YES";
  var what = k[k.length - 1];
  if (what.pos == "ADJ") {
    roles.S_STATE = "ADJ:" + lemmaOf(what.spelling, what.data);
  } else if (what.pos == "NP") {
    roles.S_STATE = "ISA:" + filler(what.pred);
  } else {
    var pp = parsePredicate(what.pred);
    if (!pp) return "";
    roles.S_STATE = pp.roles.PREP + ":" + filler(pp.roles.VALUE);
  }
  return makePredicate("DO", roles);
}

// Person and number of a subject: "3S" for a third person singular, "P"
// for the others, "" when unknown.
function agreementOf(subject) {
  var p = parsePredicate(subject || "");
  if (!p) return "";
  if (p.primitive == "AND") return "P";
  if (p.primitive != "PP") return "";
  if (p.roles.NAME !== undefined) return "3S";
  if (p.roles.PRONOUN !== undefined) {
    return p.roles.PERSON == "3" && p.roles.NUMBER == "SINGULAR" ? "3S" : "P";
  }
  if ((pluralInForm(p.roles.CLASS) || SAME_PLURAL[p.roles.CLASS]) &&
      p.roles.NUMBER == "SINGULAR") {
    return "";
  }
  return p.roles.NUMBER == "PLURAL" ? "P" : "3S";
}

// The time a lone verb form gives after a subject, or "" when they do not
// agree (he go) or the form is not finite.
function finiteTime(vp, subject) {
  var who = agreementOf(subject);
  if (hasForm(vp, "PAST") && (who == "3S" || !hasForm(vp, "BASE") || who == "")) {
    return "PAST";
  }
  if (hasForm(vp, "PRESENT3")) return who == "P" ? "" : "PRESENT";
  if (hasForm(vp, "BASE")) return who == "3S" ? (hasForm(vp, "PAST") ? "PAST" : "") : "PRESENT";
  return hasForm(vp, "PAST") ? "PAST" : "";
}

// Relative clauses met while a clause's roles are filled, each the
// predicate of its own clause; resolve joins them to the clause with AND.
var relatives = [];

// A noun phrase without its relative clause, which goes to `relatives`
// with the noun phrase as its subject.
function withoutRelative(text) {
  var p = parsePredicate(text || "");
  if (!p || p.primitive != "PP" || p.roles.REL === undefined) return text;
  var rel = p.roles.REL;
  delete p.roles.REL;
  var np = makePredicate("PP", p.roles);
  var done = verbPhraseOf(rel);
  if (done && done.roles.S_RELSUBJ !== undefined) {
    // A relative clause on the object: the noun phrase is its object.
    var subject = done.roles.S_RELSUBJ;
    delete done.roles.S_RELSUBJ;
    delete done.roles.S_RELTHAT;
    done.roles.S_OBJ = np;
    relatives.push(resolve(makePredicate("DO", done.roles), subject, "clause"));
  } else {
    relatives.push(resolve(rel, np, "clause"));
  }
  return np;
}

// The act of a verb phrase given its subject. how: "clause" (a finite
// clause), "imperative", "question" or "complement" (an infinitive or -ing
// form, no time). An infinitive's actor is the object when there is one
// (told him to go: MTRANS to him), else the subject.
function resolve(text, subject, how) {
  var before = relatives.length;
  var out = resolveAct(text, subject, how);
  var found = relatives.splice(before, relatives.length - before);
  for (var i = 0; i < found.length && out; i++) {
    out = found[i] ? makePredicate("AND", {VALUE1: out, VALUE2: found[i]}) : "";
  }
  return out;
}

function resolveAct(text, subject, how) {
  var vp = verbPhraseOf(text);
  if (!vp) return "";
  var r = vp.roles;
  if (r.CONJ !== undefined) {
    var a = resolve(r.VALUE1, subject, how), b = resolve(r.VALUE2, subject, how);
    return a && b ? makePredicate(r.CONJ, {VALUE1: a, VALUE2: b}) : "";
  }
  // "let's" needs no subject: it is what we are to do (let's rent a car:
  // MODE:LET with we as the actor).
  if (r.MODE == "LET" && how != "suggestion") {
    return how == "imperative" ? resolveAct(text, pronoun("WE,1,PLURAL"), "suggestion") : "";
  }
  var time = r.TIME;
  if (r.S_CONTRACTED) {
    var said = parsePredicate(subject || "");
    if (!said || (said.roles.PRONOUN === undefined && said.roles.CLASS != "THERE")) return "";
  }
  if (how == "imperative" || how == "complement") {
    if (how == "imperative" && time !== undefined && !(r.NEG && time == "PRESENT")) return "";
    if (how == "complement" && time !== undefined) return "";
    if (time === undefined && !hasForm(vp, "BASE") && !(how == "complement" &&
                                                        hasForm(vp, "GERUND"))) {
      return "";
    }
    time = undefined;
  } else if (time === undefined) {
    time = finiteTime(vp, subject);
    if (!time) return "";
  }
  var act;
  // After "become" or "remain" a noun phrase alone is what the subject is
  // (she became a doctor), when the subject is one noun phrase with a time.
  if (NOUN_COPULAS[r.VERB] && r.S_OBJ !== undefined && time && /^PP\[/.test(subject || "") &&
      !/(^|\/)S_(IOBJ|THAT|INF|ING|PART)/.test(text)) {
    r = copyRoles(r);
    r.S_STATE = "ISA:" + filler(withoutRelative(r.S_OBJ));
    delete r.S_OBJ;
  }
  if (r.S_STATE !== undefined) {
    if (!time) return "";
    act = state(r, subject, time);
  } else {
    act = action(r, subject, how);
    if (act && time) act.roles.TIME = act.future ? "FUTURE" : time;
  }
  if (!act) return "";
  if (r.MODE) act.roles.MODE = r.MODE;
  if (how == "imperative") act.roles.MODE = "IMPERATIVE";
  if (how == "question") act.roles.MODE = "QUESTION";
  var out = makePredicate(act.primitive, act.roles);
  return r.NEG ? makePredicate("NOT", {VALUE: out}) : out;
}

// The act a purpose's verb phrase reads as, done by the clause's subject.
function purposeOf(text, subject) {
  return resolve(text, subject, "complement");
}

// Whether an -ing word is the form of a verb that has a reading with no
// object (RAINING: RAIN, SWINGING: SWING, RUNNING: RUN, HOPING: HOPE).
function doneAlone(word) {
  // "missing" is what a thing is (the key is missing), not a failing.
  if (!/ING$/.test(word) || word == "MISSING") return false;
  var base = word.substring(0, word.length - 3);
  var tries = [base, base + "E"];
  if (base.length > 2 && base.charAt(base.length - 1) == base.charAt(base.length - 2)) {
    tries.push(base.substring(0, base.length - 1));
  }
  for (var i = 0; i < tries.length; i++) {
    var readings = readingsOf(tries[i]);
    if (readings && readings.acts.i !== undefined) return true;
  }
  return false;
}

// A state: the subject's PP with the adjective, class or place and a time.
function state(r, subject, time) {
  var s = parsePredicate(withoutRelative(subject) || "");
  if (!s || s.primitive != "PP" || r.S_OBJ !== undefined) return null;
  var colon = r.S_STATE.indexOf(":");
  var role = r.S_STATE.substring(0, colon), value = r.S_STATE.substring(colon + 1);
  if (role == "ISA" && s.roles.CLASS == "THERE" && s.roles.DET === undefined &&
      s.roles.OWNER === undefined) {
    // "There was noise in the kitchen": the state is the noun phrase's
    // being, with the places and times the sentence gives.
    s = parsePredicate(value);
    if (!s || s.primitive != "PP" || s.roles.TIME !== undefined) return null;
  } else if (role == "ADJ" && s.roles.ADJ !== undefined) {
    // The subject's own adjectives come first (the old man was tired).
    s.roles.ADJ = makePredicate("AND", {VALUE1: s.roles.ADJ, VALUE2: value});
  } else {
    if (s.roles[role] !== undefined) return null;
    s.roles[role] = value;
  }
  // "is going to sing" tells a time to come, not a state.
  if (r.S_STATE == "ADJ:GOING" && r.P_PURPOSE !== undefined) return null;
  // An -ing form of a verb that goes without an object tells what the
  // subject is doing (it is raining), not what it is like (it is
  // interesting: "interest" needs an object).
  if (role == "ADJ" && doneAlone(value)) return null;
  s.roles.TIME = time;
  for (var slot in r) {
    if (slot.indexOf("P_") != 0) continue;
    if (s.roles[slot.substring(2)] !== undefined) return null;
    var value = slot == "P_PURPOSE" ? purposeOf(r[slot], subject)
                                    : filler(withoutRelative(r[slot]));
    if (!value) return null;
    s.roles[slot.substring(2)] = value;
  }
  return s;
}

// The slot letter of the verb table that a verb phrase's filled slots ask
// for, with the letters to fall back on.
function slotLetters(r, passive) {
  // A clause without "that" needs a verb of saying or thinking (interrupt
  // the program for the following messages has no clause).
  if (r.S_THAT !== undefined) return r.S_NOTHAT ? "c" : "ct";
  // An infinitive needs a verb that takes one (decided to go, told him to
  // go); after any other verb it says what the act is for (prepositional
  // phrases read it).
  if (r.S_BARE !== undefined) return "b";
  if (r.S_INF !== undefined) return r.S_OBJ !== undefined || passive ? "o" : "v";
  if (r.S_ING !== undefined) return "gt";
  if (r.S_RESULT) return "r";
  if (passive) return r.S_OBJ !== undefined ? "dt" : "t";
  if (r.S_IOBJ !== undefined) return "dt";
  if (r.S_OBJ !== undefined) return "t";
  return "i";
}

// The multi-word verb that a verb and its object's noun and determiner
// spell, or null; "did it" and "get it" are mostly no idioms, so a pronoun
// makes none. With an adjective or an owner the object is the noun's own
// (strike a new chord).
function idiomOf(lemma, object) {
  var p = parsePredicate(object || "");
  if (!p || p.primitive != "PP" || p.roles.CLASS === undefined ||
      p.roles.ADJ !== undefined || p.roles.OWNER !== undefined ||
      p.roles.COUNT !== undefined) {
    return null;
  }
  var nouns = p.roles.NUMBER == "PLURAL" ? [p.roles.CLASS + "S", p.roles.CLASS + "ES"]
                                         : [p.roles.CLASS];
  var dets = p.roles.DET === undefined ? [""] : p.roles.DET == "A" ? ["A ", "AN "]
                                                                    : [p.roles.DET + " "];
  for (var i = 0; i < dets.length; i++) {
    for (var j = 0; j < nouns.length; j++) {
      var words = lemma + " " + dets[i] + nouns[j];
      if (readingsOf(words)) return words;
    }
  }
  return null;
}

function action(r, subject, how) {
  var lemma = r.VERB;
  // "have to" is an obligation: the infinitive's act with MODE:MUST.
  if (lemma == "HAVE" && r.S_INF !== undefined && r.S_OBJ === undefined) {
    var must = parsePredicate(resolve(r.S_INF, subject, "complement"));
    if (!must || must.primitive == "NOT" || must.roles.MODE !== undefined) return null;
    must.roles.MODE = "MUST";
    for (var outer in r) {
      if (outer.indexOf("P_") != 0) continue;
      var place = outer.substring(2);
      if (must.roles[place] !== undefined) return null;
      must.roles[place] = filler(r[outer]);
    }
    return must;
  }
  // "used to" tells what was done then (horses used to tow barges).
  if (lemma == "USE" && r.S_INF !== undefined && r.S_OBJ === undefined &&
      r.VOICE != "PASSIVE" && hasForm({roles: r}, "PAST")) {
    var then = parsePredicate(resolve(r.S_INF, subject, "complement"));
    if (!then || then.primitive == "NOT" || then.roles.TIME !== undefined) return null;
    return then;
  }
  // "be going to" is the infinitive's act to come.
  if (lemma == "GO" && r.S_INF !== undefined && r.S_OBJ === undefined && r.TIME !== undefined &&
      hasForm({roles: r}, "GERUND")) {
    var coming = parsePredicate(resolve(r.S_INF, subject, "complement"));
    if (!coming || coming.primitive == "NOT" || coming.roles.MODE !== undefined) return null;
    coming.future = true;
    return coming;
  }
  if (r.S_PART !== undefined) {
    // The multi-word verb when WordNet has it for the slots filled; else an
    // adverb after the verb says no more than how (walk over: "walk over"
    // is only defeating someone).
    var phrasal = lemma + " " + r.S_PART, own = readingsOf(phrasal);
    var adverbial = r.S_PARTPOS == "ADV" || (r.S_PARTPOS == "PREP" && ADVERB_PARTICLES[r.S_PART]);
    var fits = false, wanted = slotLetters(r, r.VOICE == "PASSIVE");
    for (var f = 0; own && f < wanted.length; f++) fits = fits || !!own.acts[wanted.charAt(f)];
    if (own && (fits || !adverbial)) lemma = phrasal;
    else if (!adverbial) return null;
  }
  // A verb and its object that WordNet lists as one verb read as that verb
  // (the house caught fire, the restaurant changed hands).
  var idiom = r.S_PART === undefined && r.VOICE != "PASSIVE" && idiomOf(lemma, r.S_OBJ);
  if (idiom) {
    // A phrase on the idiom's noun belongs to the clause (struck a chord
    // with the listeners), but for "of", which names what the idiom is
    // done to (took notice of the house).
    var held = parsePredicate(r.S_OBJ).roles;
    for (var role in held) {
      if (role != "CLASS" && role != "NUMBER" && role != "DET" && role != "OF") return null;
    }
    lemma = idiom;
    r = copyRoles(r);
    delete r.S_OBJ;
    if (held.OF !== undefined) r.S_OBJ = held.OF;
  }
  // A hyphenated verb that WordNet lacks reads as the verb written without
  // its hyphens (pre-exist), else as its last part (pan-roast).
  var hyphen = lemma.lastIndexOf("-");
  var readings = readingsOf(lemma) ||
                 (hyphen > 0 && (readingsOf(lemma.replace(/-/g, "")) ||
                                 readingsOf(lemma.substring(hyphen + 1))));
  if (!readings) return null;
  // WordNet gives some idioms only with an object, some only without
  // (pass judgment on them, take notice of it).
  if (idiom && readings.acts.t === undefined) readings.acts.t = readings.acts.i;
  if (idiom && readings.acts.i === undefined) readings.acts.i = readings.acts.t;
  // Only someone receives a second object or is told a clause (no one
  // called "the old" gets the old ideas; read the book that she wrote is a
  // relative clause).
  if (r.S_IOBJ !== undefined && (r.VOICE != "PASSIVE" || r.S_THAT !== undefined) &&
      !isAnimate(r.S_IOBJ)) {
    return null;
  }
  // "do" takes no clause: "what do whales eat" asks what they eat.
  if (r.S_THAT !== undefined && lemma == "DO") return null;
  // After a verb that takes a "that" clause, someone and "that" begin the
  // clause (told the children that she left), not a relative clause on them.
  if (r.S_OBJ !== undefined && r.S_OBJ.indexOf("S_RELTHAT:YES") >= 0 &&
      readings.acts.c !== undefined && isAnimate(r.S_OBJ)) {
    return null;
  }
  var passive = r.VOICE == "PASSIVE";
  // Making someone someone (made him a star, elected her mayor): the object
  // is the first one, with what it becomes as ISA.
  if (readings.acts.r !== undefined && !passive && r.S_IOBJ !== undefined && !r.S_SELF &&
      isAnimate(r.S_IOBJ) && isAnimate(r.S_OBJ) && parsePredicate(r.S_OBJ).roles.CLASS) {
    var made = parsePredicate(withoutRelative(r.S_IOBJ));
    if (!made || made.primitive != "PP" || made.roles.ISA !== undefined) return null;
    made.roles.ISA = filler(withoutRelative(r.S_OBJ));
    r = copyRoles(r);
    r.S_OBJ = makePredicate("PP", made.roles);
    r.S_RESULT = "YES";
    delete r.S_IOBJ;
  }
  var letters = slotLetters(r, passive), name;
  for (var i = 0; i < letters.length && !name; i++) name = readings.acts[letters.charAt(i)];
  if (!name) return null;
  // Something one cannot touch as the subject reads in the verb's first
  // sense for things (Tuesday follows Monday, panic struck me); a thing one
  // can touch keeps the sense for someone (the sun rises, his hands shook).
  var forThings = {i: "j", t: "k"}[letters.charAt(0)];
  if (forThings && !passive && subject !== undefined &&
      readings.acts[forThings] !== undefined && !isAnimate(subject) && !isThing(subject)) {
    name = readings.acts[forThings];
  }
  // Two objects need a verb that gives, tells or sends; a sense with no
  // primitive does not take a second object (used her good connections),
  // nor does a passive of a verb that WordNet never gives two.
  if (letters.charAt(0) == "d" && readings.acts.d === undefined &&
      (name == "DO" || passive)) {
    return null;
  }
  // When WordNet gives the verb no two objects, "her" before a noun is
  // rather its owner (crossed her legs), and a possessive before two nouns
  // owns the phrase they make rather than the first alone (met his female
  // friends).
  if (letters.charAt(0) == "d" && readings.acts.d === undefined && !r.S_SELF) {
    if (parsePredicate(r.S_IOBJ).roles.PRONOUN == "SHE") return null;
    var first = commonNoun(r.S_IOBJ), second = commonNoun(r.S_OBJ);
    if (first && second && first.roles.OWNER !== undefined && first.roles.DET === undefined &&
        second.roles.DET === undefined && second.roles.OWNER === undefined) {
      return null;
    }
  }
  // A passive keeps one object at most (he was given a book).
  if (passive && r.S_IOBJ !== undefined) return null;
  // A verb of the mind whose object is a thing reads in its sense for things
  // (clarify the butter).
  if (letters.charAt(0) == "t" && readings.acts.p !== undefined &&
      isThing(passive ? subject : r.S_OBJ)) {
    name = readings.acts.p;
  }
  // A verb done to bodies or things whose object is neither reads in its
  // sense for such objects (follow the rules, raise a question).
  if (letters.charAt(0) == "t" && readings.acts.a !== undefined && !passive &&
      isAbstract(r.S_OBJ)) {
    name = readings.acts.a;
  }
  // An object of a domain that the verb has a sense for reads in that sense
  // (raise money, take sugar, raise his hand).
  var domain = letters.charAt(0) == "t" ? objectDomain(readings, passive ? subject : r.S_OBJ) : "";
  if (domain) name = readings.acts[domain];
  // A body's motion or a blow done to something abstract has no primitive
  // (raise the price, lift a ban, spur research, strike a deal).
  if (letters.charAt(0) == "t" && (name == "MOVE" || name == "PROPEL") && !passive &&
      isAbstract(r.S_OBJ)) {
    name = "DO";
  }
  // Moving a part of one's body is MOVE (flapped its wings).
  if (letters.charAt(0) == "t" && name == "PTRANS" && !passive && isBodyPart(r.S_OBJ)) {
    name = "MOVE";
  }
  // Pressing or tossing a part of one's own body moves it (compressed her
  // lips, tossed back her head), and a part of a body that goes of itself
  // moves (his mouth dropped open).
  if (letters.charAt(0) == "t" && name == "PROPEL" && !passive && ownBodyPart(r.S_OBJ, subject)) {
    name = "MOVE";
  }
  if (letters.charAt(0) == "i" && (name == "PTRANS" || name == "PROPEL") && isBodyPart(subject)) {
    name = "MOVE";
  }
  // A motion that changes no place changes one when a phrase names a way
  // or an end (the diva swept into the room, the plane streaked across the
  // sky); "to" names whom a gesture is for (waved to her friends).
  if (name == "MOVE" && !passive && !isBodyPart(r.S_OBJ) && hasPath(r)) name = "PTRANS";
  // So does an act with no primitive when the verb has a sense of going or
  // putting somewhere and what goes and where are no abstract things
  // (loaded the bags onto the trucks, fumbled towards the door; not drew
  // strength from his words, the debate moved from values to the economy).
  var moved = letters.charAt(0) == "t" ? (passive ? subject : r.S_OBJ) : subject;
  if (name == "DO" && readings.acts[{t: "m", i: "n"}[letters.charAt(0)]] && hasPath(r, true) &&
      !isAbstract(moved || "")) {
    name = "PTRANS";
  }
  // Giving someone something "with" it: the object receives what the
  // "with" phrase names (heaped him with work).
  if (readings.acts.w !== undefined && letters.charAt(0) == "t" && !passive &&
      r.P_WITH !== undefined && r.S_OBJ !== undefined) {
    name = readings.acts.w;
    // What is heaped on a thing is put there (heap the platter with
    // potatoes); on someone, given (heaped him with work).
    if (name == "ATRANS" && !isAnimate(r.S_OBJ)) name = "PTRANS";
    r = copyRoles(r);
    r.S_IOBJ = r.S_OBJ;
    r.S_OBJ = r.P_WITH;
    delete r.P_WITH;
  }
  // Only someone perceives or thinks: a thing that does so in a verb's
  // first sense does something else (the lights were flashing, this
  // question stuck me).
  if ((name == "ATTEND" || name == "MBUILD") && !passive && commonNoun(subject || "") &&
      !isAnimate(subject)) {
    name = "DO";
  }
  // Expelling someone moves them (the rebels were expelled from the
  // country); EXPEL is what a body lets out. A pronoun may be the body's
  // own (cried himself to sleep).
  if (name == "EXPEL" && classIn(ANIMATE, passive ? subject : r.S_OBJ)) {
    name = "PTRANS";
  }
  // Taking someone or something to a place or someone carries them there
  // (take these letters to the boss, took the prisoner to the jail).
  if (lemma == "TAKE" && name == "ATRANS" && r.P_TO !== undefined && r.S_IOBJ === undefined &&
      !passive && r.S_OBJ !== undefined && !isAbstract(r.S_OBJ)) {
    name = "PTRANS";
  }
  // What the act makes of its object keeps the act's own frame (left the
  // door open is no leaving of a place).
  var frame = readFrame(frameFor(name, r.S_RESULT ? [] : readings.changes));
  // Going somewhere oneself: the object is the place (ascended the
  // mountain: UP), but a part of one's body is what moves (crossed her legs).
  if (frame.path && name == "PTRANS" && !isBodyPart(passive ? subject : r.S_OBJ)) {
    frame.obj = frame.path;
  }
  // Telling someone is MTRANS to them; telling something is its object
  // (told him, asked the teacher; answered the riddle, told the story).
  if (name == "MTRANS" && !passive && r.S_OBJ !== undefined && r.S_IOBJ === undefined &&
      r.S_THAT === undefined && r.S_INF === undefined && r.S_ING === undefined &&
      r.P_TO === undefined) {
    if (isAnimate(r.S_OBJ)) frame.obj = "TO";
    else if (frame.obj == "TO") frame.obj = "OBJECT";
  }
  var roles = {};
  // Saying or thinking oneself something: the object is a state of the
  // subject (MTRANS of PP[PRONOUN:SHE/ISA:NUN]).
  if (r.S_SELF && (name == "MTRANS" || name == "MBUILD") && !passive) {
    var self = parsePredicate(r.S_IOBJ);
    if (self && self.primitive == "PP" && self.roles.ISA === undefined) {
      self.roles.ISA = filler(r.S_OBJ);
      r = copyRoles(r);
      r.S_OBJ = makePredicate("PP", self.roles);
      delete r.S_IOBJ;
      delete r.S_SELF;
    }
  }
  var assign = function(slot, value) {
    if (value === undefined || value === "") return true;
    value = withoutRelative(value);
    var role = frame[slot];
    if (!role) return false;
    if (roles[role] !== undefined) return false;
    roles[role] = filler(value);
    return true;
  };
  var ok = true;
  if (passive) {
    ok = assign(r.S_OBJ !== undefined ? "iobj" : "obj", subject) && assign("obj", r.S_OBJ);
  } else {
    ok = assign("subj", subject) && assign("obj", r.S_OBJ) && assign("iobj", r.S_IOBJ);
  }
  if (ok && r.S_THAT !== undefined) {
    var said = frame.that || "OBJECT";
    if (roles[said] !== undefined) return null;
    roles[said] = reported(r.S_THAT);
  }
  if (r.S_INF !== undefined || r.S_ING !== undefined) {
    // Going or coming to do something is going there for it.
    if (name == "PTRANS" && r.S_INF !== undefined) return null;
    // Who is told or made to act: the object, or a passive's subject (he
    // was told to leave).
    var receiver = passive ? subject : r.S_OBJ;
    var told = name == "MTRANS" && receiver !== undefined;
    // In an order the one told does the complement (keep smiling).
    var doer = receiver !== undefined ? receiver : subject !== undefined ? subject
             : how == "imperative" ? pronoun("YOU,2,-") : undefined;
    var comp = resolve(r.S_INF !== undefined ? r.S_INF : r.S_ING, doer, "complement");
    if (!comp) return null;
    if (receiver !== undefined && !told) delete roles[frame.obj];
    if (told && roles[frame.obj] !== undefined) {
      delete roles[frame.obj];
      roles.TO = filler(receiver);
    }
    if (roles.OBJECT !== undefined) return null;
    roles.OBJECT = comp;
  }
  if (!ok) return null;
  for (var slot in r) {
    if (slot.indexOf("P_") != 0) continue;
    var prep = slot.substring(2);
    if (passive && prep == "BY") {
      if (roles.ACTOR !== undefined) return null;
      roles.ACTOR = filler(r[slot]);
      continue;
    }
    if (prep == "PURPOSE") {
      // A verb that takes an object and an infinitive takes this one
      // (wants him to stay).
      if (r.S_OBJ !== undefined && readings.acts.o !== undefined) return null;
      // "is going to" with no place to go is a time to come.
      if (r.VERB == "GO" && r.P_TO === undefined && hasForm({roles: r}, "GERUND")) return null;
      var aim = purposeOf(r[slot], passive ? undefined : subject);
      if (!aim || roles.PURPOSE !== undefined) return null;
      roles.PURPOSE = aim;
      continue;
    }
    var role = frame[prep.toLowerCase()] || prep;
    // Something abstract is no instrument (began with a murder, with
    // dignity), nor is someone (deals fairly with his employees).
    if (role == "INSTRUMENT" && (isAbstract(r[slot]) || isSomeone(r[slot]))) role = prep;
    if (roles[role] !== undefined) return null;
    roles[role] = filler(withoutRelative(r[slot]));
  }
  return {primitive: name, roles: roles};
}

// A reported clause: "would" there is the future of the report.
function reported(text) {
  var p = parsePredicate(text);
  if (!p) return text;
  if (p.primitive == "NOT" || p.primitive == "AND" || p.primitive == "OR") {
    for (var role in p.roles) p.roles[role] = reported(p.roles[role]);
  } else if (p.roles.MODE == "WOULD") {
    delete p.roles.MODE;
    p.roles.TIME = "FUTURE";
  }
  return makePredicate(p.primitive, p.roles);
}

// A clause with its subordinating conjunction as LINK.
function linked(text, link) {
  var p = parsePredicate(text);
  if (!p) return "";
  if (p.primitive == "NOT") {
    return makePredicate("NOT", {VALUE: linked(p.roles.VALUE, link)});
  }
  p.roles.LINK = link;
  return makePredicate(p.primitive, p.roles);
}

// Adds a role named by the preposition of an introductory phrase.
function withPhrase(text, pp) {
  var p = parsePredicate(text), q = parsePredicate(pp);
  if (!p || !q || q.roles.PREP === undefined) return "";
  var target = p.primitive == "NOT" ? parsePredicate(p.roles.VALUE) : p;
  if (!target || target.roles[q.roles.PREP] !== undefined) return "";
  target.roles[q.roles.PREP] = filler(q.roles.VALUE);
  var inner = makePredicate(target.primitive, target.roles);
  return p.primitive == "NOT" ? makePredicate("NOT", {VALUE: inner}) : inner;
}

function joined(first, conj, second) {
  return makePredicate(dataFields(conj.data)[0], {VALUE1: first, VALUE2: second});
}

var OBJECT_PRONOUNS = {ME: 1, HIM: 1, HER: 1, US: 1, THEM: 1, WHOM: 1};

function clause(k, shape) {
  switch (shape) {
    case "NP VP":
      // "me" or "them" is no subject (made me laugh is no clause "me laugh").
      if (OBJECT_PRONOUNS[k[0].spelling]) return "";
      return resolve(k[1].pred, k[0].pred, "clause");
    case "CLAUSE CONJ CLAUSE":
      return joined(k[0].pred, k[1], k[2].pred);
    case "CLAUSE PUNCT CONJ CLAUSE":
      return k[1].spelling == "," ? joined(k[0].pred, k[2], k[3].pred) : "";
    case "CLAUSE SUB CLAUSE":
      return makePredicate("AND", {VALUE1: k[0].pred,
                                   VALUE2: linked(k[2].pred, dataFields(k[1].data)[0])});
    case "CLAUSE PUNCT SUB CLAUSE":
      if (k[1].spelling != ",") return "";
      return makePredicate("AND", {VALUE1: k[0].pred,
                                   VALUE2: linked(k[3].pred, dataFields(k[2].data)[0])});
    case "SUB CLAUSE PUNCT CLAUSE":
      if (k[2].spelling != ",") return "";
      return makePredicate("AND", {VALUE1: k[3].pred,
                                   VALUE2: linked(k[1].pred, dataFields(k[0].data)[0])});
  }
  var p = k[0].pos, last = k[k.length - 1];
  if (last.pos == "CLAUSE" && (p == "PP" || p == "ADV" || p == "NP")) {
    if (k.length == 3 && k[1].spelling != ",") return "";
    if (k.length == 2 && p == "NP") return "";
    // A noun phrase before the clause tells when (Last year, he left); any
    // other is rather the first of a list (Birds, fish and reptiles hatch).
    if (p == "NP") {
      if (!isTimePhrase(k[0].pred)) return "";
      return withPhrase(last.pred, makePredicate("DO", {PREP: "WHEN", VALUE: k[0].pred}));
    }
    return p == "PP" ? withPhrase(last.pred, k[0].pred) : last.pred;
  }
  if ((p == "AUX" || p == "MODAL") && last.pos == "VP") return question(k);
  if ((p == "WH" || p == "NP") && last.pos == "VP") return whQuestion(k);
  return "";
}

// The word a question asks with, as a filler: PP[PRONOUN:WHAT], or the
// noun phrase of "which horse" and "what book".
function asked(kid) {
  if (kid.pos == "WH") return makePredicate("PP", {PRONOUN: dataFields(kid.data)[0]});
  var np = commonNoun(kid.pred);
  return np && (np.roles.DET == "WHICH" || np.roles.DET == "WHAT") ? kid.pred : "";
}

// Roles that "where", "how" and "why" ask for.
var ASKED_ROLES = {WHERE: "P_AT", HOW: "P_BY", WHY: "P_FOR"};

// A question with a question word: the word fills the verb phrase's free
// object (what did you see, what does it consist of) or a role of its own
// (where, how, why); with the verb phrase alone it is the subject (who
// will start).
function whQuestion(k) {
  var word = asked(k[0]);
  if (!word) return "";
  var vp = verbPhraseOf(k[k.length - 1].pred);
  if (!vp || vp.roles.CONJ !== undefined) return "";
  if (k.length == 2) {
    if (k[0].pos != "WH" || !(k[0].data in {WHO: 1, WHAT: 1, WHICH: 1})) return "";
    var act = parsePredicate(resolve(k[1].pred, word, "clause"));
    if (!act) return "";
    var target = act.primitive == "NOT" ? parsePredicate(act.roles.VALUE) : act;
    target.roles.MODE = "QUESTION";
    var text = makePredicate(target.primitive, target.roles);
    return act.primitive == "NOT" ? makePredicate("NOT", {VALUE: text}) : text;
  }
  var role = k[0].pos == "WH" ? ASKED_ROLES[dataFields(k[0].data)[0]] : undefined;
  if (role) {
    if (!put(vp, role, word)) return "";
  } else if (!put(vp, "S_OBJ", word)) {
    return "";
  }
  var rest = k.slice(1);
  rest[rest.length - 1] = {pos: "VP", pred: makePredicate("DO", vp.roles)};
  return question(rest);
}

// A yes-no question: the auxiliary or modal, the subject and a verb phrase
// whose verb stands alone.
function question(k) {
  var vp = verbPhraseOf(k[k.length - 1].pred);
  if (!vp || vp.roles.TIME !== undefined || vp.roles.CONJ !== undefined) return "";
  var aux = dataFields(k[0].data);
  var got = auxiliary(k[0].pos, aux, (vp.roles.FORMS || "").split("_"));
  if (!got) return "";
  vp.roles.TIME = got.time;
  if (got.mode) vp.roles.MODE = got.mode;
  if (got.passive) vp.roles.VOICE = "PASSIVE";
  if (aux[2] == "NEG" || k[1].pos == "NEG") vp.roles.NEG = "YES";
  return resolve(makePredicate("DO", vp.roles), k[k.length - 2].pred, "question");
}

function sentence(n, k, shape) {
  if (n.first != 0) return "";
  var end = k[k.length - 1].spelling;
  if (end != "." && end != "!" && end != "?") return "";
  if (shape == "CLAUSE PUNCT") return k[0].pred;
  if (shape == "CLAUSE PUNCT ADV PUNCT" || shape == "VP PUNCT ADV PUNCT") {
    if (k[1].spelling != ",") return "";
    return k[0].pos == "CLAUSE" ? k[0].pred : resolve(k[0].pred, undefined, "imperative");
  }
  if (shape == "SUB CLAUSE PUNCT VP PUNCT") {
    if (k[2].spelling != ",") return "";
    var then = resolve(k[3].pred, undefined, "imperative");
    return then ? makePredicate("AND", {VALUE1: then,
                                       VALUE2: linked(k[1].pred, dataFields(k[0].data)[0])})
                : "";
  }
  if (k[0].pos != "VP") return "";
  var order = resolve(k[0].pred, undefined, "imperative");
  if (!order) return "";
  if (shape == "VP PUNCT") return order;
  var sub = k[k.length - 2], conj = k[k.length - 3];
  if (shape == "VP PUNCT SUB CLAUSE PUNCT" && k[1].spelling != ",") return "";
  return makePredicate("AND", {VALUE1: order,
                               VALUE2: linked(sub.pred, dataFields(conj.data)[0])});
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
    case "VG": return verbGroup(n);
    case "VP": return verbPhrase(k, shape);
    case "CLAUSE": return clause(k, shape);
    case "SENTENCE": return sentence(n, k, shape);
  }
  return "";
}

function build(n) { return guarded(phrase, n); }
