"""Tests of the English morphology and data encoding of the lexicon tool."""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools", "english"))
import make_lexicon as lex  # noqa: E402


class MorphologyTest(unittest.TestCase):
    def test_regular_forms(self):
        cases = [
            (lex.plural, "book", "books"), (lex.plural, "box", "boxes"),
            (lex.plural, "church", "churches"), (lex.plural, "city", "cities"),
            (lex.plural, "day", "days"),
            (lex.third_person, "give", "gives"), (lex.third_person, "go", "goes"),
            (lex.third_person, "fly", "flies"), (lex.third_person, "push", "pushes"),
            (lex.past, "walk", "walked"), (lex.past, "hope", "hoped"),
            (lex.past, "stop", "stopped"), (lex.past, "carry", "carried"),
            (lex.past, "play", "played"), (lex.past, "visit", "visited"),
            (lex.past, "fix", "fixed"), (lex.past, "snow", "snowed"),
            (lex.gerund, "run", "running"), (lex.gerund, "make", "making"),
            (lex.gerund, "die", "dying"), (lex.gerund, "see", "seeing"),
            (lex.gerund, "open", "opening"), (lex.gerund, "quit", "quitting"),
            (lex.gerund, "quiz", "quizzing"),
        ]
        for make, word, form in cases:
            with self.subTest(make=make.__name__, word=word):
                self.assertEqual(make(word), form)

    def test_comparatives(self):
        cases = [("big", "bigger", "biggest"), ("happy", "happier", "happiest"),
                 ("late", "later", "latest"), ("tall", "taller", "tallest")]
        for adj, er, est in cases:
            with self.subTest(adj=adj):
                self.assertTrue(lex.comparable(adj))
                self.assertEqual(lex.comparative(adj, "er"), er)
                self.assertEqual(lex.comparative(adj, "est"), est)
        for adj in ("beautiful", "ice-cold", "well known"):
            with self.subTest(adj=adj):
                self.assertFalse(lex.comparable(adj))

    def test_multi_word_forms_inflect_one_word(self):
        self.assertEqual(lex.inflect_head("pick up", lex.past), "picked up")
        self.assertEqual(lex.inflect_last("ice cream", lex.plural), "ice creams")

    def test_irregular_forms_of_the_exception_list(self):
        cases = [
            ("give", "gave", ["gave", "given"], ("PAST",)),
            ("give", "given", ["gave", "given"], ("PARTICIPLE",)),
            ("sing", "sung", ["sang", "sung"], ("PARTICIPLE",)),
            ("sit", "sat", ["sat"], ("PAST", "PARTICIPLE")),
            ("run", "running", ["ran", "running"], ("GERUND",)),
            ("have", "has", ["had", "has"], ("PRESENT3",)),
        ]
        for lemma, form, forms, features in cases:
            with self.subTest(form=form):
                self.assertEqual(lex.exception_features(lemma, form, forms), features)


