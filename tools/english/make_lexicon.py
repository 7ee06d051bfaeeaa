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
sys.path.insert(0, os.path.join(HERE, ".."))
from progress import Progress  # noqa: E402

# Lexicographer file numbers of the verb files and the act each one seeds.
# Change, creation, competition, emotion, social life, states and weather
# have no primitive act: their senses read as DO, which keeps the roles the
# sentence fills.
VERB_FILE_ACTS = {
    29: "MOVE",  # verb.body
    30: "DO",  # verb.change
    31: "MBUILD",  # verb.cognition
    32: "MTRANS",  # verb.communication
    33: "DO",  # verb.competition
    34: "INGEST",  # verb.consumption
    35: "PROPEL",  # verb.contact
    36: "DO",  # verb.creation
    37: "DO",  # verb.emotion
    38: "PTRANS",  # verb.motion
    39: "ATTEND",  # verb.perception
    40: "ATRANS",  # verb.possession
    41: "DO",  # verb.social
    42: "DO",  # verb.stative
    43: "DO",  # verb.weather
}

# WordNet's generic verb frames (data.verb, "Somebody ----s something") by
# the slots a sentence can fill: i no object, t a direct object, d an
# indirect and a direct object, c a "that" clause, v an infinitive, g an
# -ing form, o an object and an infinitive (told him to go), b an object and
# a bare infinitive (made him laugh), r an object and what the act makes of
# it (made him happy, made him a star).
FRAME_SLOTS = {
    1: "i", 2: "i", 3: "i", 4: "i", 5: "tr", 6: "i", 7: "i", 8: "t", 9: "t", 10: "t",
    11: "t", 12: "i", 13: "i", 14: "d", 15: "t", 16: "t", 17: "t", 18: "t", 19: "t",
    20: "t", 21: "t", 22: "i", 23: "i", 24: "tvo", 25: "tvob", 26: "c", 27: "i", 28: "v",
    29: "v", 30: "tg", 31: "t", 32: "v", 33: "g", 34: "c", 35: "v",
}
# Acts done to a body or a thing. When a verb's first sense with an object is
# one of them and a later one is not, the later one is the verb's reading
# for an abstract object (slot letter a: follow the rules, raise a question,
# drop the subject).
PHYSICAL_ACTS = {"PTRANS", "PROPEL", "GRASP", "MOVE", "INGEST", "EXPEL"}
# An object whose noun's first sense is in one of these noun files reads
# the verb in its first sense with an object from the matching verb files,
# when that is not the verb's first sense with an object: raise money
# (possession), draw a conclusion (cognition), take sugar (consumption),
# raise his hand (a body part moved). Slot letter to (noun files, verb
# files, and the act that such an object makes of the sense, or None for
# the sense's own: food is eaten whatever the definition says). Those of
# ABSTRACT_DOMAINS take only nouns none of whose senses is concrete.
# Communication is left out: most verbs have a sense of saying, which a
# message as the object seldom means (keep the commandments, add a light
# note, draw laughter).
ABSTRACT_DOMAINS = "hs"
OBJECT_DOMAINS = {
    "f": ({13}, {34}, "INGEST"),
    "h": ({9}, {31}, None),
    "s": ({21}, {40}, None),
    "y": ({8}, {29, 35, 38}, None),
}
# Slot letters m and n: the verb has a sense of going or putting somewhere
# with an object (m) or without one (n), which a phrase of a way or an end
# makes its reading when the chosen act has no primitive (loaded the bags
# onto the trucks, fumbled towards the door).
MOTION_SLOTS = {"t": "m", "i": "n"}
SLOT_ORDER = "itdcvgpwobjkar" + "".join(OBJECT_DOMAINS) + "".join(MOTION_SLOTS.values())
# The slot letters that a hand line for every slot leaves alone: what
# WordNet says of a thing doing it, of what it makes, and of a concrete
# object of a domain, food or a part of the body (the hand line for "take"
# is no reason to forget that sugar is eaten).
OTHER_SUBJECTS_AND_OBJECTS = "jkr" + "".join(letter for letter in OBJECT_DOMAINS
                                             if letter not in ABSTRACT_DOMAINS)

BARE_INFINITIVE_VERBS = {"make", "let", "help", "see", "hear", "watch", "feel", "notice",
                         "observe", "overhear", "bid", "behold"}

# Frames whose subject is "Something": the first sense that has such a
# frame and none with "Somebody" for the same slot is the verb's reading
# when a thing is the subject, with no object (slot letter j) or with one
# (k: Tuesday follows Monday, panic struck me).
THING_SUBJECT_SLOTS = {1: "j", 4: "j", 10: "k", 11: "k"}

# The acts of the mind. When a verb's first sense with an object is one of
# them and a later one is not, the later one is the verb's reading for an
# object that is a thing (slot letter p): clarify the butter, retract the
# claws, answer the phone.
MENTAL_ACTS = {"MTRANS", "MBUILD", "ATTEND", "SPEAK"}

# "Somebody ----s somebody with something": a giving or sending sense with
# this frame reads its object as the receiver and the "with" phrase as what
# it gets (slot letter w: provided the refugees with food).
GIVE_WITH_FRAME = 17

# Noun files of things one can touch: animals, artifacts, the body, food,
# natural objects, plants and substances.
THING_FILES = {5, 6, 8, 13, 17, 20, 27}
# Noun files of those who act: animals, groups and people.
ANIMATE_FILES = {5, 14, 18}
# Groups of the group file that are no one who acts: collections (data,
# a fleet), arrangements (a series, a queue) and systems (capitalism). A
# group noun with a sense outside them still counts as someone (a class).
# A collection counts as a thing (the traffic stopped, the fleet sailed).
COLLECTION = "07951464"
INANIMATE_GROUPS = {COLLECTION, "07938773", "08435388"}
# Noun file of people.
PERSON_FILE = 18
# Noun file of the body.
BODY_FILE = 8
# Noun file of places.
PLACE_FILE = 15
# A noun none of whose senses is in these files names something abstract.
CONCRETE_FILES = THING_FILES | ANIMATE_FILES | {PLACE_FILE}

# Frames whose subject is "Somebody": a perception sense without one is a
# thing giving off a sound or a sight (the engine chugged, the voice boomed),
# not someone perceiving.
SOMEBODY_FRAMES = {2, 7, 8, 9, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 24, 25, 26, 27, 28,
                   29, 30, 31, 32, 33}

# Words of a definition that make a sense finer than its file: consumption
# is INGEST only when something enters the body (misuse funds, burn off
# calories are not); contact that holds is GRASP; a body sense that lets
# something out is EXPEL.
INGEST_WORDS = {"eat", "eats", "eating", "drink", "drinking", "food", "meal", "meals",
                "swallow", "inhale", "breathe", "smoke", "mouth", "chew", "dine", "sip",
                "gulp", "devour", "ingest", "nourish", "feed", "taste", "suck", "nurse",
                "digest", "snack", "gobble", "guzzle", "munch", "bite", "tongue", "lick"}
GRASP_WORDS = {"hold", "holding", "grasp", "seize", "grip", "clutch", "grab", "clasp",
               "catch", "snatch", "hug", "embrace", "squeeze"}
