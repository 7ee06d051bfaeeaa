#!/usr/bin/env python3
"""Writes the English kit's dictionary source and verb table from WordNet.

Reads the index, data and exception files of a WordNet database (Debian's
wordnet-base) and the hand-written lists beside this file, and writes into
the kit folder:

  streams.txt                            one WORD:source:POS(DATUM) line per
                                         form and part of speech
  Conceptual Analysis/Functions/Acts.js  verb lemma -> act and frame changes

Each form keeps one analysis per part of speech: the exception lists come
before the regular rules, so SAW is the past of SEE before it is the verb
SAW, and analyses of one lemma merge (LEFT: LEAVE,PAST,PARTICIPLE). The
datum is the lemma, written as an edit of the form (see lemma_edit), and the
features, for example GAVE:wn:VERB(-3+IVE,PAST) or BOOKS:wn:NOUN(-1,PLURAL).

Prints the number of entries and forms and the time taken.
"""

import argparse
import os
import re
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))

# Lexicographer file numbers of the verb files and the act each one seeds.
VERB_FILE_ACTS = {
    29: "MOVE",  # verb.body
    31: "MBUILD",  # verb.cognition
    32: "MTRANS",  # verb.communication
    34: "INGEST",  # verb.consumption
    35: "PROPEL",  # verb.contact
    38: "PTRANS",  # verb.motion
    39: "ATTEND",  # verb.perception
    40: "ATRANS",  # verb.possession
}

WORDNET_POS = (("noun", "NOUN"), ("verb", "VERB"), ("adj", "ADJ"), ("adv", "ADV"))

# Lemmas made only of letters, blanks, hyphens and apostrophes; single
# letters are left out because a lone letter would end up as a token inside
# contractions and possessives.
USABLE_LEMMA = re.compile(r"^[a-z][a-z' -]*[a-z]$")

VOWELS = "aeiou"


def syllables(word):
    groups = re.findall(r"[aeiouy]+", word)
    count = len(groups)
    if word.endswith("e") and not word.endswith(("le", "ee")) and count > 1:
        count -= 1
    return max(count, 1)


def ends_cvc(word):
    """True when the word ends consonant, vowel, consonant (not w, x or y).

    The u of "qu" counts as a consonant (quit, quiz).
    """
    if len(word) < 3:
        return False
    a, b, c = word[-3], word[-2], word[-1]
    if a == "u" and len(word) > 3 and word[-4] == "q":
        a = "q"
    return a not in VOWELS and b in VOWELS and c not in VOWELS + "wxy"


def doubles_final(word):
    return syllables(word) == 1 and ends_cvc(word)


def plural(noun):
    if noun.endswith(("s", "x", "z", "ch", "sh")):
        return noun + "es"
    if noun.endswith("y") and len(noun) > 1 and noun[-2] not in VOWELS:
        return noun[:-1] + "ies"
    return noun + "s"


def third_person(verb):
    if verb.endswith(("s", "x", "z", "ch", "sh", "o")):
        return verb + "es"
    if verb.endswith("y") and len(verb) > 1 and verb[-2] not in VOWELS:
        return verb[:-1] + "ies"
    return verb + "s"


def past(verb):
    if verb.endswith("e"):
        return verb + "d"
    if verb.endswith("y") and len(verb) > 1 and verb[-2] not in VOWELS:
        return verb[:-1] + "ied"
    if doubles_final(verb):
        return verb + verb[-1] + "ed"
    return verb + "ed"


def gerund(verb):
    if verb.endswith("ie"):
        return verb[:-2] + "ying"
    if verb.endswith("e") and not verb.endswith(("ee", "ye", "oe")) and len(verb) > 2:
        return verb[:-1] + "ing"
    if doubles_final(verb):
        return verb + verb[-1] + "ing"
    return verb + "ing"


def comparable(adj):
    """Adjectives that take -er and -est: one syllable, or two ending in -y."""
    if " " in adj or "-" in adj:
        return False
    n = syllables(adj)
    return n == 1 or (n == 2 and adj.endswith("y"))