class DatumTest(unittest.TestCase):
    def test_lemma_edits_round_trip(self):
        cases = [("BOOKS", "BOOK", "-1"), ("GAVE", "GIVE", "-3+IVE"),
                 ("CHILDREN", "CHILD", "-3"), ("RED", "RED", "="),
                 ("CITIES", "CITY", "-3+Y"), ("WENT", "GO", "-4+GO"),
                 ("PICKED UP", "PICK UP", "^-2"), ("ICE CREAMS", "ICE CREAM", "-1")]
        for form, lemma, edit in cases:
            with self.subTest(form=form):
                self.assertEqual(lex.lemma_edit(form, lemma), edit)
                self.assertEqual(lex.apply_edit(form, edit), lemma)

    def test_forms_that_change_more_than_one_word_have_no_edit(self):
        self.assertIsNone(lex.lemma_edit("MEN OF WARS", "MAN OF WAR"))
        self.assertIsNone(lex.lemma_edit("GENTLEMEN", "GENTLE MAN"))

    def test_datum_sorts_features_and_keeps_the_first_analysis(self):
        self.assertEqual(lex.datum("left", ("LEAVE", "PARTICIPLE", "PAST")),
                         "-2+AVE,PAST,PARTICIPLE")

    def test_analyses_of_one_lemma_merge(self):
        lexicon = lex.Lexicon()
        lexicon.add("saw", "VERB", ("SEE", "PAST"))
        lexicon.add("saw", "VERB", ("SAW", "BASE"))
        lexicon.add("saw", "VERB", ("SEE", "PAST"))
        lexicon.add("left", "VERB", ("LEAVE", "PAST"))
        lexicon.add("left", "VERB", ("LEAVE", "PARTICIPLE"))
        self.assertEqual(lexicon.forms[("saw", "VERB")], [("SEE", "PAST"), ("SAW", "BASE")])
        self.assertEqual(lexicon.forms[("left", "VERB")], [("LEAVE", "PAST", "PARTICIPLE")])


    def test_a_regular_form_gives_way_to_a_commoner_verbs_base(self):
        lexicon = lex.Lexicon()
        for form, analysis in [("feed", ("FEE", "PAST", "PARTICIPLE")), ("feed", ("FEED", "BASE")),
                               ("summons", ("SUMMON", "PRESENT3")),
                               ("summons", ("SUMMONS", "BASE")),
                               ("saw", ("SEE", "PAST")), ("saw", ("SAW", "BASE"))]:
            lexicon.add(form, "VERB", analysis)
        lex.prefer_own_bases(lexicon, {"FEE": 1, "FEED": 6, "SUMMON": 4, "SUMMONS": 1,
                                       "SEE": 24, "SAW": 30})
        first = {form: lexicon.forms[(form, "VERB")][0][0] for form in ("feed", "summons", "saw")}
        # SAW is an irregular past, not a regular one: it keeps SEE first
        # however many senses SAW has.
        self.assertEqual(first, {"feed": "FEED", "summons": "SUMMON", "saw": "SEE"})


    def test_a_prefixed_verb_inflects_as_the_verb_after_the_prefix(self):
        lexicon = lex.Lexicon()
        lexicon.add("admitted", "VERB", ("ADMIT", "PAST", "PARTICIPLE"))
        lexicon.add("grew", "VERB", ("GROW", "PAST"))
        lexicon.add("had", "VERB", ("HAVE", "PAST", "PARTICIPLE"))
        lexicon.add("read", "VERB", ("READ", "BASE", "PAST", "PARTICIPLE"))
        lexicon.add("came", "VERB", ("COME", "PAST"))
        lexicon.add("hired", "VERB", ("HIRE", "PAST", "PARTICIPLE"))
        lex.add_prefixed_forms(lexicon, ["admit", "grow", "have", "readmit", "undergrow",
                                         "behave", "regrow", "read", "misread", "proofread",
                                         "come", "welcome", "hire", "gunhire"],
                               ["proof", "welt", "gun"])
        added = {form: analyses[0] for (form, pos), analyses in lexicon.forms.items()
                 if form not in ("admitted", "grew", "had", "read", "came", "hired")}
        # "be" is no prefix: BEHAD is not made. A noun before a verb counts
        # only before one whose past is not regular (no GUNHIRED) and when it
        # is the noun itself (no WELCAME).
        self.assertEqual(added, {"readmitted": ("READMIT", "PAST", "PARTICIPLE"),
                                 "undergrew": ("UNDERGROW", "PAST"),
                                 "regrew": ("REGROW", "PAST"),
                                 "misread": ("MISREAD", "PAST", "PARTICIPLE"),
                                 "proofread": ("PROOFREAD", "PAST", "PARTICIPLE")})