FORCE_WORDS = {"hit", "hits", "strike", "push", "pushing", "pull", "pulling", "press",
               "pressing", "pressure", "kick", "beat", "beating", "knock", "punch", "slap",
               "rub", "rubbing", "throw", "shove", "squeeze", "pound", "force", "blow",
               "blows", "thrust", "drive", "tap", "pat", "poke", "scrape", "scratch", "cut",
               "cutting", "chop", "pierce", "stab", "tear", "crush", "crushing", "break",
               "smash", "drag", "jerk", "hammer", "blow", "bump", "collide", "crash",
               "shake", "stir", "grind", "knead", "massage", "wipe", "scrub", "brush",
               "sweep", "polish", "sharpen", "split", "slice", "carve", "chisel", "dig",
               "drill", "bore", "shoot", "toss", "fling", "hurl", "pitch", "flatten",
               "compress", "jab", "nudge", "elbow", "butt", "ram", "whip", "lash", "flog",
               "spank", "batter", "clap", "stamp", "trample", "tread", "kill", "strangle",
               "choke", "touch", "touching", "stroke", "caress", "pinch", "tickle", "lift",
               "raise", "hoist", "heave", "haul", "tug", "yank", "wrench", "twist", "bend",
               "fold", "roll", "spray", "splash", "spatter", "sprinkle", "pour", "spill",
               "daub", "smear", "violently", "forcefully", "forcibly", "vigorously",
               "sharply", "hard"}
PUT_WORDS = {"put", "puts", "place", "placed", "set", "lay", "load", "insert", "deposit",
             "position", "transport", "move", "remove", "take", "takes", "bring", "carry",
             "box", "package", "pack", "store", "plant", "bury", "hang", "attach", "affix",
             "fix", "mount", "install", "unload", "empty", "fill", "stuff"}
MOVE_WORDS = {"move", "moves", "moving", "movement", "limb", "limbs", "muscle", "muscles",
              "stretch", "bend", "raise", "lift", "nod", "shake", "wave", "wink", "blink",
              "shrug", "kick", "flex", "clench", "twitch", "tremble", "shiver", "kneel",
              "squat", "crouch", "stoop", "wag", "flap", "wiggle", "wriggle", "jerk",
              "gesture", "gesticulate", "throb", "beat", "pulsate", "palpitate", "squint",
              "frown", "smile", "grin", "grimace", "pout", "yawn", "stand", "sit", "lie",
              "twist", "spasm", "spasms", "spasmodically"}
INHALE_WORDS = {"inhale", "inhales", "sniff", "sniffs"}
EXPEL_WORDS = {"excrete", "discharge", "expel", "sweat", "bleed", "vomit", "spit",
               "urinate", "defecate", "exhale", "sneeze", "cough", "ejaculate",
               "secrete", "shed", "emit"}

# Verb synsets (WordNet 3.0 offsets) whose meaning decides the act of every
# sense below them in the hypernym tree: the nearest one above a sense wins.
# A lexicographer file is coarse (verb.motion holds fidget and stop, verb.
# contact holds set down and cover), and the tree tells them apart.
GENERAL_ACTS = {
    "01835514": "PTRANS",  # travel, go, move: change location
    "01494328": "PTRANS",  # put, set, place, lay
    "00173338": "PTRANS",  # remove, take away
    "01421640": "PTRANS",  # insert: put into something
    "01489483": "PTRANS",  # set down, put down, unload
    "02016541": "PTRANS",  # enter, go into
    "02009451": "PTRANS",  # leave, go away
    "02005966": "PTRANS",  # arrive, come
    "02232208": "PTRANS",  # transfer: move from one place to another
    "02077674": "PTRANS",  # bring, take somewhere
    "01951498": "PTRANS",  # send, direct
    "01437272": "PTRANS",  # send out
    "01973143": "PTRANS",  # lower, take down
    "01974080": "PTRANS",  # raise, lift, elevate
    "01579171": "PTRANS",  # lift and move elsewhere
    "01977719": "PTRANS",  # drop: let fall
    "01831549": "MOVE",  # move: a motion that changes no place
    "01511724": "PROPEL",  # propel, impel
    "01871997": "PROPEL",  # push, force
    "01400062": "PROPEL",  # hit: deal a blow
    "01410241": "PROPEL",  # strike: deliver a blow
    "01236182": "PROPEL",  # hit against, collide
    "01405062": "PROPEL",  # hit: cause to move by striking
    "01205714": "PROPEL",  # touch, contact
    "01206236": "PROPEL",  # touch: make contact
    "01552537": "PROPEL",  # cut: separate with an instrument
    "01227693": "PROPEL",  # penetrate, pierce
    "01610852": "PROPEL",  # cut: make an incision
    "01508386": "PROPEL",  # throw through the air
    "01212590": "GRASP",  # seize, clutch
    "01214283": "GRASP",  # take, get hold of
    "01216688": "GRASP",  # hold in one's hands
    "02220479": "ATRANS",  # transfer ownership
    "02199608": "ATRANS",  # give
    "02210873": "ATRANS",  # get, acquire
    "02205290": "ATRANS",  # take into one's possession
    "02206637": "ATRANS",  # take by force
    "00740595": "MTRANS",  # communicate thoughts or feelings
    "00742338": "MTRANS",  # communicate, pass on information
    "00928648": "MTRANS",  # convey, make known
    "00940402": "MTRANS",  # express, verbalize
    "00943855": "MTRANS",  # express, show
    "00983842": "SPEAK",  # utter sounds
    "02176286": "SPEAK",  # sound: make a noise
    "00978567": "SPEAK",  # pronounce, utter in a certain way
    "01729449": "SPEAK",  # sing: produce tones with the voice
    "01724477": "SPEAK",  # play a melody
    "01726190": "SPEAK",  # play a musical instrument
    "01631552": "MBUILD",  # create by a mental act
    "02106524": "ATTEND",  # perceive through the senses
    "01166369": "INGEST",  # eat a meal
    "01168486": "INGEST",  # eat solid food
    "01170070": "INGEST",  # drink
    "00104868": "EXPEL",  # discharge, expel a substance
    "00126264": "DO",  # change, alter
    "00109660": "DO",  # change: become different
    "01617210": "DO",  # make, create
    "01463981": "DO",  # arrange, put in order
    "02450505": "DO",  # prevent
}

# Words of a definition that tell a change of place (leap: move forward by
# leaps and bounds) under WordNet's motion that changes no place.
TRAVEL_WORDS = {"forward", "forwards", "along", "across", "through", "away", "toward",
                "towards", "into", "onto", "ahead", "place", "location", "distance", "path",
                "course", "route", "corner", "leave", "pass", "flow", "leak", "out",
                "depart", "around", "about", "room"}

# General senses of going oneself somewhere, with the role of a place one
# goes to or by when the sense takes an object (enter the house); None:
# the definition's words tell it (ascend: travel up). Going away is left
# out: its objects are mostly no places (date: go out with someone, retire
# a coat: withdraw from use), nor is arriving (land the plane).
SELF_MOTION = {"01835514": None, "02016541": "TO"}
PATH_WORDS = {"into": "TO", "onto": "TO", "toward": "TO", "towards": "TO", "across": "ACROSS",
              "over": "OVER", "through": "THROUGH", "along": "ALONG", "around": "AROUND",
              "past": "PAST", "up": "UP", "upward": "UP", "upwards": "UP", "down": "DOWN",
              "downward": "DOWN", "downwards": "DOWN"}

# Emotion, states and weather: their senses keep DO whatever the tree says
# (spend time badly sits under giving).
STATE_FILES = {37, 42, 43}

# The acts a sense's file act gives way to when the tree says so. A file
# with no primitive (DO) takes any act that has one except those of force
# and the body, which its senses mostly use in a figure (touch someone's
# heart); the files of communication and of the mind keep their act against
# bodily ones (drive a car is not touching, ask a favour is no transfer).
GENERAL_ACT_WINS = {
    "PTRANS": {"MOVE", "ATRANS", "MTRANS"},
    "PROPEL": {"PTRANS", "GRASP", "MOVE", "DO", "ATRANS"},
    "MOVE": {"DO", "EXPEL", "INGEST"},
    "DO": {"PTRANS", "ATRANS", "MTRANS", "MBUILD", "SPEAK", "ATTEND"},
    "ATRANS": {"MTRANS", "PTRANS"},
    "MTRANS": {"SPEAK", "DO"},
    "MBUILD": {"ATTEND", "MTRANS"},
    "ATTEND": {"SPEAK", "MTRANS"},
}

