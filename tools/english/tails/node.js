// A node's predicate is built (Phrase.js above) from its children, the
// predicates of the inner ones included. The phrase scripts share this
// text, so a run reads the phrases below its node itself instead of asking
// each for its predicate, which would run that phrase's script in a new
// context. A phrase with several children must still run its own script,
// because a node keeps its predicate only when every node with several
// children below it has one; that is done only once this node's reading is
// known to be kept. PHRASES (written above by the lexicon tool) names the
// phrases this script can read, each with whether its reading sees the
// verb table; the library must keep nothing from one build to the next.

// A HYPHEN child is one word: its parts joined by hyphens, a noun taking
// its number and a verb its form from its last part (freeze-dried).
function hyphenated(c) {
  var left = c.navigate(c.eFirstChild), right = left;
  while (right.navigate(right.eSiblingRight)) right = right.navigate(right.eSiblingRight);
  var a = left.constructionLine == "HYPHEN" ? hyphenated(left)
                                            : {spelling: left.spelling, data: left.data};
  var b = right.constructionLine == "HYPHEN" ? hyphenated(right)
                                             : {spelling: right.spelling, data: right.data};
  var spelling = a.spelling + "-" + b.spelling;
  if (c.posType == "VERB") {
    var forms = dataFields(b.data).slice(1);
    return {spelling: spelling,
            data: [a.spelling + "-" + lemmaOf(b.spelling, b.data)].concat(forms).join(",")};
  }
  if (c.posType != "NOUN") return {spelling: spelling, data: spelling};
  var plural = hasFeature(b.data, "PLURAL");
  var last = plural ? lemmaOf(b.spelling, b.data) : b.spelling;
  return {spelling: spelling,
          data: a.spelling + "-" + last + (plural ? ",PLURAL" : ",SINGULAR")};
}

// An ABBREVIATION child is one word: its letters and periods in one
// spelling (U.S.), a name or a time as ABBREVIATIONS says, else a common
// noun. A number before it joins only a time, and a time needs one (8
// P.M.). The form without its
// last period, whose period then ends the sentence, is taken only for a
// name or a time: those are the ones that end sentences, and the grammar
// cannot tell a period that ends the sentence from one inside it (she
// sold the T.V. antenna would also be read as a sentence that ends after
// T.V.). A word refused has no reading (pos "").
function abbreviated(c) {
  var number = "", letters = "";
  for (var k = c.navigate(c.eFirstChild); k; k = k.navigate(k.eSiblingRight)) {
    if (k.posType == "NUM") number = k.spelling + " ";
    else letters += k.spelling;
  }
  var shared = letters.charAt(letters.length - 1) != ".";
  if (shared) letters += ".";
  var kind = ABBREVIATIONS[letters];
  var word = {pos: c.posType, spelling: number + letters, data: "=,SINGULAR"};
  if (kind == "NAME") word.data = "=,SINGULAR,PROPER";
  if ((number ? kind != "TIME" : kind == "TIME") || (shared && !kind)) word.pos = "";
  return word;
}

// An INITIALS child is one name: its names and initials in one spelling
// (MARY K. JONES, E.B. LOPEZ). A part that is a common noun leaves it
// without a reading (pos "").
function initialled(c) {
  var spelling = "", pos = c.posType;
  for (var k = c.navigate(c.eFirstChild); k; k = k.navigate(k.eSiblingRight)) {
    var word = k.posType == "NAME" || k.posType == "NOUN";
    if (k.posType == "NOUN" && !hasFeature(k.data, "PROPER")) pos = "";
    var after = spelling.charAt(spelling.length - 1);
    var gap = word || (k.posType == "LETTER" && after != ".");
    spelling += (spelling && gap ? " " : "") + k.spelling;
  }
  return {pos: pos, spelling: spelling, data: "="};
}

var JOINED = {HYPHEN: hyphenated, ABBREVIATION: abbreviated, INITIALS: initialled};

// A LETTER child is a noun (a C); the nominal it makes with an adjective
// before it (a middle C) is read here, as a NOM would be.
function letterNominal(k, adj) {
  var roles = {CLASS: k.spelling, NUMBER: "SINGULAR"};
  if (adj) roles.ADJ = lemmaOf(adj.spelling, adj.data);
  return {pos: "NOM", spelling: k.spelling, data: "", inner: true,
          pred: makePredicate("PP", roles)};
}