class SenseActTest(unittest.TestCase):
    def test_the_tree_above_a_sense_refines_its_files_act(self):
        def synset(lexfile, definition, hypernym):
            return (lexfile, [], {}, definition, hypernym)
        synsets = {
            "01831549": synset(38, "move so as to change position", ""),
            "00109660": synset(30, "undergo a change", ""),
            "02199608": synset(40, "transfer possession", ""),
            "01206236": synset(35, "make physical contact", ""),
            "00173338": synset(30, "remove something concrete", ""),
            "shake": synset(38, "move or cause to move back and forth", "01831549"),
            "fidget": synset(38, "move restlessly", "shake"),
            "leap": synset(38, "move forward by leaps and bounds", "01831549"),
            "unfasten": synset(35, "become undone", "00109660"),
            "misspend": synset(42, "spend time badly", "02199608"),
            "drive": synset(32, "operate a vehicle", "01206236"),
            "hull": synset(30, "remove the hulls from", "00173338"),
            "strip": synset(30, "take off the surface", "00173338"),
            "shellac": synset(35, "cover with shellac", ""),
            "slam": synset(35, "close violently", ""),
            "tap": synset(35, "touch lightly", "01206236"),
            "crush": synset(35, "break into pieces by pressing", "00109660"),
        }
        cases = [("fidget", "MOVE"), ("leap", "PTRANS"), ("unfasten", "DO"),
                 ("misspend", "DO"), ("drive", "MTRANS"), ("hull", "DO"),
                 ("strip", "PTRANS"), ("shellac", "DO"), ("slam", "PROPEL"),
                 ("tap", "PROPEL"), ("crush", "PROPEL")]
        for offset, act in cases:
            with self.subTest(sense=offset):
                lexfile, _, _, definition, _ = synsets[offset]
                self.assertEqual(lex.sense_act(lexfile, set(), definition,
                                               lex.general_act(offset, synsets)), act)
        # A loop in the tree ends the walk.
        synsets["a"] = synset(38, "go", "b")
        synsets["b"] = synset(38, "go", "a")
        self.assertIsNone(lex.general_act("a", synsets))

    def test_an_object_of_a_domain_reads_the_verbs_first_sense_of_that_domain(self):
        def sense(lexfile, definition):
            return (lexfile, ["raise"], {0: [8]}, definition, "")
        synsets = {
            "1": sense(30, "raise the level of"),
            "2": sense(40, "collect funds"),
            "3": sense(31, "conceive of"),
            "4": sense(34, "serve oneself to regularly"),
            "5": sense(29, "move upwards"),
            "6": sense(30, "increase"),
        }
        counts = {("raise", o): 1 for o in ("1", "2", "4", "5", "6")}
        readings = lex.sense_readings("raise", list(synsets), synsets, counts)
        # Food makes a consumption sense INGEST; a sense the tagged texts
        # never have gives no domain (3), nor one of the first sense's file.
        self.assertEqual({k: v for k, v in readings.items() if k in "fhsy"},
                         {"s": "ATRANS", "f": "INGEST", "y": "MOVE"})
        self.assertEqual(lex.sense_readings("raise", list(synsets), synsets)["h"], "MBUILD")
        first = lex.sense_readings("raise", ["2", "6"], synsets, counts)
        self.assertNotIn("s", first)


    def test_a_slot_takes_the_act_its_senses_most_likely_mean(self):
        def sense(lexfile, definition, frame=8):
            return (lexfile, ["catch"], {0: [frame]}, definition, "")
        synsets = {
            "1": sense(35, "take hold of and seize"),
            "2": sense(29, "contract"),
            "3": sense(30, "become caught"),
            "4": sense(30, "spread or be communicated"),
            "5": sense(38, "reach in time", 2),
        }
        offsets = list(synsets)
        # Rare senses of one act outweigh a first sense seen a little more
        # often; one seen far more often keeps the slot.
        counts = {("catch", "1"): 1}
        self.assertEqual(lex.sense_readings("catch", offsets, synsets, counts)["t"], "DO")
        counts[("catch", "1")] = 9
        readings = lex.sense_readings("catch", offsets, synsets, counts)
        self.assertEqual((readings["t"], readings["i"]), ("GRASP", "PTRANS"))
        # Equal weights: the earlier sense's act.
        for order, act in ((["3", "1"], "DO"), (["1", "3"], "GRASP")):
            self.assertEqual(lex.sense_readings("catch", order, synsets, {})["t"], act)