WORDNET_POS = (("noun", "NOUN"), ("verb", "VERB"), ("adj", "ADJ"), ("adv", "ADV"))

# Lemmas made only of letters, blanks, hyphens and apostrophes; single
# letters are left out because a lone letter would end up as a token inside
# contractions and possessives.
USABLE_LEMMA = re.compile(r"^[a-z][a-z' -]*[a-z]$")

VOWELS = "aeiou"


def syllables(word):
    # A y before a vowel is a consonant (kayak, beyond, player).
    groups = re.findall(r"(?:[aeiou]|y(?![aeiou]))+", word)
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


# Nouns in -man whose plural is not -men.
NOT_MEN = ("human", "german", "shaman", "caiman", "cayman", "talisman", "ottoman",
           "roman", "desman", "dolman", "brahman", "ataman", "hetman", "caftan", "walkman")


def plural(noun):
    if noun.endswith("man") and not noun.endswith(NOT_MEN):
        return noun[:-3] + "men"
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
    """Yields (lemma, synset offsets in WordNet's sense order) of an index file.

    The sense order is by frequency in WordNet's tagged texts.
    """
    with open(os.path.join(wordnet, "index." + name), encoding="latin-1") as f:
        for line in f:
            if line.startswith(" "):
                continue
            fields = line.split()
            synsets = int(fields[2])
            yield fields[0], fields[len(fields) - synsets:]


def read_sense_counts(wordnet):
    """How often WordNet's tagged texts have each verb sense, as a map of
    (lemma, synset offset) to a count, from index.sense (Debian's
    wordnet-sense-index); None when the folder has no index.sense."""
    path = os.path.join(wordnet, "index.sense")
    if not os.path.exists(path):
        return None
    counts = {}
    with open(path, encoding="latin-1") as f:
        for line in f:
            key, offset, _, count = line.split()
            lemma, _, kind = key.partition("%")
            if kind.startswith("2"):
                counts[(lemma, offset)] = int(count)
    return counts


def read_exceptions(wordnet, name):
    """Yields (form, lemma) of a WordNet exception file, in file order."""
    with open(os.path.join(wordnet, name + ".exc"), encoding="latin-1") as f:
        for line in f:
            fields = line.split()
            for lemma in fields[1:]:
                yield fields[0], lemma


def read_data(wordnet, name):
    """Maps synset offset -> (lexicographer file number, words as written,
    frames, definition, hypernym): frames maps a word's 1-based number (0:
    every word) to the frame numbers of data.verb, and is empty for the other
    parts of speech; the definition is the gloss without its examples; the
    hypernym is the offset of the first more general synset, or "".
    An instance noun's words are also listed in `instances` of the result's
    "" entry."""
    synsets = {}
    instances = set()
    with open(os.path.join(wordnet, "data." + name), encoding="latin-1") as f:
        for line in f:
            if line.startswith(" "):
                continue
            head, _, gloss = line.partition(" | ")
            fields = head.split()
            count = int(fields[3], 16)
            words = [fields[4 + 2 * i] for i in range(count)]
            at = 4 + 2 * count
            pointers = int(fields[at])
            frames = {}
            hypernym = ""
            for i in range(pointers):
                symbol = fields[at + 1 + 4 * i]
                if symbol == "@i":
                    instances.update(words)
                elif symbol == "@" and not hypernym:
                    hypernym = fields[at + 2 + 4 * i]
            at += 1 + 4 * pointers
            if name == "verb" and at < len(fields):
                for i in range(int(fields[at])):
                    frame, word = int(fields[at + 2 + 3 * i]), int(fields[at + 3 + 3 * i], 16)
                    frames.setdefault(word, []).append(frame)
            definition = gloss.partition('"')[0].rstrip("; \n")
            synsets[fields[0]] = (int(fields[1]), words, frames, definition, hypernym)
    synsets[""] = (0, sorted(instances), {}, "", "")
    return synsets


def nearest_of(offset, wanted, synsets):
    """The nearest synset of `wanted` at or above a sense in the hypernym
    tree, or None."""
    for _ in range(len(synsets)):
        if not offset:
            return None
        if offset in wanted:
            return offset
        offset = synsets[offset][4]
    return None


def general_sense(offset, synsets):
    """The nearest synset of GENERAL_ACTS at or above a sense, or None."""
    return nearest_of(offset, GENERAL_ACTS, synsets)


def general_act(offset, synsets):
    """The act of general_sense, or None."""
    return GENERAL_ACTS.get(general_sense(offset, synsets))


def path_role(offset, general, synsets):
    """The role of the object of a sense of going oneself somewhere (the
    mountain of "ascended the mountain" is where one goes up), or None;
    general is the sense's general_sense."""
    if general not in SELF_MOTION:
        return None
    if SELF_MOTION[general]:
        return SELF_MOTION[general]
    for word in re.findall(r"[a-z]+", synsets[offset][3].lower()):
        if word in PATH_WORDS:
            return PATH_WORDS[word]
    return None


def sense_act(lexfile, numbers, definition, general=None):
    """The act of one verb sense: its lexicographer file's, or the act of
    the tree above it (general) where that act may replace the file's, made
    finer by its frames and the words of its definition."""
    act = VERB_FILE_ACTS.get(lexfile, "DO")
    if lexfile in STATE_FILES:
        general = None
    words = set(re.findall(r"[a-z]+", definition.lower()))
    # Outside the body file, a motion that changes no place is MOVE only
    # when its definition names one (oscillate, nod), not a way of going.
    if general == "MOVE" and act != "MOVE" and (not words & MOVE_WORDS or
                                                 words & TRAVEL_WORDS):
        general = None
    # Removing the hulls from something moves the hulls, not its object.
    if general == "PTRANS" and act == "DO" and "from" in words:
        general = None
    # A change made by force is a blow or a push all the same (crush,
    # smash, tear).
    if general == "DO" and act == "PROPEL" and words & FORCE_WORDS:
        general = None
    if general in GENERAL_ACT_WINS.get(act, ()):
        act = general
    if act == "ATTEND" and not numbers & SOMEBODY_FRAMES:
        return "DO"
    if act == "INGEST" and not words & INGEST_WORDS:
        return "DO"
    if act == "PROPEL" and words & GRASP_WORDS:
        return "GRASP"
    # Contact that puts a thing somewhere, with no force named, is PTRANS.
    if act == "PROPEL" and words & PUT_WORDS and not words & FORCE_WORDS:
        return "PTRANS"
    # Contact that names no force and that the tree does not call a blow or
    # a push covers, fastens or frees a thing (shellac, strap, untangle).
    if act == "PROPEL" and general is None and not words & FORCE_WORDS:
        return "DO"
    if act == "MOVE" and words & EXPEL_WORDS:
        return "EXPEL"
    # Most body senses are the body's life (sleep, tire, heal), not a part
    # of it moving.
    if act == "MOVE" and not words & MOVE_WORDS:
        return "INGEST" if words & INHALE_WORDS else "DO"
    return act


def likeliest_acts(lemma, senses, counts):
    """The act of each slot of FRAME_SLOTS that the senses having it most
    likely mean: each sense weighs one more than the times the tagged texts
    have it, so that an act shared by many rare senses can outweigh a
    slightly more frequent one. Ties go to the earlier sense."""
    weights, first = {}, {}
    for rank, (offset, slots, _, _, act) in enumerate(senses):
        weight = 1 + (counts or {}).get((lemma, offset), 0)
        for slot in slots:
            weights[(slot, act)] = weights.get((slot, act), 0) + weight
            first.setdefault((slot, act), rank)
    # In rising order, so that each slot keeps its heaviest act.
    return dict(sorted(weights, key=lambda key: (weights[key], -first[key])))


