"""The English kit's sentences through quenlix and through NLTK, as whole
processes, side by side.

  python3 bench/nltk_kit_bench.py --binary build/quenlix [--runs 5]
                                  [--generated 1000]

Needs the kit's lexicon (bash tools/english/setup.sh) and Debian's
python3-nltk (tools/bench.sh installs it). Five comparisons, each run
--runs times with quenlix and the reference taking turns:

- kit: the kit's test cases; quenlix as the kit runs them, against NLTK's
  FeatureEarleyChartParser with the grammar of bench/nltk_kit_grammar.fcfg
  building every parse and simplifying its SEM (bench/nltk_kit_parse.py);
- kit, SCOPE: the same with SCRIPTISOLATION = SCOPE;
- generated: --generated sentences of the kit's kinds, made from words both
  sides know, in both modes;
- Earley: quenlix with the Earley parser and no scripts (tokens to the
  sorted candidates, as a user runs it) against NLTK's chart alone
  (chart_parse and a check for a complete parse, no trees, no SEM), on the
  kit's sentences.

Both sides must do the same work. Before timing, each side runs once on
every sentence; only the sentences that both give a result for (quenlix a
predicate, NLTK a parse) are timed, and the others are named. Every timed
run is checked again: the number of sentences with a result on each side
(from quenlix's log and NLTK's "parsed N" line; for the Earley parser, which
prints nothing when timed, from a run with OUTPUTSYNTAXPERMUTATIONS before
timing) is printed, and when the two differ no ratio is printed.

For each side it prints the CPU seconds of the whole process (user +
system) as min, median and max, the median per sentence, and the ratio of
the medians (quenlix / NLTK: below 1 quenlix is faster). The scratch
folders are removed at the end.
"""
import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tools"))
import regress  # noqa: E402

PYTHON = "/usr/bin/python3"  # Debian's, which has python3-nltk
GRAMMAR = "nltk_kit_grammar.fcfg"
PARSE = "nltk_kit_parse.py"
CASES = os.path.join("TestCases", "SimpleTestCases.txt")
LOG = "QuenlixOutput.txt"
PARSED = re.compile(r"^parsed (\d+), readings \d+$", re.M)
UNPARSED = re.compile(r"^unparsed (\d+): ", re.M)
# The settings the Earley parser's runs take from the kit's header.
TOKEN_SETTINGS = ("PUNCTUATIONPOS", "NUMBERPOS", "DETECTPUNCTUATION")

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


def earley_header(cases_text):
    lines = [line for line in kit_header(cases_text).splitlines()
             if line.split("=", 1)[0].strip() in TOKEN_SETTINGS]
    return "\n".join(lines + ["PARSING = multi-dim-earley",
                              "MAXSYNTAXPERMUTATIONS = -1", ""])


def write_cases(folder, header, sentences):
    text = header + "".join("{\nID = G%d\nCONTENT = %s\n}\n" % (n, s)
                            for n, s in enumerate(sentences))
    with open(os.path.join(folder, CASES), "w") as f:
        f.write(text)


def write_lines(path, lines):
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def run(command, cwd):
    """Runs `command` in `cwd` with no input; its CPU seconds (user +
    system), wall seconds and standard output."""
    start = time.monotonic()
    child = subprocess.Popen(command, cwd=cwd, stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL)
    out = child.stdout.read()
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
    if status != 0:
        sys.exit("%s failed in %s (status %d)" % (command[0], cwd, status))
    return usage.ru_utime + usage.ru_stime, wall, out.decode("latin-1")


def quenlix_results(folder):
    """The sentences of the log in `folder`, each with whether its test case
    listed a predicate or a syntax tree."""
    with open(os.path.join(folder, LOG), encoding="latin-1") as f:
        runs = regress.read_runs(f.read())
    return [(r.sentence, bool(r.predicates or r.trees)) for r in runs.values()]


def nltk_parsed(output):
    match = PARSED.search(output)
    if not match:
        sys.exit("The reference printed no count:\n" + output)
    return int(match.group(1))


def common(binary, folder, header, sentences, scratch, nltk_flags):
    """The sentences that quenlix (in `folder`, with `header`) and the
    reference both give a result for, in their order; says which of
    `sentences` either side leaves out."""
    write_cases(folder, header, sentences)
    run([binary], folder)
    ours = quenlix_results(folder)
    if [s for s, _ in ours] != sentences:
        sys.exit("quenlix's log in %s does not list the sentences" % folder)
    listed = os.path.join(scratch, "all.txt")
    write_lines(listed, sentences)
    output = run([PYTHON, PARSE, GRAMMAR, listed, "--unparsed"] + nltk_flags,
                 scratch)[2]
    theirs = set(int(n) - 1 for n in UNPARSED.findall(output))
    kept = []
    for n, (sentence, ok) in enumerate(ours):
        if ok and n not in theirs:
            kept.append(sentence)
        else:
            print("  left out, %s: %s" % (
                " and ".join(side for side, missing in
                             [("no quenlix result", not ok),
                              ("no NLTK parse", n in theirs)] if missing),
                sentence))
    return kept