class WordsWordNetLacksTest(unittest.TestCase):
    def test_ordinals_and_decades_written_with_digits(self):
        self.assertEqual([lex.ordinal(n) for n in (1, 2, 3, 4, 11, 12, 13, 21, 22, 101, 111,
                                                   1000)],
                         ["1st", "2nd", "3rd", "4th", "11th", "12th", "13th", "21st", "22nd",
                          "101st", "111th", "1000th"])
        lexicon = lex.Lexicon()
        lex.add_digit_words(lexicon)
        self.assertEqual(lexicon.forms[("19th", "ADJ")], [("19TH",)])
        self.assertEqual(lexicon.forms[("1st", "NOUN")], [("1ST", "SINGULAR")])
        self.assertEqual(lexicon.forms[("1990s", "NOUN")], [("1990S", "PLURAL")])
        self.assertEqual(lexicon.forms[("60s", "NOUN")], [("60S", "PLURAL")])
        for form in ("1001st", "1995s", "2100s", "1th", "11st"):
            with self.subTest(form=form):
                self.assertNotIn(form, {f for f, _ in lexicon.forms})

    def test_adverbs_in_ly(self):
        cases = [("quick", "quickly"), ("inconsolable", "inconsolably"), ("simple", "simply"),
                 ("happy", "happily"), ("coy", "coyly"),
                 ("basic", "basically"), ("full", "fully"), ("true", "truly")]
        for adj, adv in cases:
            with self.subTest(adj=adj):
                self.assertEqual(lex.adverb(adj), adv)
        lexicon = lex.Lexicon()
        known = {"hopeful", "hopefully", "fancy", "careless"}
        lex.add_adverbs(lexicon, ["inconsolable", "hopeful", "fancy", "careless", "ice-cold"],
                        known)
        # HOPEFULLY is a word already; FANCILY is left to the word list.
        self.assertEqual(sorted(f for f, _ in lexicon.forms), ["carelessly", "inconsolably"])

    def test_words_of_the_word_list_by_their_parts(self):
        lexicon = lex.Lexicon()
        for form, pos, analysis in [
                ("book", "VERB", ("BOOK", "BASE")), ("booked", "VERB", ("BOOK", "PAST")),
                ("gassed", "VERB", ("GAS", "PAST", "PARTICIPLE")),
                ("boxed", "VERB", ("BOX", "PAST")), ("box", "VERB", ("BOX", "BASE")),
                ("jay", "NOUN", ("JAY", "SINGULAR")), ("jays", "NOUN", ("JAY", "PLURAL")),
                ("red", "NOUN", ("RED", "SINGULAR")), ("york", "NOUN", ("YORK", "PROPER"))]:
            lexicon.add(form, pos, analysis)
        known = {f for f, _ in lexicon.forms} | {"blue", "crater", "crate", "new", "dyslexic",
                                                 "fancy"}
        listed = ["overbook", "overbooked", "teargassed", "inbox", "bluejays", "cratered",
                  "dyslexics", "fancily", "newyork", "oxen", "ox"]
        lex.add_listed_words(lexicon, listed, ["book", "gas", "box", "teargas"],
                             ["blue", "jay", "red", "crate", "crater", "new", "york"],
                             ["blue", "dyslexic", "fancy", "new"], known)
        added = {form: (pos,) + analyses[0] for (form, pos), analyses in lexicon.forms.items()
                 if form in listed}
        # INBOX has no past or -ing form in the list; CRATERED is the past of
        # a word, not CRATE and RED; YORK is a name, not a noun to join.
        self.assertEqual(added, {
            "overbook": ("VERB", "OVERBOOK", "BASE"),
            "overbooked": ("VERB", "OVERBOOK", "PAST"),
            "teargassed": ("VERB", "TEARGAS", "PAST", "PARTICIPLE"),
            "bluejays": ("NOUN", "BLUEJAY", "PLURAL"),
            "dyslexics": ("NOUN", "DYSLEXIC", "PLURAL"),
            "fancily": ("ADV", "FANCILY")})

    def test_last_words_of_peoples_left_out_as_multi_word_nouns(self):
        lexicon = lex.Lexicon()
        known = {"new", "england", "york", "sri", "lank", "joe", "blog"}
        lex.add_last_words_of_people(lexicon, {"new englander", "new yorker", "sri lankan",
                                               "joe bloggs", "kurd"}, known)
        self.assertEqual(sorted(lexicon.forms),
                         [("englander", "NOUN"), ("englanders", "NOUN"), ("lankan", "NOUN"),
                          ("lankans", "NOUN"), ("yorker", "NOUN"), ("yorkers", "NOUN")])
        self.assertEqual(lexicon.forms[("englanders", "NOUN")], [("ENGLANDER", "PLURAL")])

    def test_every_form_of_the_hand_list_gets_a_datum(self):
        lexicon = lex.Lexicon()
        names = lex.add_more_words(lexicon)
        self.assertIn("trouville", names)
        self.assertIn(("nolle prossed", "VERB"), lexicon.forms)
        for (form, pos), analyses in lexicon.forms.items():
            with self.subTest(form=form, pos=pos):
                self.assertIsNotNone(lex.datum(form, analyses[0]))

    def test_a_y_before_a_vowel_is_a_consonant(self):
        for word, count in [("kayak", 2), ("play", 1), ("player", 2), ("yes", 1), ("happy", 2)]:
            with self.subTest(word=word):
                self.assertEqual(lex.syllables(word), count)
        self.assertEqual(lex.past("kayak"), "kayaked")