def sense_readings(lemma, offsets, synsets, counts=None):
    """The act of each slot letter for one verb lemma. The slots of the
    frames take the likeliest act (likeliest_acts); the other letters, the
    act of the first sense, in WordNet's order, that fits them. Under "obj"
    is the role of the object when the chosen act of t is going somewhere
    oneself. The letters of OBJECT_DOMAINS take only senses the tagged
    texts have (see read_sense_counts; None: every sense)."""
    senses = []
    for offset in offsets:
        lexfile, words, frames, definition, _ = synsets[offset]
        numbers = [i + 1 for i, w in enumerate(words)
                   if re.sub(r"\(.*\)$", "", w).lower() == lemma]
        slots, sense_frames = set(), set()
        for word in [0] + numbers:
            for frame in frames.get(word, []):
                sense_frames.add(frame)
                slots.update(FRAME_SLOTS.get(frame, ""))
        general = general_sense(offset, synsets)
        act = sense_act(lexfile, sense_frames, definition, GENERAL_ACTS.get(general))
        senses.append((offset, slots, sense_frames, general, act))
    chosen = likeliest_acts(lemma, senses, counts)
    readings = {}
    # The first sense with an object that means the chosen act says where
    # its object is.
    path_sense = next((sense for sense in senses
                       if "t" in sense[1] and sense[4] == chosen.get("t")), None)
    if path_sense and path_sense[4] == "PTRANS" and "_" not in lemma:
        role = path_role(path_sense[0], path_sense[3], synsets)
        if role:
            readings["obj"] = role
    for offset, slots, sense_frames, general, act in senses:
        lexfile = synsets[offset][0]
        if "t" in slots and chosen["t"] in MENTAL_ACTS and act not in MENTAL_ACTS:
            readings.setdefault("p", act)
        if "t" in slots and chosen["t"] in PHYSICAL_ACTS and act not in PHYSICAL_ACTS:
            readings.setdefault("a", act)
        if act == "PTRANS":
            for slot in slots & set(MOTION_SLOTS):
                readings.setdefault(MOTION_SLOTS[slot], act)
        if GIVE_WITH_FRAME in sense_frames and act in ("ATRANS", "PTRANS"):
            readings.setdefault("w", act)
        if "t" in slots and (counts is None or counts.get((lemma, offset), 0)):
            for letter, (_, verb_files, domain_act) in OBJECT_DOMAINS.items():
                if lexfile in verb_files and letter not in readings:
                    # None: the object's domain is already the verb's.
                    made = domain_act or act
                    readings[letter] = made if made != chosen["t"] else None
        someone = set()
        for frame in sense_frames - set(THING_SUBJECT_SLOTS):
            someone.update(FRAME_SLOTS.get(frame, ""))
        for frame in sense_frames & set(THING_SUBJECT_SLOTS):
            letter = THING_SUBJECT_SLOTS[frame]
            if FRAME_SLOTS[frame] not in someone:
                readings.setdefault(letter, act)
    readings.update(chosen)
    # Only these take an object and a bare infinitive (saw him leave, let
    # them eat cake); WordNet gives the frame to more, and to few of them.
    if lemma in BARE_INFINITIVE_VERBS:
        readings.setdefault("b", readings.get("o", readings.get("t", "DO")))
    else:
        readings.pop("b", None)
    if not readings and offsets:
        readings["i"] = VERB_FILE_ACTS.get(synsets[offsets[0]][0], "DO")
    return {slot: act for slot, act in readings.items() if act is not None}


def proper_lemmas(synsets):
    """Lemmas written only capitalised in the data file (New_York, Paris)."""
    seen_lower, seen_upper = set(), set()
    for _, words, _, _, _ in synsets.values():
        for word in words:
            word = re.sub(r"\(.*\)$", "", word)
            lemma = text(word.lower())
            if word.lower() == word:
                seen_lower.add(lemma)
            elif word[0].isupper():
                seen_upper.add(lemma)
    return seen_upper - seen_lower


def peoples(wordnet, synsets):
    """Capitalised nouns of people that are no one person (Kurd, Hutu,
    Englander): common nouns with a plural, "the Kurds"."""
    instances = {re.sub(r"\(.*\)$", "", w).lower() for w in synsets[""][1]}
    out = set()
    for lemma, offsets in read_index(wordnet, "noun"):
        if synsets[offsets[0]][0] == PERSON_FILE and lemma not in instances:
            out.add(text(lemma))
    return out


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


def closed_words_of(closed):
    """The words whose closed-class entries replace WordNet's readings: all
    but the prefixes, which are a reading beside WordNet's (post, ex)."""
    return {word for word, entry in closed if not entry.startswith("PREFIX(")}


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


# Prefixes of verbs that inflect as the verb after them (readmit as admit,
# undergo as go, backslap as slap). "be" is left out: behave is no have.
VERB_PREFIXES = ("re", "un", "under", "over", "out", "up", "down", "back", "mis", "pre",
                 "fore", "with", "co", "de", "dis", "in")


def add_prefixed_forms(lex, verb_lemmas, nouns=()):
    """Gives a verb made of a prefix and a verb the forms of that verb
    (READMITTED, UNDERGREW, BACKSLAPPING, MISREAD as a past) beside its
    regular ones; and a verb made of a noun of three letters or more and a
    verb whose past is not the regular one, that verb's forms too
    (PROOFREAD, BABYSAT, SPOONFED)."""
    forms = {}
    for (form, pos), analyses in lex.forms.items():
        if pos == "VERB" and " " not in form:
            for analysis in analyses:
                features = tuple(f for f in analysis[1:] if f != "BASE")
                if features:
                    forms.setdefault(analysis[0], []).append((form, features))
    irregular = {lemma for lemma, made in forms.items()
                 if any("PAST" in features and form != inflect_head(lemma.lower(), past)
                        for form, features in made)}
    lemmas = set(verb_lemmas)
    nouns = {noun for noun in nouns if len(noun) >= 3 and noun.isalpha()}
    for lemma in verb_lemmas:
        heads = [prefix for prefix in VERB_PREFIXES if lemma.startswith(prefix)]
        heads += [lemma[:i] for i in range(3, len(lemma) - 1)
                  if lemma[:i] in nouns and lemma[i:].upper() in irregular]
        for head in heads:
            rest = lemma[len(head):]
            if len(rest) < 2 or rest not in lemmas:
                continue
            for form, features in forms.get(rest.upper(), []):
                lex.add(head + form, "VERB", (lemma.upper(),) + features)


def prefer_own_bases(lex, senses):
    """Only a form's first analysis is written: a regular form of a verb
    gives way to the same form as the base of a verb with more senses (FEED
    is FEED before it is the past of FEE). `senses` maps upper-case lemmas
    to their numbers of WordNet senses."""
    for (form, pos), analyses in lex.forms.items():
        if pos != "VERB" or len(analyses) < 2 or analyses[0][0] == form.upper():
            continue
        own = [a for a in analyses if a[0] == form.upper() and "BASE" in a]
        first = analyses[0][0]
        regular = form in (inflect_head(first.lower(), make)
                           for make in (past, third_person, gerund))
        if own and regular and senses.get(own[0][0], 0) > senses.get(first, 0):
            analyses.remove(own[0])
            analyses.insert(0, own[0])


def ordinal(n):
    """The ordinal of n written with digits: 1st, 2nd, 3rd, 11th, 22nd."""
    if n % 100 in (11, 12, 13):
        return "%dth" % n
    return "%d%s" % (n, {1: "st", 2: "nd", 3: "rd"}.get(n % 10, "th"))


# The dictionary holds whole words, with no pattern for digits and a suffix,
# so the ordinals and decades that text writes with digits are written out:
# 1st to 1000th, the decades '00s to '90s and 1000s to 2090s. WordNet has a
# few of them (10th, 1990s), which the lexicon leaves out with its other
# lemmas that hold digits; a number alone is the tokenizer's number token.
ORDINALS = range(1, 1001)
DECADES = list(range(0, 100, 10)) + list(range(1000, 2100, 10))


