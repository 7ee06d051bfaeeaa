// Helpers shared by the kit's functions: predicate texts taken apart and put
// together, lemmas from token data, noun phrases as role fillers.

// Splits a compact predicate text into its primitive and its roles (role to
// filler text, in the order written). Returns null for any other text.
function parsePredicate(text) {
  var open = text.indexOf("[");
  if (open < 1 || text.charAt(text.length - 1) != "]") return null;
  var roles = {};
  var body = text.substring(open + 1, text.length - 1);
  var depth = 0, quoted = false, start = 0;
  for (var i = 0; i <= body.length; i++) {
    var c = i < body.length ? body.charAt(i) : "/";
    if (c == "'") quoted = !quoted;
    if (quoted) continue;
    if (c == "[") depth++;
    if (c == "]") depth--;
    if (c == "/" && depth == 0) {
      var pair = body.substring(start, i);
      var colon = pair.indexOf(":");
      if (colon < 1) return null;
      roles[pair.substring(0, colon)] = pair.substring(colon + 1);
      start = i + 1;
    }
  }
  return {primitive: text.substring(0, open), roles: roles};
}

function makePredicate(primitive, roles) {
  var pairs = [];
  for (var role in roles) pairs.push(role + ":" + roles[role]);
  return pairs.length ? primitive + "[" + pairs.join("/") + "]" : "";
}

// The fields of a token's datum: the lemma (or its edit of the spelling)
// first, then the features.
function dataFields(data) { return data ? data.split(",") : []; }

function hasFeature(data, feature) {
  return dataFields(data).slice(1).indexOf(feature) >= 0;
}

// The lemma a token stands for. "=" keeps the spelling; "-N" drops its last
// N letters and "-N+XYZ" then appends XYZ; "^" applies the edit to the first
// word; any other first field is the lemma itself.
function lemmaOf(spelling, data) {
  var edit = dataFields(data)[0] || "=";
  if (edit == "=") return spelling;
  var first = edit.charAt(0) == "^";
  if (first) edit = edit.substring(1);
  if (edit.charAt(0) != "-") return edit;
  var plus = edit.indexOf("+");
  var drop = parseInt(plus < 0 ? edit.substring(1) : edit.substring(1, plus), 10);
  var add = plus < 0 ? "" : edit.substring(plus + 1);
  var words = spelling.split(" ");
  var i = first ? 0 : words.length - 1;
  words[i] = words[i].substring(0, words[i].length - drop) + add;
  return words.join(" ");
}

// A pronoun as the kit writes it: PP[PRONOUN:HE/PERSON:3/NUMBER:SINGULAR];
// features marked "-" are left out.
function pronoun(data) {
  var f = dataFields(data);
  var roles = {PRONOUN: f[0]};
  if (f[1] && f[1] != "-") roles.PERSON = f[1];
  if (f[2] && f[2] != "-") roles.NUMBER = f[2];
  return makePredicate("PP", roles);
}

// A noun phrase predicate as the filler of a role: a name stands for itself,
// the operands of AND and OR are fillers too, any other predicate is kept.
function filler(text) {
  var p = parsePredicate(text);
  if (!p) return text;
  if (p.primitive == "PP" && p.roles.NAME !== undefined) return p.roles.NAME;
  if ((p.primitive == "AND" || p.primitive == "OR") && p.roles.VALUE1 !== undefined) {
    return makePredicate(p.primitive, {VALUE1: filler(p.roles.VALUE1),
                                       VALUE2: filler(p.roles.VALUE2)});
  }
  return text;
}

// Whether a singular noun lemma has the form of a plural: WordNet lists
// clothes, fries and news as nouns of their own, which take either form of
// the verb and are no bare singular.
function pluralInForm(noun) { return /[^SUI]S$/.test(noun || ""); }

// Runs a builder on the node description a part-of-speech script sends and
// gives the empty text (no predicate) when it fails in any way.
function guarded(build, node) {
  try {
    var result = build(node);
    return result ? result : "";
  } catch (e) {
    return "";
  }
}
