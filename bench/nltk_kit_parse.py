"""Parses sentences with NLTK's feature-grammar Earley chart parser: the
reference side of bench/nltk_kit_bench.py.

  nltk_kit_parse.py GRAMMAR SENTENCES [--chart-only]

For every sentence (one a line) it builds every parse tree and simplifies
the SEM of its root (root_semrep(...).simplify()); with --chart-only it
fills the chart and nothing more. A sentence with a word the grammar does
not have gives no parse. Prints the number of sentences with a parse and
of readings (with --chart-only: of sentences charted), so that the work
done can be checked.
"""
import re
import sys

import nltk
from nltk.sem import root_semrep


def tokens(sentence):
    text = sentence.lower().replace("n't", " n't").replace("'s", " 's")
    return re.findall(r"[a-z'-]+|[.?!,]", text)


def main():
    grammar = nltk.grammar.FeatureGrammar.fromstring(
        open(sys.argv[1], encoding="utf-8").read())
    chart_only = "--chart-only" in sys.argv[3:]
    parser = nltk.parse.FeatureEarleyChartParser(grammar)
    parsed = readings = 0
    for line in open(sys.argv[2], encoding="utf-8"):
        words = tokens(line)
        try:
            grammar.check_coverage(words)
        except ValueError:
            continue
        if chart_only:
            parsed += parser.chart_parse(words).num_edges() > 0
            continue
        found = 0
        for tree in parser.parse(words):
            root_semrep(tree).simplify()
            found += 1
        parsed += found > 0
        readings += found
    print("parsed %d, readings %d" % (parsed, readings))


if __name__ == "__main__":
    main()