def add_digit_words(lex):
    """Ordinals read as "tenth" does, an adjective and a singular noun (the
    10th grade, the 1st of the month); decades as plural nouns."""
    for n in ORDINALS:
        form = ordinal(n)
        lex.add(form, "ADJ", (form.upper(),))
        lex.add(form, "NOUN", (form.upper(), "SINGULAR"))
    for n in DECADES:
        form = "%02ds" % n
        lex.add(form, "NOUN", (form.upper(), "PLURAL"))


def add_more_words(lex):
    """Adds the forms of the hand list of words no other source gives with a
    part of speech; returns its names."""
    names = []
    for line in read_hand_list("more_words.txt"):
        fields = [text(field) for field in line.split()]
        if fields[1] == "NAME":
            names.append(fields[0])
            continue
        if lemma_edit(fields[0].upper(), fields[2]) is None:
            raise SystemExit("more_words.txt: no edit makes %s of %s" % (fields[2], fields[0]))
        lex.add(fields[0], fields[1], tuple(fields[2:]))
    return names


def add_last_words_of_people(lex, people, known):
    """Gives the last word of a multi-word noun of people (`people`: those
    WordNet writes capitalised) the noun's readings when the lexicon leaves
    the noun out or not, when that word is no word of its own but a word and
    an ending of PEOPLE_ENDINGS (NEW ENGLANDER, SRI LANKAN): ENGLANDER and
    LANKAN, with their plurals, so that "the Englanders" reads too."""
    for lemma in sorted(people):
        last = lemma.rpartition(" ")[2]
        if (" " not in lemma or last in known or not last.isalpha()
                or not begins_with_word(last, known) or not of_people(last, known)):
            continue
        lex.add(last, "NOUN", (last.upper(), "SINGULAR"))
        lex.add(plural(last), "NOUN", (last.upper(), "PLURAL"))
        known.update((last, plural(last)))


# Endings that make a noun of people from a word (New Englander, Sri Lankan,
# New Hampshirite).
PEOPLE_ENDINGS = ("er", "an", "ian", "ite", "ist", "ese", "eer")


def of_people(word, known):
    """Whether the word is a known word with an ending of PEOPLE_ENDINGS,
    which may replace the word's final e or y."""
    for ending in PEOPLE_ENDINGS:
        stem = word[:-len(ending)]
        if word.endswith(ending) and any(stem + end in known for end in ("", "e", "y")):
            return True
    return False


def adverb(adj):
    """The adverb in -ly of an adjective: quickly, ably, simply, happily,
    basically, fully, truly."""
    if adj.endswith("le") and len(adj) > 3 and adj[-3] not in VOWELS:
        return adj[:-1] + "y"
    if adj.endswith("ic"):
        return adj + "ally"
    if adj.endswith("ll"):
        return adj + "y"
    if adj.endswith("ue"):
        return adj[:-1] + "ly"
    if adj.endswith("y") and len(adj) > 2 and adj[-2] not in VOWELS:
        return adj[:-1] + "ily"
    return adj + "ly"


# Adjectives with these endings make their adverb in -ly so regularly that
# the lexicon makes it wherever WordNet lacks it (inconsolably); the adverbs
# of other adjectives come only from the word list (fancily).
ADVERB_ENDINGS = ("able", "ible", "ful", "ous", "ent", "ant", "ive", "less")


def add_adverbs(lex, adj_lemmas, known):
    """Adds the adverbs in -ly of the adjectives with ADVERB_ENDINGS that
    are no word yet."""
    for adj in adj_lemmas:
        if " " in adj or "-" in adj or not adj.endswith(ADVERB_ENDINGS):
            continue
        form = adverb(adj)
        if form not in known:
            lex.add(form, "ADV", (form.upper(),))
            known.add(form)


def read_word_list(path):
    """The words of a word list (Debian's wamerican), a line each; none when
    there is no such file."""
    if not path or not os.path.exists(path):
        return []
    with open(path, encoding="latin-1") as f:
        return [line.strip() for line in f]


def add_listed_words(lex, listed, verb_lemmas, noun_lemmas, adj_lemmas, known):
    """Reads the words of a word list that WordNet lacks in their form, each
    by the first rule that fits, and adds them; the list gives no part of
    speech, so the rules guess it from the word's parts:
      a prefix, or a word that makes a WordNet verb with it, and a verb's
        form: that form of the whole (OVERBOOKED, TEARGASSED), when the list
        also has the whole's past or -ing form (INBOX is left alone);
      the plural of an adjective that is no noun: a plural noun (DYSLEXICS);
      the adverb in -ly of an adjective (FANCILY);
      a noun and a noun of three letters or more: the last one's form of
        the whole (BLUEJAYS, BASEMAN), unless the word is an inflection of
        a known word (CRATERED is not CRATE and RED).
    Words of two letters or fewer are left alone."""
    listed_set = set(listed)
    before = set(known)
    verbs = set(verb_lemmas)
    verb_forms = {}
    for (form, pos), analyses in lex.forms.items():
        if pos == "VERB" and " " not in form:
            for analysis in analyses:
                if set(analysis[1:]) & {"PAST", "PARTICIPLE", "GERUND"}:
                    verb_forms.setdefault(analysis[0].lower(), []).append(form)
    nouns = {n for n in noun_lemmas if n.isalpha()}
    adjectives = [a for a in adj_lemmas if a.isalpha()]
    plurals = {plural(a): a for a in adjectives if a not in nouns}
    adverbs = {adverb(a): a for a in adjectives}
    for word in listed:
        if word in known or len(word) < 3:
            continue
        reading = listed_verb(lex, word, verbs, verb_forms, listed_set)
        if reading is None and word in plurals:
            reading = ("NOUN", (plurals[word].upper(), "PLURAL"))
        if reading is None and word in adverbs:
            reading = ("ADV", (word.upper(),))
        if reading is None and not inflects(word, before):
            reading = listed_noun(lex, word, nouns)
        if reading is not None:
            lex.add(word, reading[0], reading[1])
            known.add(word)


def listed_verb(lex, word, verbs, verb_forms, listed):
    """The verb reading of a prefix or word and a verb form (see
    add_listed_words), or None."""
    for i in range(2, len(word) - 1):
        head, rest = word[:i], word[i:]
        for analysis in lex.forms.get((rest, "VERB"), ()):
            lemma = analysis[0].lower()
            if (" " not in lemma and (head in VERB_PREFIXES or head + lemma in verbs)
                    and any(head + form in listed for form in verb_forms.get(lemma, ()))):
                return "VERB", ((head + lemma).upper(),) + analysis[1:]
    return None


def listed_noun(lex, word, nouns):
    """The noun reading of two nouns written as one (see add_listed_words),
    or None."""
    for i in range(3, len(word) - 2):
        head, rest = word[:i], word[i:]
        if head not in nouns:
            continue
        for analysis in lex.forms.get((rest, "NOUN"), ()):
            lemma = analysis[0].lower()
            if " " not in lemma and "PROPER" not in analysis:
                return "NOUN", ((head + lemma).upper(),) + analysis[1:]
    return None


# Endings of inflections, each with what may replace it in the stem.
INFLECTIONS = (("ied", "y"), ("ier", "y"), ("iest", "y"), ("ies", "y"), ("ed", ""),
               ("ed", "e"), ("ing", ""), ("ing", "e"), ("er", ""), ("er", "e"),
               ("est", ""), ("est", "e"), ("es", ""), ("s", ""))


def inflects(word, known):
    """Whether the word is an inflection of a known word, by its ending and a
    stem that may have doubled its last letter (CRATERED, GOBBED, AMPLER)."""
    for ending, stem_end in INFLECTIONS:
        if not word.endswith(ending):
            continue
        stem = word[:-len(ending)]
        if stem + stem_end in known or (len(stem) > 2 and stem[-1] == stem[-2]
                                        and stem[:-1] in known):
            return True
    return False


