#!/usr/bin/env python3
"""Writes WordNet's example sentences as a test-case file for the English kit.

The examples are the quoted texts after a synset's gloss in WordNet's data
files ("breathe with great difficulty; "She choked with emotion""). Each one
becomes a test case: its first letter upper-cased, a final period added when
it ends without one, blanks collapsed. Sentences the tokenizer or the
test-case reader cannot take are left out and counted by reason.

  examples.py OUT [--wordnet DIR] [--pos verb,noun,adj] [--limit N] [--sample N]

OUT is written with the kit's settings header (those of
examples/english/TestCases/SimpleTestCases.txt before its first block) and
one block per sentence, IDs V00001, N00001, A00001 by part of speech in file
order. --sample N keeps an evenly spread N of them (the same N every time).
The counts go to the error stream.
"""

import argparse
import collections
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
KIT_CASES = os.path.join(HERE, "..", "..", "examples", "english", "TestCases",
                         "SimpleTestCases.txt")
PREFIX = {"verb": "V", "noun": "N", "adj": "A", "adv": "R"}

QUOTED = re.compile(r'"([^"]*)"')
# What a sentence may hold: letters, digits, blanks, apostrophes, hyphens and
# the kit's punctuation. Anything else (quotes, brackets, semicolons, "=",
# braces, accented letters) is left out.
ALLOWED = re.compile(r"^[A-Za-z0-9 ,.'?!-]+$")


def examples(wordnet, pos):
    """Yields the example texts of one data file, in file order."""
    with open(os.path.join(wordnet, "data." + pos), encoding="latin-1") as f:
        for line in f:
            if line.startswith(" "):
                continue
            gloss = line.partition(" | ")[2]
            for text in QUOTED.findall(gloss):
                yield text


def normalise(text):
    """The test-case sentence of an example, or (None, reason)."""
    text = " ".join(text.split())
    if not text:
        return None, "empty"
    if not ALLOWED.match(text):
        return None, "characters the kit does not read"
    if "..." in text or "--" in text:
        return None, "elision or dash"
    if not re.search(r"[A-Za-z]", text):
        return None, "no word"
    text = text[0].upper() + text[1:]
    text = text.rstrip(",")
    if text[-1] not in ".?!":
        text += "."
    if len(text.split()) < 2:
        return None, "a single word"
    return text, None


def settings_header(path):
    """The lines of a test-case file before its first block."""
    header = []
    with open(path, encoding="latin-1") as f:
        for line in f:
            if "{" in line:
                break
            if not line.startswith("#"):
                header.append(line.rstrip("\r\n"))
    return [line for line in header if line.strip()]


def collect(wordnet, kinds):
    """(ID, sentence) pairs and the counts of what was left out."""
    cases, dropped = [], collections.Counter()
    for pos in kinds:
        seen, n = set(), 0
        for text in examples(wordnet, pos):
            sentence, why = normalise(text)
            if sentence is None:
                dropped[why] += 1
                continue
            if sentence in seen:
                dropped["repeated"] += 1
                continue
            seen.add(sentence)
            n += 1
            cases.append(("%s%05d" % (PREFIX[pos], n), sentence))
    return cases, dropped


def spread(cases, n):
    if n <= 0 or n >= len(cases):
        return cases
    step = len(cases) / n
    return [cases[int(i * step)] for i in range(n)]


def write_cases(path, header, cases):
    with open(path, "w", encoding="latin-1", newline="\n") as out:
        out.write("# WordNet's example sentences, made by tools/english/examples.py.\n")
        for line in header:
            out.write(line + "\n")
        for case, sentence in cases:
            out.write("{\nID = %s\nCONTENT = %s\n}\n" % (case, sentence))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out", help="the test-case file to write")
    parser.add_argument("--wordnet", default="/usr/share/wordnet")
    parser.add_argument("--pos", default="verb", help="data files, comma-separated")
    parser.add_argument("--limit", type=int, default=0, help="keep the first N")
    parser.add_argument("--sample", type=int, default=0, help="keep an even spread of N")
    parser.add_argument("--header", default=KIT_CASES,
                        help="test-case file whose settings head the output")
    args = parser.parse_args(argv)
    kinds = [k for k in args.pos.split(",") if k]
    for k in kinds:
        if k not in PREFIX or not os.path.exists(os.path.join(args.wordnet, "data." + k)):
            sys.stderr.write("No data.%s in %s (install wordnet-base)\n" % (k, args.wordnet))
            return 1
    cases, dropped = collect(args.wordnet, kinds)
    if args.limit:
        cases = cases[:args.limit]
    cases = spread(cases, args.sample)
    write_cases(args.out, settings_header(args.header), cases)
    sys.stderr.write("%d sentences written; %d left out%s\n"
                     % (len(cases), sum(dropped.values()),
                        "".join("; %d %s" % (n, why) for why, n in dropped.most_common())))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