class NounSetTest(unittest.TestCase):
    def test_a_set_holds_its_nouns_and_few_others(self):
        nouns = ["N%d" % i for i in range(2000)]
        text = lex.noun_set(nouns)
        self.assertTrue(all(lex.in_noun_set(text, n) for n in nouns))
        others = ["M%d" % i for i in range(20000)]
        found = sum(lex.in_noun_set(text, n) for n in others)
        # Sixteen bits and eleven hashes a noun: about one in two thousand.
        self.assertLess(found, 40)
        self.assertNotIn("`", text)
        self.assertNotIn("\\", text)

    def test_the_hash_is_fnv_1a(self):
        # The values inSet computes in the kit's scripts (Verb.js).
        self.assertEqual(lex.fnv(""), 2166136261)
        self.assertEqual(lex.fnv("a"), 0xE40C292C)
        self.assertEqual(lex.fnv("foobar"), 0xBF9CF968)


class VerbTableTest(unittest.TestCase):
    def test_each_lemma_is_in_the_span_of_its_first_two_letters(self):
        lines = ["A=iD", "AAH=iM", "AB=tA", "ABASE=tD", "ABIDE BY=iD", "B=iP", "BA=tM"]
        table = "\n" + "\n".join(lines) + "\n"
        spans = lex.line_spans(lines)
        self.assertEqual(sorted(spans), ["A", "AA", "AB", "B", "BA"])
        for line in lines:
            lemma = line.partition("=")[0]
            start, end = spans[lemma[:2]]
            held = table[start:end]
            with self.subTest(lemma=lemma):
                self.assertIn("\n" + line + "\n", held)
                # No line of other letters: a lookup that misses ends there.
                self.assertTrue(all(other.partition("=")[0][:2] == lemma[:2]
                                    for other in held.strip("\n").split("\n")))