def build(wordnet, words_file=None):
    lex = Lexicon()
    closed = closed_class()
    closed_words = closed_words_of(closed)
    names = [n.lower() for n in read_hand_list("first_names.txt")]
    name_set = set(names)

    # Verbs: the exception list, the hand table of irregular verbs, then the
    # regular rules.
    verb_synsets = read_data(wordnet, "verb")
    verb_lemmas = []
    seed_acts = {}
    senses = {}
    counts = read_sense_counts(wordnet)
    for lemma, offsets in read_index(wordnet, "verb"):
        lemma = text(lemma)
        if not USABLE_LEMMA.match(lemma):
            continue
        verb_lemmas.append(lemma)
        senses[lemma.upper()] = len(offsets)
        seed_acts[lemma] = sense_readings(lemma.replace(" ", "_"), offsets, verb_synsets,
                                          counts)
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
    # The first word of a multi-word verb is a verb of its own even when
    # WordNet lists it only with its particle (EKE OUT): the grammar builds
    # the multi-word verb from the two.
    single = {lemma for lemma in verb_lemmas if " " not in lemma}
    heads = sorted({lemma.partition(" ")[0] for lemma in verb_lemmas if " " in lemma}
                   - single)
    verb_lemmas = verb_lemmas + [h for h in heads if USABLE_LEMMA.match(h)]
    for lemma in verb_lemmas:
        up = lemma.upper()
        known = irregular.get(lemma.partition(" ")[0])
        lex.add(lemma, "VERB", (up, "BASE"))
        lex.add(inflect_head(lemma, third_person), "VERB", (up, "PRESENT3"))
        # WordNet's exception list also holds old and rare forms (WORK:
        # WROUGHT, DREAM: DREAMT), so only the hand table of irregular verbs
        # keeps a verb from its regular past.
        if not known:
            regular = inflect_head(lemma, past)
            lex.add(regular, "VERB", (up, "PAST"))
            lex.add(regular, "VERB", (up, "PARTICIPLE"))
        lex.add(inflect_head(lemma, gerund), "VERB", (up, "GERUND"))
    noun_lemmas = usable_lemmas(wordnet, "noun")
    add_prefixed_forms(lex, verb_lemmas, noun_lemmas)
    prefer_own_bases(lex, senses)

    # Nouns: the exception list, then plurals by rule. Proper nouns keep
    # their singular only.
    noun_synsets = read_data(wordnet, "noun")
    people = peoples(wordnet, noun_synsets)
    capitalised = proper_lemmas(noun_synsets)
    proper = capitalised - people
    noun_set = set(noun_lemmas)
    things, animate, abstract, body, domains = set(), set(), set(), set(), set()
    for lemma, offsets in read_index(wordnet, "noun"):
        lexfile = noun_synsets[offsets[0]][0]
        concrete = any(noun_synsets[o][0] in CONCRETE_FILES for o in offsets)
        for letter, (noun_files, _, _) in OBJECT_DOMAINS.items():
            if (lemma.isalpha() and lexfile in noun_files and
                    not (concrete and letter in ABSTRACT_DOMAINS)):
                domains.add("%s:%s" % (lemma, letter))
        if lemma.isalpha() and (lexfile in THING_FILES or
                                nearest_of(offsets[0], {COLLECTION}, noun_synsets)):
            things.add(lemma)
        if lemma.isalpha() and lexfile == BODY_FILE:
            body.add(lemma)
        if (lemma.replace("-", "").isalpha() and lexfile in ANIMATE_FILES and
                any(noun_synsets[o][0] in ANIMATE_FILES and
                    not nearest_of(o, INANIMATE_GROUPS, noun_synsets) for o in offsets)):
            animate.add(lemma)
        if lemma.replace("-", "").isalpha() and not concrete:
            abstract.add(lemma)
    noun_exceptions = exception_forms(wordnet, "noun", set(noun_lemmas))
    for lemma in noun_lemmas:
        up = lemma.upper()
        if lemma in proper:
            if lemma not in name_set:
                lex.add(lemma, "NOUN", (up, "SINGULAR", "PROPER"))
            continue
        lex.add(lemma, "NOUN", (up, "SINGULAR"))
        # The exception list also holds old and rare plurals (BRETHREN), so
        # the regular plural is made too; a form of the list comes first. A
        # form that is its own lemma there is no plural (GAS, GENUS, HIS).
        for form in noun_exceptions.get(lemma, []):
            if form != lemma:
                lex.add(form, "NOUN", (up, "PLURAL"))
        # A multi-word noun that ends in a plural has no plural of its own
        # (NATURAL RESOURCESES).
        last = lemma.rpartition(" ")[2]
        if " " in lemma and plural(last[:-1]) == last and last[:-1] in noun_set:
            continue
        # Nor does a noun of two letters whose plural is a noun of its own:
        # GAS is no plural of GA, nor PUS of PU.
        if len(lemma) <= 2 and plural(lemma) in noun_set:
            continue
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

    add_digit_words(lex)
    listed_names = add_more_words(lex)
    known = {f for f, _ in lex.order}
    listed = read_word_list(words_file)
    names += sorted(more_names(listed, noun_synsets, known) - name_set)
    name_set.update(names)
    names += [n for n in listed_names if n not in name_set]
    known |= closed_words | set(names)
    add_last_words_of_people(lex, people & capitalised, known)
    add_adverbs(lex, adj_lemmas, known)
    add_listed_words(lex, [w for w in listed if w.isalpha() and w.isascii() and w.islower()],
                     verb_lemmas, noun_lemmas, adj_lemmas, known)
    return lex, closed, closed_words, names, seed_acts, (things, animate, abstract, body,
                                                       domains)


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


# Closed-class words that keep WordNet's verb readings beside their own:
# the auxiliaries "have" and "do" are main verbs too, and so are "won" and
# "don", the first halves of "won't" and "don't", and "like" (I like tea).
KEEPS_VERB = {"have", "has", "had", "do", "does", "did", "won", "don", "like"}


def written_analyses(form, analyses):
    """The analyses of a form that go into the lexicon: the first, and a
    verb's own base behind the past of another verb (LAY as LIE's past, then
    LAY; FOUND, SAW), so that "lay the book on the table" reads."""
    own = [a for a in analyses[1:] if a[0] == form.upper() and "BASE" in a]
    return analyses[:1] + own[:1]


def begins_with_word(word, words):
    """Whether a word begins with another of at least three letters (ENGLANDER
    with ENGLAND)."""
    return any(word[:n] in words for n in range(3, len(word)))


def built_from_words(form, words):
    """Whether a form of several words, or hyphenated, is made only of words
    (or their possessives, PLANCK'S CONSTANT), which the grammar joins."""
    if " " not in form and "-" not in form:
        return False
    parts = [p for p in re.split(r"[ -]", form) if p]
    return len(parts) > 1 and all(
        p in words or (p.endswith("'s") and p[:-2] in words) for p in parts)


def multi_word_name(form, pos, analyses, determiners):
    """Whether a noun of several words is a name that WordNet writes
    capitalised (MIDDLE EAST, PEARL HARBOR, STATUE OF LIBERTY), which reads
    whole where the grammar would make an adjective and a noun of it; not one
    that begins with a determiner (A BATTERY) or holds a possessive (PLANCK'S
    CONSTANT, which has an OWNER)."""
    return (pos == "NOUN" and " " in form and "-" not in form and "'" not in form
            and form.split()[0] not in determiners and "PROPER" in analyses[0])