def comparative(adj, suffix):
    if adj.endswith("e"):
        return adj + suffix[1:]
    if adj.endswith("y") and len(adj) > 1 and adj[-2] not in VOWELS:
        return adj[:-1] + "i" + suffix
    if doubles_final(adj):
        return adj + adj[-1] + suffix
    return adj + suffix


def inflect_head(lemma, make):
    """Inflects the first word of a multi-word verb (pick up -> picked up)."""
    head, sep, rest = lemma.partition(" ")
    return make(head) + sep + rest


def inflect_last(lemma, make):
    """Inflects the last word of a multi-word noun (ice cream -> ice creams)."""
    head, sep, last = lemma.rpartition(" ")
    return head + sep + make(last)


class Lexicon:
    """Forms by part of speech, each with its analyses in order of arrival.

    Analyses of one form with the same lemma are merged into one whose
    features are the union, in order of arrival (LEFT: LEAVE,PAST,PARTICIPLE).
    """

    def __init__(self):
        self.forms = {}  # (form, pos) -> list of analyses (tuples)
        self.order = []

    def add(self, form, pos, analysis):
        key = (form, pos)
        analyses = self.forms.get(key)
        if analyses is None:
            analyses = self.forms[key] = []
            self.order.append(key)
        for i, known in enumerate(analyses):
            if known[0] == analysis[0]:
                features = known[1:] + tuple(f for f in analysis[1:] if f not in known)
                analyses[i] = (known[0],) + features
                return
        analyses.append(analysis)