class StreamsTest(unittest.TestCase):
    def write(self, lexicon, closed=(), names=()):
        with tempfile.TemporaryDirectory() as work:
            path = os.path.join(work, "streams.txt")
            counts = lex.write_streams(path, lexicon, list(closed),
                                       lex.closed_words_of(closed), list(names))
            with open(path, encoding="latin-1") as f:
                return f.read(), counts

    def test_lines_of_each_source(self):
        lexicon = lex.Lexicon()
        lexicon.add("gave", "VERB", ("GIVE", "PAST"))
        lexicon.add("a", "NOUN", ("A", "SINGULAR"))
        lexicon.add("ice creams", "NOUN", ("ICE CREAM", "PLURAL"))
        lexicon.add("new york", "NOUN", ("NEW YORK", "SINGULAR", "PROPER"))
        lexicon.add("new", "ADJ", ("NEW",))
        lexicon.add("old man", "NOUN", ("OLD MAN", "SINGULAR"))
        lexicon.add("old", "ADJ", ("OLD",))
        lexicon.add("man", "NOUN", ("MAN", "SINGULAR"))
        lexicon.add("a york", "NOUN", ("A YORK", "SINGULAR", "PROPER"))
        lexicon.add("york", "NOUN", ("YORK", "SINGULAR", "PROPER"))
        lexicon.add("yom kippur", "NOUN", ("YOM KIPPUR", "SINGULAR", "PROPER"))
        lexicon.add("planck's constant", "NOUN", ("PLANCK'S CONSTANT", "SINGULAR"))
        lexicon.add("planck", "NOUN", ("PLANCK", "SINGULAR", "PROPER"))
        lexicon.add("constant", "NOUN", ("CONSTANT", "SINGULAR"))
        lexicon.add("men", "NOUN", ("MAN", "PLURAL"))
        lexicon.add("men's", "NOUN", ("MEN'S", "SINGULAR"))
        lexicon.add("post", "NOUN", ("POST", "SINGULAR"))
        text, counts = self.write(lexicon, closed=[("a", "DET(A,INDEFINITE,SINGULAR)"),
                                                   ("post", "PREFIX(=)")],
                                  names=["john"])
        # The closed class replaces WordNet's reading of "a", not that of a
        # prefix. A multi-word entry goes in only when a word of it is no
        # word of its own (ICE, KIPPUR) or it is a name (NEW YORK) that
        # begins with no determiner and holds no possessive, and a common
        # noun that is the possessive of a noun not at all.
        self.assertEqual(text, "A:cc:DET(A,INDEFINITE,SINGULAR)\n"
                               "POST:cc:PREFIX(=)\n"
                               "JOHN:name:NAME(=)\n"
                               "JOHN'S:name:POSS(-2,NAME)\n"
                               "GAVE:wn:VERB(-3+IVE,PAST)\n"
                               "ICE CREAMS:wn:NOUN(-1,PLURAL)\n"
                               "NEW YORK:wn:NOUN(=,SINGULAR,PROPER)\n"
                               "NEW:wn:ADJ(=)\n"
                               "OLD:wn:ADJ(=)\n"
                               "MAN:wn:NOUN(=,SINGULAR)\n"
                               "YORK:wn:NOUN(=,SINGULAR,PROPER)\n"
                               "YOM KIPPUR:wn:NOUN(=,SINGULAR,PROPER)\n"
                               "PLANCK:wn:NOUN(=,SINGULAR,PROPER)\n"
                               "CONSTANT:wn:NOUN(=,SINGULAR)\n"
                               "MEN:wn:NOUN(-2+AN,PLURAL)\n"
                               "POST:wn:NOUN(=,SINGULAR)\n")
        self.assertEqual(counts, (16, 15, 8, 3))

    def test_more_data_than_the_dictionary_stores_is_refused(self):
        lexicon = lex.Lexicon()
        for i in range(lex.MAX_DATA + 1):
            lexicon.add("w%d" % i, "NOUN", ("W" + "Q" * (i + 1), "SINGULAR"))
        with self.assertRaises(SystemExit):
            self.write(lexicon)