def possessive_noun(pos, analysis, lex):
    """Whether the analysis is of a common noun that is the possessive of
    another (MEN'S, a men's room; CHEMIST'S): the grammar reads the
    possessive, which the predicates show as an OWNER (all the men's
    hearts)."""
    lemma = analysis[0].lower()
    return (pos == "NOUN" and "PROPER" not in analysis and lemma.endswith("'s")
            and (lemma[:-2], "NOUN") in lex.forms)


def write_streams(path, lex, closed, closed_words, names):
    """Writes streams.txt; returns the counts of entries, forms, data and
    left-out multi-word entries."""
    entries = 0
    forms = set()
    data = set()
    # A multi-word or hyphenated entry goes in only when one of its words is
    # no word of its own (YOM KIPPUR, CHA-CHA) or it is a name of several
    # words (MIDDLE EAST): the others the grammar builds from their words, as
    # the predicates show them (OLD MAN is ADJ:OLD and CLASS:MAN, PLANCK'S
    # CONSTANT has an OWNER), its HYPHEN rules join the parts of
    # MOTHER-IN-LAW, and it builds multi-word verbs from a verb and its
    # particle.
    words = closed_words | set(names) | {f for f, _ in lex.order if " " not in f}
    determiners = {word for word, entry in closed if entry.startswith("DET(")}
    dropped = 0
    with open(path, "w", encoding="latin-1", newline="\n") as out:
        for word, entry in closed:
            out.write("%s:cc:%s\n" % (word.upper(), entry))
            data.add(entry[entry.find("(") + 1:-1])
            entries += 1
            forms.add(word)
        for name in names:
            if name in closed_words:
                continue
            up = name.upper()
            out.write("%s:name:NAME(=)\n" % up)
            out.write("%s'S:name:POSS(-2,NAME)\n" % up)
            entries += 2
            forms.update((name, name + "'s"))
        data.update(("=", "-2,NAME"))
        for form, pos in lex.order:
            if form in closed_words and not (pos == "VERB" and form in KEEPS_VERB):
                continue
            if built_from_words(form, words) and not multi_word_name(
                    form, pos, lex.forms[(form, pos)], determiners):
                dropped += 1
                continue
            for analysis in written_analyses(form, lex.forms[(form, pos)]):
                value = datum(form, analysis)
                if value is None or possessive_noun(pos, analysis, lex):
                    continue
                out.write("%s:wn:%s(%s)\n" % (form.upper(), pos, value))
                data.add(value)
                entries += 1
                forms.add(form)
    if len(data) > MAX_DATA:
        raise SystemExit("%d distinct data: more than the dictionary can store" % len(data))
    return entries, len(forms), len(data), dropped


def more_names(listed, synsets, known):
    """Names beyond the hand list: WordNet's instance nouns written with a
    capital (Boston) and the capitalised entries of a word list (Debian's
    wamerican), each when it is no other word of WordNet or of the list
    (Ball and Milk stay nouns; the hand list gives names such as Judas)."""
    names = set()
    for word in synsets[""][1]:
        word = re.sub(r"\(.*\)$", "", word).replace("_", " ")
        if (word[:1].isupper() and USABLE_LEMMA.match(word.lower())
                and word.lower() not in known):
            names.add(word.lower())
    if listed:
        lower = {w for w in listed if w[:1].islower()}
        for w in listed:
            if (w[:1].isupper() and w.isalpha() and w.isascii() and len(w) > 1
                    and w.lower() not in lower and w.lower() not in known):
                names.add(w.lower())
    return names


# A noun set is a Bloom filter written as text, "BITS HASHES DIGITS", six
# bits to a digit of SET_DIGITS: a list of the nouns themselves made every
# script that reads one several hundred kilobytes longer, and the scripts run
# for every node. Sixteen bits and eleven hashes a noun take about one noun
# in two thousand that is not in the set for one that is.
SET_DIGITS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
SET_BITS_PER_NOUN = 16
SET_HASHES = 11


def fnv(text):
    """FNV-1a, 32 bits, over the text's character codes (as inSet computes it)."""
    h = 2166136261
    for c in text:
        h = ((h ^ ord(c)) * 16777619) & 0xFFFFFFFF
    return h


def set_bits(word, size, hashes):
    first, step = fnv(word), fnv(word + "#") | 1
    return [(first + i * step) % size for i in range(hashes)]


def noun_set(words):
    words = sorted(set(words))
    size = max(6, len(words) * SET_BITS_PER_NOUN)
    size += -size % 6
    bits = bytearray(size)
    for word in words:
        for bit in set_bits(word, size, SET_HASHES):
            bits[bit] = 1
    digits = "".join(SET_DIGITS[sum(bits[i + b] << b for b in range(6))]
                     for i in range(0, size, 6))
    return "%d %d %s" % (size, SET_HASHES, digits)