def read_hand_list(name):
    with open(os.path.join(HERE, name), encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                yield line


def read_index(wordnet, name):
    """Yields (lemma, first synset offset) of a WordNet index file."""
    with open(os.path.join(wordnet, "index." + name), encoding="latin-1") as f:
        for line in f:
            if line.startswith(" "):
                continue
            fields = line.split()
            synsets = int(fields[2])
            yield fields[0], fields[-synsets]


def read_exceptions(wordnet, name):
    """Yields (form, lemma) of a WordNet exception file, in file order."""
    with open(os.path.join(wordnet, name + ".exc"), encoding="latin-1") as f:
        for line in f:
            fields = line.split()
            for lemma in fields[1:]:
                yield fields[0], lemma


def read_data(wordnet, name):
    """Maps synset offset -> (lexicographer file number, words as written)."""
    synsets = {}
    with open(os.path.join(wordnet, "data." + name), encoding="latin-1") as f:
        for line in f:
            if line.startswith(" "):
                continue
            fields = line.split(" ", 4 + 2 * 64)
            count = int(fields[3], 16)
            words = [fields[4 + 2 * i] for i in range(count)]
            synsets[fields[0]] = (int(fields[1]), words)
    return synsets


def proper_lemmas(synsets):
    """Lemmas written only capitalised in the data file (New_York, Paris)."""
    seen_lower, seen_upper = set(), set()
    for _, words in synsets.values():
        for word in words:
            word = re.sub(r"\(.*\)$", "", word)
            lemma = word.lower()
            if word == lemma:
                seen_lower.add(lemma)
            elif word[0].isupper():
                seen_upper.add(lemma)
    return seen_upper - seen_lower


def irregular_verbs():
    table = {}
    for line in read_hand_list("irregular_verbs.txt"):
        base, pasts, participles = line.split()
        table[base] = (pasts.split("/"), participles.split("/"))
    return table


def closed_class():
    entries = []
    for line in read_hand_list("closed_class.txt"):
        word, entry = line.split(None, 1)
        entries.append((word.replace("_", " "), entry))
    return entries


def verb_table():
    table = {}
    for line in read_hand_list("verb_acts.txt"):
        fields = line.split()
        table[fields[0].replace("_", " ")] = fields[1:]
    return table


def text(lemma):
    return lemma.replace("_", " ")


def usable_lemmas(wordnet, name):
    """The lemmas of an index file that can be dictionary words, in order."""
    lemmas = (text(lemma) for lemma, _ in read_index(wordnet, name))
    return [lemma for lemma in lemmas if USABLE_LEMMA.match(lemma)]


def exception_forms(wordnet, name, lemmas):
    """Lemma -> its usable forms in the exception file, for `lemmas` only."""
    forms = {}
    for form, lemma in read_exceptions(wordnet, name):
        form, lemma = text(form), text(lemma)
        if lemma in lemmas and USABLE_LEMMA.match(form):
            forms.setdefault(lemma, []).append(form)
    return forms


def build(wordnet):
    lex = Lexicon()
    closed = closed_class()
    closed_words = {word for word, _ in closed}
    names = [n.lower() for n in read_hand_list("first_names.txt")]
    name_set = set(names)

    # Verbs: the exception list, the hand table of irregular verbs, then the
    # regular rules.
    verb_synsets = read_data(wordnet, "verb")
    verb_lemmas = []
    seed_acts = {}
    for lemma, first in read_index(wordnet, "verb"):
        lemma = text(lemma)
        if not USABLE_LEMMA.match(lemma):
            continue
        verb_lemmas.append(lemma)
        act = VERB_FILE_ACTS.get(verb_synsets.get(first, (0, []))[0])
        if act:
            seed_acts[lemma] = act
    irregular = irregular_verbs()
    exceptions = exception_forms(wordnet, "verb", set(verb_lemmas))

    # Irregular forms of every verb go in before any regular form, so that
    # SAW reads SEE,PAST before SAW,BASE.
    for lemma in verb_lemmas:
        up = lemma.upper()
        known = irregular.get(lemma.partition(" ")[0])
        if known:
            rest = lemma.partition(" ")[2]
            tail = " " + rest if rest else ""
            for form in known[0]:
                lex.add(form + tail, "VERB", (up, "PAST"))
            for form in known[1]:
                lex.add(form + tail, "VERB", (up, "PARTICIPLE"))
            exceptions[lemma] = [f for f in exceptions.get(lemma, [])
                                 if exception_features(lemma, f, [])[0] != "PAST"]
        for form in exceptions.get(lemma, []):
            lex.add(form, "VERB", (up,) + exception_features(lemma, form, exceptions[lemma]))
    for lemma in verb_lemmas:
        up = lemma.upper()
        known = irregular.get(lemma.partition(" ")[0])
        lex.add(lemma, "VERB", (up, "BASE"))
        lex.add(inflect_head(lemma, third_person), "VERB", (up, "PRESENT3"))
        if not known and not any(exception_features(lemma, f, exceptions[lemma])[0] == "PAST"
                                 for f in exceptions.get(lemma, [])):
            regular = inflect_head(lemma, past)
            lex.add(regular, "VERB", (up, "PAST"))
            lex.add(regular, "VERB", (up, "PARTICIPLE"))
        if not any(f.endswith("ing") for f in exceptions.get(lemma, [])):
            lex.add(inflect_head(lemma, gerund), "VERB", (up, "GERUND"))

    # Nouns: the exception list, then plurals by rule. Proper nouns keep
    # their singular only.
    noun_synsets = read_data(wordnet, "noun")
    proper = proper_lemmas(noun_synsets)
    noun_lemmas = usable_lemmas(wordnet, "noun")
    noun_exceptions = exception_forms(wordnet, "noun", set(noun_lemmas))
    for lemma in noun_lemmas:
        up = lemma.upper()
        if lemma in proper:
            if lemma not in name_set:
                lex.add(lemma, "NOUN", (up, "SINGULAR", "PROPER"))
            continue
        lex.add(lemma, "NOUN", (up, "SINGULAR"))
        irregular_plurals = noun_exceptions.get(lemma, [])
        for form in irregular_plurals:
            lex.add(form, "NOUN", (up, "PLURAL"))
        if not irregular_plurals:
            lex.add(inflect_last(lemma, plural), "NOUN", (up, "PLURAL"))

    # Adjectives: base forms, the exception list, then -er and -est.
    adj_lemmas = usable_lemmas(wordnet, "adj")
    adj_set = set(adj_lemmas)
    adj_exceptions = exception_forms(wordnet, "adj", adj_set)
    for lemma in adj_lemmas:
        up = lemma.upper()
        lex.add(lemma, "ADJ", (up,))
        irregular_forms = adj_exceptions.get(lemma, [])
        for form in irregular_forms:
            degree = "SUPERLATIVE" if form.endswith("st") else "COMPARATIVE"
            lex.add(form, "ADJ", (up, degree))
        if not irregular_forms and comparable(lemma):
            lex.add(comparative(lemma, "er"), "ADJ", (up, "COMPARATIVE"))
            lex.add(comparative(lemma, "est"), "ADJ", (up, "SUPERLATIVE"))

    # Adverbs: base forms and the exception list; the short adverbs that are
    # also comparable adjectives (fast, hard, late) take -er and -est too.
    adv_lemmas = usable_lemmas(wordnet, "adv")
    adv_exceptions = exception_forms(wordnet, "adv", set(adv_lemmas))
    for lemma in adv_lemmas:
        up = lemma.upper()
        lex.add(lemma, "ADV", (up,))
        for form in adv_exceptions.get(lemma, []):
            degree = "SUPERLATIVE" if form.endswith("st") else "COMPARATIVE"
            lex.add(form, "ADV", (up, degree))
        if (lemma not in adv_exceptions and lemma in adj_set and comparable(lemma)
                and not lemma.endswith("ly")):
            lex.add(comparative(lemma, "er"), "ADV", (up, "COMPARATIVE"))
            lex.add(comparative(lemma, "est"), "ADV", (up, "SUPERLATIVE"))

    return lex, closed, closed_words, names, seed_acts


def exception_features(lemma, form, forms):
    """Decides what an irregular form of WordNet's exception list is."""
    if form.endswith("ing"):
        return ("GERUND",)
    if form == third_person(lemma) or (form.endswith("s") and not lemma.endswith("s")
                                       and (lemma.startswith(form[:-1])
                                            or lemma.startswith(form[:-2]))):
        return ("PRESENT3",)
    pasts = [f for f in forms if not f.endswith("ing") and f != third_person(lemma)]
    if len(pasts) < 2:
        return ("PAST", "PARTICIPLE")
    if form.endswith(("en", "wn", "ne")) or "u" in form and "u" not in lemma:
        return ("PARTICIPLE",)
    return ("PAST",)


FEATURE_ORDER = ("BASE", "PRESENT3", "PAST", "PARTICIPLE", "GERUND", "SINGULAR",
                 "PLURAL", "PROPER", "COMPARATIVE", "SUPERLATIVE")

# The dictionary stores a datum as an index below 1000 into its list of
# distinct data, so a datum cannot name the lemma itself: it names how to
# get the lemma from the form instead.
MAX_DATA = 999


def lemma_edit(form, lemma):
    """The edit that turns the form into the lemma, or None.

    "=" keeps the form; "-N" drops its last N letters and "-N+XYZ" then
    appends XYZ; a leading "^" applies the edit to the first word of a
    multi-word form instead of the last (PICKED UP -> PICK UP is "^-2").
    """
    words, lemmas = form.split(" "), lemma.split(" ")
    if len(words) != len(lemmas):
        return None
    changed = [i for i in range(len(words)) if words[i] != lemmas[i]]
    if not changed:
        return "="
    if len(changed) > 1 or changed[0] not in (0, len(words) - 1):
        return None
    i = changed[0]
    a, b = words[i], lemmas[i]
    k = 0
    while k < min(len(a), len(b)) and a[k] == b[k]:
        k += 1
    edit = "-%d" % (len(a) - k) + ("+" + b[k:] if b[k:] else "")
    return ("^" + edit) if i == 0 and len(words) > 1 else edit


def apply_edit(form, edit):
    """The lemma a form and its edit stand for; the scripts do the same."""
    if edit == "=":
        return form
    first = edit.startswith("^")
    body = edit[1:] if first else edit
    drop, _, add = body[1:].partition("+")
    words = form.split(" ")
    i = 0 if first else len(words) - 1
    word = words[i]
    words[i] = word[:len(word) - int(drop)] + add
    return " ".join(words)


def datum(form, analysis):
    """The datum of a form's first analysis, or None when it has no edit."""
    edit = lemma_edit(form.upper(), analysis[0])
    if edit is None:
        return None
    features = sorted(analysis[1:], key=FEATURE_ORDER.index)
    return ",".join([edit] + features)


def write_streams(path, lex, closed, closed_words, names):
    entries = 0
    forms = set()
    data = set()
    # The tokenizer gives a multi-word token the start of its own last word
    # as its bridge when that word is a token too (NEW YORK and YORK), which
    # makes the parsers chain the two; such entries are left out.
    words = closed_words | set(names) | {f for f, _ in lex.order if " " not in f}
    dropped = 0
    with open(path, "w", encoding="latin-1", newline="\n") as out:
        for word, entry in closed:
            out.write("%s:cc:%s\n" % (word.upper(), entry))
            data.add(entry[entry.find("(") + 1:-1])
            entries += 1
            forms.add(word)
        for name in names:
            up = name.upper()
            out.write("%s:name:NAME(=)\n" % up)
            out.write("%s'S:name:POSS(-2,NAME)\n" % up)
            entries += 2
            forms.update((name, name + "'s"))
        data.update(("=", "-2,NAME"))
        for form, pos in lex.order:
            if form in closed_words:
                continue
            if " " in form and form.rpartition(" ")[2] in words:
                dropped += 1
                continue
            value = datum(form, lex.forms[(form, pos)][0])
            if value is None:
                continue
            out.write("%s:wn:%s(%s)\n" % (form.upper(), pos, value))
            data.add(value)
            entries += 1
            forms.add(form)
    if len(data) > MAX_DATA:
        raise SystemExit("%d distinct data: more than the dictionary can store" % len(data))
    return entries, len(forms), len(data), dropped


def write_acts(path, seed_acts):
    table = dict((lemma, [act]) for lemma, act in seed_acts.items())
    for lemma, fields in verb_table().items():
        table[lemma] = fields
    lines = []
    for lemma in sorted(table):
        fields = table[lemma]
        if fields[0] == "-":
            continue
        lines.append('  "%s": "%s",' % (lemma.upper(), " ".join(fields)))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="latin-1", newline="\n") as out:
        out.write("// Made by tools/english/make_lexicon.py from WordNet and\n")
        out.write("// tools/english/verb_acts.txt; do not edit.\n")
        out.write("var ACTS = {\n")
        out.write("\n".join(lines))
        out.write("\n};\n")
    return len(lines)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("kit", help="the kit's working directory")
    parser.add_argument("--wordnet", default="/usr/share/wordnet",
                        help="folder of the WordNet database files")
    args = parser.parse_args(argv)
    for name in ("index.verb", "data.verb", "verb.exc"):
        if not os.path.exists(os.path.join(args.wordnet, name)):
            sys.stderr.write("No WordNet database in %s (install wordnet-base)\n" % args.wordnet)
            return 1
    start = time.time()
    lex, closed, closed_words, names, seed_acts = build(args.wordnet)
    entries, forms, data, dropped = write_streams(os.path.join(args.kit, "streams.txt"), lex,
                                         closed, closed_words, names)
    acts = write_acts(os.path.join(args.kit, "Conceptual Analysis", "Functions", "Acts.js"),
                      seed_acts)
    size = os.path.getsize(os.path.join(args.kit, "streams.txt"))
    print("Lexicon: %d entries, %d forms, %d distinct data, %.1f MB, %d verbs with an act,"
          " made in %.1f s; %d multi-word entries left out"
          % (entries, forms, data, size / 1e6, acts, time.time() - start, dropped))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