def spread(values):
    return "min %7.3f  median %7.3f  max %7.3f" % (
        min(values), statistics.median(values), max(values))


def counted(values):
    low, high = min(values), max(values)
    return "%d" % low if low == high else "%d to %d" % (low, high)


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

    # A terminated run still removes its scratch folders.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    scratch = tempfile.mkdtemp(prefix="quenlix-nltk-")
    try:
        # Copies, so that a rebuild or an edit during the run changes
        # nothing timed; the reference runs in the scratch folder.
        binary = shutil.copy2(binary, os.path.join(scratch, "quenlix"))
        for name in [GRAMMAR, PARSE]:
            shutil.copy2(os.path.join(HERE, name), scratch)
        kit = os.path.join(scratch, "kit")
        shutil.copytree(args.kit, kit)
        with open(os.path.join(kit, CASES)) as f:
            cases_text = f.read()
        everything = [line.split("=", 1)[1].strip()
                      for line in cases_text.splitlines()
                      if line.startswith("CONTENT =")]
        header = kit_header(cases_text)
        # The first run builds the dictionary that every copy then shares.
        run([binary], kit)
        folders = {}
        for name in ["kit_scope", "gen", "gen_scope", "earley",
                     "earley_check"]:
            folders[name] = os.path.join(scratch, name)
            shutil.copytree(kit, folders[name])
        for name in ["earley", "earley_check"]:
            shutil.rmtree(os.path.join(folders[name], "Conceptual Analysis"))

        print("Sentences timed: those both sides give a result for")
        print("kit: %d sentences" % len(everything))
        sentences = common(binary, kit, header, everything, scratch, [])
        more_all = generated(args.generated)
        print("generated: %d sentences" % len(more_all))
        more = common(binary, folders["gen"], header, more_all, scratch, [])
        write_cases(kit, header, sentences)
        write_cases(folders["gen"], header, more)
        scope = "SCRIPTISOLATION = SCOPE\n"
        write_cases(folders["kit_scope"], scope + header, sentences)
        write_cases(folders["gen_scope"], scope + header, more)
        earley = earley_header(cases_text)
        write_cases(folders["earley"], earley, sentences)
        write_cases(folders["earley_check"],
                    "OUTPUTSYNTAXPERMUTATIONS = TRUE\n" + earley, sentences)
        run([binary], folders["earley_check"])
        earley_count = sum(ok for _, ok in
                           quenlix_results(folders["earley_check"]))

        kit_sentences = os.path.join(scratch, "kit.txt")
        gen_sentences = os.path.join(scratch, "generated.txt")
        write_lines(kit_sentences, sentences)
        write_lines(gen_sentences, more)
        nltk_full = [PYTHON, PARSE, GRAMMAR, kit_sentences]
        nltk_gen = [PYTHON, PARSE, GRAMMAR, gen_sentences]

        def from_log(folder):
            return lambda: sum(ok for _, ok in quenlix_results(folder))

        comparisons = [
            ("kit, default", kit, from_log(kit), nltk_full, len(sentences)),
            ("kit, SCOPE", folders["kit_scope"],
             from_log(folders["kit_scope"]), nltk_full, len(sentences)),
            ("generated, default", folders["gen"], from_log(folders["gen"]),
             nltk_gen, len(more)),
            ("generated, SCOPE", folders["gen_scope"],
             from_log(folders["gen_scope"]), nltk_gen, len(more)),
            ("Earley vs chart alone", folders["earley"],
             lambda: earley_count, nltk_full + ["--chart-only"],
             len(sentences)),
        ]
        results = {c[0]: ([], [], [], []) for c in comparisons}
        for _ in range(args.runs):
            for name, cwd, our_count, reference, _count in comparisons:
                times, ref_times, counts, ref_counts = results[name]
                times.append(run([binary], cwd)[0])
                counts.append(our_count())
                seconds, _, output = run(reference, scratch)
                ref_times.append(seconds)
                ref_counts.append(nltk_parsed(output))
        print("CPU seconds of the whole process, %d runs each, taking turns"
              % args.runs)
        for name, _cwd, _our_count, _reference, count in comparisons:
            a, b, counts, ref_counts = results[name]
            print("%s (%d sentences)" % (name, count))
            print("  quenlix  %s  %6.2f ms a sentence, results for %s" %
                  (spread(a), 1000 * statistics.median(a) / count,
                   counted(counts)))
            print("  nltk     %s  %6.2f ms a sentence, results for %s" %
                  (spread(b), 1000 * statistics.median(b) / count,
                   counted(ref_counts)))
            if set(counts) != {count} or set(ref_counts) != {count}:
                print("  no ratio: the two sides did not give a result for "
                      "the same sentences")
                continue
            ratios = [x / y for x, y in zip(a, b)]
            print("  quenlix / nltk: %.3f (run by run: %s)" %
                  (statistics.median(a) / statistics.median(b),
                   spread(ratios)))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