def in_noun_set(text, word):
    """Whether a set written by noun_set holds `word` (inSet in Verb.js)."""
    size, hashes, digits = text.split(" ")
    for bit in set_bits(word, int(size), int(hashes)):
        if not (SET_DIGITS.index(digits[bit // 6]) >> (bit % 6)) & 1:
            return False
    return True


# One letter for each act in the verb table (ACT_CODES in Verb.js reads
# them back): the table is part of every script that reads a verb's act.
ACT_CODES = {"ATRANS": "A", "ATTEND": "T", "EXPEL": "E", "GRASP": "G", "INGEST": "I",
             "MBUILD": "B", "MOVE": "V", "MTRANS": "M", "PROPEL": "L", "PTRANS": "P",
             "SPEAK": "S", "DO": "D"}


def act_code(act):
    if act not in ACT_CODES:
        raise SystemExit("%s is no act of the kit (tools/english/verb_acts.txt)" % act)
    return ACT_CODES[act]


def line_spans(lines):
    """Maps the first two letters of the table's lemmas to the [from, to)
    offsets in "\n" + "\n".join(lines) + "\n" of the text that holds their
    lines, each with the newline before it and the one after the last."""
    spans, at = {}, 0
    for line in lines:
        key = line.partition("=")[0][:2]
        if key not in spans:
            spans[key] = [at, at]
        at += 1 + len(line)
        spans[key][1] = at + 1
    return spans


def write_acts(path, seed_acts, phrasal, nouns):
    """Writes the verb table as one text, a line per lemma:
    LEMMA=slot letter and act code ...;changes, the slots in SLOT_ORDER, the changes the
    hand table's slot=ROLE words. A hand line "lemma ACT ..." gives its act
    to every slot of the lemma but j, k and r (all slots but those when
    WordNet has none); written
    "lemma:slots ACT ...", only to those slots. Then the nouns that name
    things (THING_FILES), one per line, and those that name who acts
    (ANIMATE_FILES), the abstract ones (no sense in CONCRETE_FILES), the
    parts of the body (BODY_FILE) and the nouns of OBJECT_DOMAINS as
    "noun:letter": `nouns` holds the five sets. Returns the number of
    lemmas and how many of them read only as DO."""
    table, paths = {}, {}
    for lemma, readings in seed_acts.items():
        readings = dict(readings)
        paths[lemma] = readings.pop("obj", None)
        table[lemma] = (readings, [])
    for key, fields in verb_table().items():
        lemma, _, slots = key.partition(":")
        readings, changes = table.setdefault(lemma, ({}, []))
        if fields[0] == "-":
            table.pop(lemma)
            continue
        # A line for every slot corrects the verb as someone does it; what
        # OTHER_SUBJECTS_AND_OBJECTS reads stays (the floor gave).
        mine = "".join(r for r in readings if r not in OTHER_SUBJECTS_AND_OBJECTS)
        for slot in slots or mine or "".join(r for r in SLOT_ORDER
                                             if r not in OTHER_SUBJECTS_AND_OBJECTS):
            readings[slot] = fields[0]
        # A line for some slots keeps the frame changes of the lemma's other
        # lines (warn:o after "warn MTRANS obj=TO").
        if fields[1:] or not slots:
            changes[:] = fields[1:]
    lines, only_do = [], 0
    for lemma in sorted(table):
        readings, changes = table[lemma]
        if " " in lemma and lemma not in phrasal:
            continue
        # The object of going oneself somewhere is the place (path=ROLE: the
        # clause gives PTRANS's object that role), unless the verb also
        # takes a second object or an object and an infinitive.
        if (paths.get(lemma) and readings.get("t") == "PTRANS" and
                not set(readings) & set("dwob") and
                not any(change.startswith("obj=") for change in changes)):
            changes = changes + ["path=" + paths[lemma]]
        pairs = "".join(slot + act_code(readings[slot]) for slot in SLOT_ORDER
                        if slot in readings)
        only_do += all(act == "DO" for slot, act in readings.items()
                       if slot not in MOTION_SLOTS.values())
        lines.append("%s=%s%s" % (lemma.upper(), pairs, ";" + " ".join(changes) if changes else ""))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="latin-1", newline="\n") as out:
        out.write("// Made by tools/english/make_lexicon.py from WordNet and\n")
        out.write("// tools/english/verb_acts.txt; do not edit. One line per verb lemma:\n")
        out.write("// LEMMA=slot letter and act code...;frame changes (see readingsOf in\n")
        out.write("// Verb.js; ACT_CODES there names the acts).\n")
        out.write("var ACTS = `\n")
        out.write("\n".join(lines))
        out.write("\n`;\n")
        out.write("// Where the lines of each first two letters are in ACTS, as\n")
        out.write("// |letters:from,to| (to excluded), so that a lookup searches a few\n")
        out.write("// lines, not the whole table. A text, as an object would be built\n")
        out.write("// again on every script run.\n")
        out.write("var ACTS_AT = \"|%s|\";\n" % "|".join(
            "%s:%d,%d" % (key, start, end) for key, (start, end) in line_spans(lines).items()))
        lists = (("THINGS", "Nouns whose first sense is a thing one can touch"),
                 ("ANIMATE", "Nouns whose first sense names an animal, a group or a person"),
                 ("ABSTRACT", "Nouns none of whose senses is a thing, someone or a place"),
                 ("BODY", "Nouns whose first sense is a part of the body"),
                 ("DOMAINS", "Nouns as NOUN:letter whose first sense is of that letter's"
                  " domain (OBJECT_DOMAINS of the lexicon tool)"))
        for (name, what), lemmas in zip(lists, nouns):
            out.write("// %s, as a set for inSet (Verb.js).\n" % what)
            out.write("var %s = `%s`;\n" % (name, noun_set(lemma.upper() for lemma in lemmas)))
    return len(lines), only_do


# The kit's scripts, each made of function scripts of the kit (their
# `uses` lines dropped) and a tail from tools/english/tails, so that one
# script run does a node's whole work without a function call (each call
# would run in a new script context of its own). The phrase scripts share
# their library and tail, so that a run can read the phrases below its node
# as their own runs would (PHRASES in the tail); only those of ACT_PHRASES
# carry the verb table, which is long to compile.
PHRASES = ("NOM", "NP", "PP", "VG", "VP", "CLAUSE", "SENTENCE")
NODE_LIBRARY = ("Common.js", "Frames.js", "Verb.js", "Phrase.js")
# The phrases that read a verb's act: clauses, and prepositional phrases
# over an -ing form (without saying goodbye).
ACT_PHRASES = ("PP", "CLAUSE", "SENTENCE")
SCRIPTS = [("POS scripts/%s.js" % pos,
            NODE_LIBRARY + (("Acts.js",) if pos in ACT_PHRASES else ()), "node.js")
           for pos in PHRASES] + [
    ("Post-processing/Complete.js", ("Common.js", "Choice.js"), "Complete.js"),
    ("Disambiguation/MostRoles.js", ("Common.js", "Choice.js"), "MostRoles.js"),
]
USES = re.compile(r"^uses\(.*\);\s*$")


def phrase_table(library):
    """The PHRASES line of the node tail for a script of `library`: the
    phrases it can read, each with whether its reading sees the verb table
    (a script without the table cannot read those that do)."""
    table = "Acts.js" in library
    return "var PHRASES = {%s};\n" % ", ".join(
        "%s: %s" % (pos, "true" if pos in ACT_PHRASES else "false")
        for pos in PHRASES if table or pos not in ACT_PHRASES)


def abbreviation_table():
    """The ABBREVIATIONS line of the node tail: the listed abbreviations, each
    with its kind (NAME or TIME)."""
    kinds = []
    for line in read_hand_list("abbreviations.txt"):
        word, kind = line.split()
        kinds.append('"%s": "%s"' % (word.upper(), kind))
    return "var ABBREVIATIONS = {%s};\n" % ", ".join(kinds)


def write_scripts(kit):
    """Writes the kit's part-of-speech, post-processing and disambiguation
    scripts; returns how many."""
    analysis = os.path.join(kit, "Conceptual Analysis")
    for target, library, tail in SCRIPTS:
        parts = ["// Made by tools/english/make_lexicon.py from Functions/%s and"
                 " tools/english/tails/%s; do not edit.\n" % (", ".join(library), tail)]
        for name in library:
            with open(os.path.join(analysis, "Functions", name), encoding="latin-1") as f:
                parts.append("".join(line for line in f if not USES.match(line)))
        if tail == "node.js":
            parts.append(abbreviation_table() + phrase_table(library))
        with open(os.path.join(HERE, "tails", tail), encoding="latin-1") as f:
            parts.append(f.read())
        if tail == "node.js":
            # V8 makes a script's top-level declarations as bindings at run
            # time (globals, or the eval's own with SCRIPTISOLATION = SCOPE),
            # a function's as local slots: wrapped, the kit runs about a sixth
            # faster in SCOPE isolation and 4 % in the default one. A phrase
            # script's completion value is not read.
            parts[1:] = ["(function () {\n"] + parts[1:] + ["})();\n"]
        path = os.path.join(analysis, target)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="latin-1", newline="\n") as out:
            out.write("\n".join(parts))
    return len(SCRIPTS)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("kit", help="the kit's working directory")
    parser.add_argument("--wordnet", default="/usr/share/wordnet",
                        help="folder of the WordNet database files")
    parser.add_argument("--words", default="/usr/share/dict/american-english",
                        help="word list whose capitalised entries are names")
    parser.add_argument("--scripts", action="store_true",
                        help="only write the scripts (the verb table must exist)")
    args = parser.parse_args(argv)
    if args.scripts:
        write_scripts(args.kit)
        return 0
    for name in ("index.verb", "data.verb", "verb.exc"):
        if not os.path.exists(os.path.join(args.wordnet, name)):
            sys.stderr.write("No WordNet database in %s (install wordnet-base)\n" % args.wordnet)
            return 1
    start = time.time()
    progress = Progress(4, "steps (WordNet read, streams.txt, Acts.js, scripts)")
    progress.update(0)
    lex, closed, closed_words, names, seed_acts, nouns = build(args.wordnet, args.words)
    progress.update(1)
    entries, forms, data, dropped = write_streams(os.path.join(args.kit, "streams.txt"), lex,
                                         closed, closed_words, names)
    progress.update(2)
    phrasal = {lemma for lemma in seed_acts if " " in lemma}
    acts, only_do = write_acts(os.path.join(args.kit, "Conceptual Analysis", "Functions",
                                            "Acts.js"), seed_acts, phrasal, nouns)
    progress.update(3)
    write_scripts(args.kit)
    progress.finish()
    size = os.path.getsize(os.path.join(args.kit, "streams.txt"))
    print("Lexicon: %d entries, %d forms, %d distinct data, %.1f MB, %d names; %d verb lemmas"
          " with a reading, %d of them only DO; %d multi-word entries left out; made in %.1f s"
          % (entries, forms, data, size / 1e6, len(names), acts, only_do, dropped,
             time.time() - start))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