class ScriptsTest(unittest.TestCase):
    """The kit's scripts as the lexicon tool writes them from a kit's
    function scripts and the tails."""

    def write(self):
        work = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, work)
        functions = os.path.join(work, "Conceptual Analysis", "Functions")
        os.makedirs(functions)
        for name in ("Common.js", "Frames.js", "Verb.js", "Phrase.js", "Choice.js",
                     "Acts.js"):
            with open(os.path.join(functions, name), "w") as f:
                f.write("uses(Common.js);\nvar %s_ = 1;\n" % name[:-3].upper())
        self.assertEqual(lex.write_scripts(work), 9)
        scripts = {}
        for folder in ("POS scripts", "Post-processing", "Disambiguation"):
            for name in os.listdir(os.path.join(work, "Conceptual Analysis", folder)):
                with open(os.path.join(work, "Conceptual Analysis", folder, name)) as f:
                    scripts[folder + "/" + name] = f.read()
        return scripts

    def test_phrase_scripts_share_their_library_and_tail(self):
        scripts = self.write()
        self.assertEqual(sorted(k for k in scripts if not k.startswith("POS")),
                         ["Disambiguation/MostRoles.js", "Post-processing/Complete.js"])
        with open(os.path.join(lex.HERE, "tails", "node.js")) as f:
            tail = f.read()
        full = ("var PHRASES = {NOM: false, NP: false, PP: true, VG: false, VP: false, "
                "CLAUSE: true, SENTENCE: true};\n")
        short = "var PHRASES = {NOM: false, NP: false, VG: false, VP: false};\n"
        for pos in lex.PHRASES:
            text = scripts["POS scripts/%s.js" % pos]
            table = pos in ("PP", "CLAUSE", "SENTENCE")
            self.assertNotIn("uses(", text)
            self.assertEqual("var ACTS_ = 1;" in text, table, pos)
            self.assertIn("var PHRASE_ = 1;", text)
            # The library and tail run inside one function call.
            self.assertTrue(text.split("\n", 1)[1].startswith("\n(function () {\n"), pos)
            self.assertTrue(text.endswith((full if table else short) + "\n" + tail + "\n})();\n"),
                            pos)
        # The scripts of one kind are one text but for their first line.
        body = lambda pos: scripts["POS scripts/%s.js" % pos].split("\n", 1)[1]
        self.assertEqual(body("NP"), body("VG"))
        self.assertEqual(body("PP"), body("SENTENCE"))

    def test_node_scripts_carry_the_abbreviations_by_kind(self):
        scripts = self.write()
        line = lex.abbreviation_table()
        self.assertTrue(line.startswith("var ABBREVIATIONS = {"))
        self.assertIn('"U.S.": "NAME"', line)
        self.assertIn('"P.M.": "TIME"', line)
        self.assertNotIn("T.V.", line)
        for pos in lex.PHRASES:
            self.assertIn(line + "var PHRASES = {", scripts["POS scripts/%s.js" % pos])
        self.assertNotIn("ABBREVIATIONS", scripts["Post-processing/Complete.js"])


class AbbreviationsTest(unittest.TestCase):
    """The letters and the list of abbreviations the grammar joins them into."""

    def test_every_letter_but_l_is_a_letter_beside_its_other_readings(self):
        closed = lex.closed_class()
        letters = sorted(w for w, entry in closed if entry == "LETTER(=)")
        self.assertEqual(letters, list("abcdefghijkmnopqrstuvwxyz"))
        self.assertIn(("a", "DET(A,INDEFINITE,SINGULAR)"), closed)
        self.assertIn(("t", "NEG(NOT)"), closed)

    def test_listed_abbreviations_are_letters_and_periods_of_a_known_kind(self):
        for line in lex.read_hand_list("abbreviations.txt"):
            word, kind = line.split()
            self.assertRegex(word, r"^([a-z]\.){2,3}$")
            self.assertIn(kind, ("NAME", "TIME"))


if __name__ == "__main__":
    unittest.main()
