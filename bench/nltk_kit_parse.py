"""Parses sentences with NLTK's feature-grammar Earley chart parser: the
reference side of bench/nltk_kit_bench.py.

  nltk_kit_parse.py GRAMMAR SENTENCES [--chart-only] [--unparsed]

For every sentence (one a line) it builds every parse tree and simplifies
the SEM of its root (root_semrep(...).simplify()); with --chart-only it
fills the chart and only checks that it holds a complete parse. A sentence
with a word the grammar does not have gives no parse. Prints the number of
sentences with a parse and of readings (none with --chart-only), so that
the work done can be checked; with --unparsed first a line
"unparsed N: sentence" for each sentence without a parse (N counts from 1).
"""
import re
import sys

import nltk
from nltk.featstruct import TYPE
from nltk.sem import root_semrep


def tokens(sentence):
    text = sentence.lower().replace("n't", " n't").replace("'s", " 's")
    return re.findall(r"[a-z'-]+|[.?!,]", text)


def has_parse(chart, start):
    """Whether the chart has a complete edge of the start symbol over all
    the words, without building any tree."""
    return any(edge.lhs()[TYPE] == start
               for edge in chart.select(start=0, end=chart.num_leaves(),
                                        is_complete=True)
               if not isinstance(edge, nltk.parse.chart.LeafEdge))


def main():
    grammar = nltk.grammar.FeatureGrammar.fromstring(
        open(sys.argv[1], encoding="utf-8").read())
    chart_only = "--chart-only" in sys.argv[3:]
    list_unparsed = "--unparsed" in sys.argv[3:]
    start = grammar.start()[TYPE]
    parser = nltk.parse.FeatureEarleyChartParser(grammar)
    parsed = readings = 0
    for number, line in enumerate(open(sys.argv[2], encoding="utf-8"), 1):
        words = tokens(line)
        found = 0
        try:
            grammar.check_coverage(words)
        except ValueError:
            pass
        else:
            if chart_only:
                found = has_parse(parser.chart_parse(words), start)
            else:
                for tree in parser.parse(words):
                    root_semrep(tree).simplify()
                    found += 1
        if found:
            parsed += 1
            readings += 0 if chart_only else found
        elif list_unparsed:
            print("unparsed %d: %s" % (number, line.strip()))
    print("parsed %d, readings %d" % (parsed, readings))


if __name__ == "__main__":
    main()