function childrenOf(n) {
  var out = [];
  for (var c = n.navigate(n.eFirstChild); c; c = c.navigate(c.eSiblingRight)) out.push(c);
  return out;
}

// Whether this script can read `n` as n's own script run would: n is a
// phrase of PHRASES, and every inner child with one child is readable too
// (whether another one keeps its predicate only its own run tells; a child
// with several children runs its own script when it is not readable).
function readable(n) {
  if (PHRASES[n.posType] === undefined) return false;
  var cs = childrenOf(n);
  for (var i = 0; i < cs.length; i++) {
    var c = cs[i];
    if (c.constructionLine && childrenOf(c).length < 2 && !readable(c)) return false;
  }
  return true;
}

// A script without Acts.js reads the verb table as undefined through this
// declaration, which leaves the table of a script with it as it is.
var ACTS;

// The predicate text of a node's own script, with the verb table out of
// reach of the phrases whose scripts lack it.
function builtText(description) {
  if (PHRASES[description.pos] || ACTS === undefined) return build(description);
  var table = ACTS;
  ACTS = undefined;
  try {
    return build(description);
  } finally {
    ACTS = table;
  }
}

// What n's own script run would give: {text}, the text it sets, and
// {below}, whether every node with several children below n keeps a
// predicate; {kept} and {pred}: whether n keeps one, and its compact form
// (the empty text when none), as n.toPredicate() would give it.
function reading(n) {
  var cs = childrenOf(n);
  var kids = [];
  var below = true;
  for (var i = 0; i < cs.length; i++) {
    var c = cs[i];
    var several = childrenOf(c).length >= 2;
    if (JOINED[c.constructionLine]) {
      if (!c.toPredicate() && several) below = false;
      var word = JOINED[c.constructionLine](c);
      kids.push({pos: word.pos === undefined ? c.posType : word.pos, spelling: word.spelling,
                 data: word.data, inner: false, pred: ""});
      continue;
    }
    if (c.posType == "LETTER" && !c.constructionLine && n.posType == "NOM") {
      kids.push({pos: "NOUN", spelling: c.spelling, data: "=,SINGULAR", inner: false,
                 pred: ""});
      continue;
    }
    if (c.posType == "LETTER" && !c.constructionLine) {
      var adj = kids.length && kids[kids.length - 1].pos == "ADJ" ? kids.pop() : null;
      kids.push(letterNominal(c, adj));
      continue;
    }
    var pred = "";
    if (c.constructionLine) {
      if (readable(c)) {
        var r = reading(c);
        pred = r.pred;
        if (several ? !r.kept : !r.below) below = false;
      } else {
        var p = c.toPredicate();
        pred = p ? p.desc : "";
        if (several && !p) below = false;
      }
    }
    kids.push({pos: c.posType, spelling: c.spelling, data: c.data,
               inner: c.constructionLine != "", pred: pred});
  }
  // "the" before an abbreviation that is a name (the U.S.) is part of it.
  if (n.posType == "NP" && kids.length == 2 && kids[0].spelling == "THE" &&
      kids[1].pos == "NOM" && childrenOf(cs[1])[0].constructionLine == "ABBREVIATION") {
    var named = parsePredicate(kids[1].pred);
    if (named && named.roles.NAME !== undefined) kids.shift();
  }
  var leaf = n;
  while (leaf.navigate(leaf.eFirstChild)) leaf = leaf.navigate(leaf.eFirstChild);
  var text = builtText({pos: n.posType, first: leaf.wordIndex, kids: kids});
  var out = {text: text, below: below, kept: false, pred: ""};
  if (text && below) {
    var q = new_predicate();
    q.setPredicate(text);
    if (q.initialized()) {
      out.kept = true;
      out.pred = q.desc;
    }
  }
  return out;
}

// Runs the scripts of the phrases with several children below n, looking
// through phrases with one child. The other inner children ran while n was
// read.
function runBelow(n) {
  var cs = childrenOf(n);
  for (var i = 0; i < cs.length; i++) {
    var c = cs[i];
    if (!c.constructionLine || JOINED[c.constructionLine] || !readable(c)) continue;
    if (childrenOf(c).length >= 2) c.toPredicate();
    else runBelow(c);
  }
}

// This node's own reading needs no readable children of its own: the
// program checks the nodes below it again when it keeps the predicate.
var mine = reading(curNode);
if (mine.kept) runBelow(curNode);
if (mine.text) curPredicate.setPredicate(mine.text);
