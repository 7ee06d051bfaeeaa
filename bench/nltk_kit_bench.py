"""The English kit's sentences through quenlix and through NLTK, as whole
processes, side by side.

  python3 bench/nltk_kit_bench.py --binary build/quenlix [--runs 5]
                                  [--generated 1000]

Needs the kit's lexicon (bash tools/english/setup.sh) and Debian's
python3-nltk (tools/bench.sh installs it). Four comparisons, each run
--runs times with quenlix and the reference taking turns:

- kit: the kit's test cases; quenlix as the kit runs them, against NLTK's
  FeatureEarleyChartParser with the grammar of bench/nltk_kit_grammar.fcfg
  building every parse and simplifying its SEM (bench/nltk_kit_parse.py);
- kit, SCOPE: the same with SCRIPTISOLATION = SCOPE;
- generated: --generated sentences of the kit's kinds, made from words both
  sides know, in both modes;
- Earley: quenlix with the Earley parser and no scripts (tokens to the
  sorted candidates, as a user runs it) against NLTK's chart alone
  (chart_parse, no trees, no SEM), on the kit's sentences.

For each side it prints the CPU seconds of the whole process (user +
system) as min, median and max, the median per sentence, and the ratio of
the medians (quenlix / NLTK: below 1 quenlix is faster). The scratch
folders are removed at the end.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
PYTHON = "/usr/bin/python3"  # Debian's, which has python3-nltk
GRAMMAR = os.path.join(HERE, "nltk_kit_grammar.fcfg")
PARSE = os.path.join(HERE, "nltk_kit_parse.py")
CASES = os.path.join("TestCases", "SimpleTestCases.txt")

NAMES = ["John", "Mary", "Tom", "Peter", "Sue"]
FOODS = ["cake", "soup", "pizza", "bone", "coffee", "tea"]
THINGS = ["book", "letter", "car", "ball", "story"]
PLACES = ["store", "park", "station", "garden"]


def generated(count):
    out = []
    i = 0
    while len(out) < count:
        x, y, z = NAMES[i % 5], NAMES[(i // 5) % 5], NAMES[(i // 25) % 5]
        food, thing, place = FOODS[i % 6], THINGS[i % 5], PLACES[i % 4]
        kinds = [
            "%s gave %s a %s." % (x, y, thing),
            "%s went to the %s." % (x, place),
            "%s ate the %s." % (x, food),
            "%s told %s that %s ate the %s." % (x, y, z, food),
            "%s did not eat the %s." % (x, food),
            "%s and %s ate the %s." % (x, y, food),
            "%s will drink the %s." % (x, food),
            "%s sent the %s to %s." % (x, thing, y),
        ]
        out.append(kinds[i % len(kinds)])
        i += 1
    return out


def kit_header(cases_text):
    """The settings before the first test case of the kit's file."""
    return cases_text.split("{", 1)[0]


def write_cases(folder, header, sentences):
    text = header + "".join("{\nID = G%d\nCONTENT = %s\n}\n" % (n, s)
                            for n, s in enumerate(sentences))
    with open(os.path.join(folder, CASES), "w") as f:
        f.write(text)


def prepend(folder, line):
    path = os.path.join(folder, CASES)
    with open(path) as f:
        text = f.read()
    with open(path, "w") as f:
        f.write(line + "\n" + text)


def cpu_seconds(command, cwd):
    """Runs `command` in `cwd` with no input and no output kept; its CPU
    seconds (user + system) and wall seconds."""
    start = time.monotonic()
    child = subprocess.Popen(command, cwd=cwd, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
    if status != 0:
        sys.exit("%s failed in %s (status %d)" % (command[0], cwd, status))
    return usage.ru_utime + usage.ru_stime, wall


def spread(values):
    return "min %7.3f  median %7.3f  max %7.3f" % (
        min(values), statistics.median(values), max(values))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--kit", default=os.path.join(ROOT, "examples",
                                                       "english"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--generated", type=int, default=1000)
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    if not os.path.exists(os.path.join(args.kit, "streams.txt")):
        sys.exit("The kit has no lexicon: run bash tools/english/setup.sh")
    if subprocess.call([PYTHON, "-c", "import nltk"]) != 0:
        sys.exit("No python3-nltk: run bash tools/bench.sh once")

    scratch = tempfile.mkdtemp(prefix="quenlix-nltk-")
    try:
        kit = os.path.join(scratch, "kit")
        shutil.copytree(args.kit, kit)
        with open(os.path.join(kit, CASES)) as f:
            cases_text = f.read()
        sentences = [line.split("=", 1)[1].strip()
                     for line in cases_text.splitlines()
                     if line.startswith("CONTENT =")]
        # The first run builds the dictionary that every copy then shares.
        cpu_seconds([binary], kit)
        folders = {}
        for name in ["kit_scope", "gen", "gen_scope", "earley"]:
            folders[name] = os.path.join(scratch, name)
            shutil.copytree(kit, folders[name])
        prepend(folders["kit_scope"], "SCRIPTISOLATION = SCOPE")
        more = generated(args.generated)
        for name in ["gen", "gen_scope"]:
            write_cases(folders[name], kit_header(cases_text), more)
        prepend(folders["gen_scope"], "SCRIPTISOLATION = SCOPE")
        shutil.rmtree(os.path.join(folders["earley"], "Conceptual Analysis"))
        write_cases(folders["earley"],
                    "PUNCTUATIONPOS = PUNCT\nDETECTPUNCTUATION = .,?!\n"
                    "PARSING = multi-dim-earley\nMAXSYNTAXPERMUTATIONS = -1\n",
                    sentences)
        kit_sentences = os.path.join(scratch, "kit.txt")
        gen_sentences = os.path.join(scratch, "generated.txt")
        for path, lines in [(kit_sentences, sentences),
                            (gen_sentences, more)]:
            with open(path, "w") as f:
                f.write("\n".join(lines) + "\n")

        nltk_full = [PYTHON, PARSE, GRAMMAR, kit_sentences]
        nltk_gen = [PYTHON, PARSE, GRAMMAR, gen_sentences]
        comparisons = [
            ("kit, default", [binary], kit, nltk_full, len(sentences)),
            ("kit, SCOPE", [binary], folders["kit_scope"], nltk_full,
             len(sentences)),
            ("generated, default", [binary], folders["gen"], nltk_gen,
             len(more)),
            ("generated, SCOPE", [binary], folders["gen_scope"], nltk_gen,
             len(more)),
            ("Earley vs chart alone", [binary], folders["earley"],
             nltk_full + ["--chart-only"], len(sentences)),
        ]
        results = {c[0]: ([], []) for c in comparisons}
        for _ in range(args.runs):
            for name, ours, cwd, reference, _count in comparisons:
                results[name][0].append(cpu_seconds(ours, cwd)[0])
                results[name][1].append(cpu_seconds(reference, scratch)[0])
        print("CPU seconds of the whole process, %d runs each, taking turns"
              % args.runs)
        for name, _ours, _cwd, _reference, count in comparisons:
            a, b = results[name]
            print("%s (%d sentences)" % (name, count))
            print("  quenlix  %s  %6.2f ms a sentence" %
                  (spread(a), 1000 * statistics.median(a) / count))
            print("  nltk     %s  %6.2f ms a sentence" %
                  (spread(b), 1000 * statistics.median(b) / count))
            ratios = [x / y for x, y in zip(a, b)]
            print("  quenlix / nltk: %.3f (run by run: %s)" %
                  (statistics.median(a) / statistics.median(b),
                   spread(ratios)))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
