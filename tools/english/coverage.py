#!/usr/bin/env python3
"""Runs the English kit over a test-case file and reports what it covers.

  coverage.py CASES [--kit DIR] [--binary PATH] [--jobs N] [--failures N]
              [--log FILE]

CASES is a test-case file in the kit's form (tools/english/examples.py
writes one from WordNet's example sentences). The test cases are split into
N parts that run at once, each in its own scratch copy of the kit (the
dictionary and the scripts are linked, not copied); the logs are read as
tools/regress.py reads them. The report gives the share of sentences with a
result predicate, the speed in sentences per second of wall time, the words
that give no token, and the failures by construction: every sentence is
tagged with the constructions it seems to hold (guessed from its words and
the kit's lexicon), and each tag is listed with its share of the failures
and its own success rate. --failures N prints N failed sentences, evenly
spread; --log FILE keeps the merged log. It is a report, not a test: the
exit status is 0 whatever the coverage.
"""

import argparse
import collections
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import regress  # noqa: E402
from progress import Progress  # noqa: E402

BLOCK = re.compile(r"\{\nID = (.*)\nCONTENT = (.*)\n\}\n")
SHARED = ("streams.txt", "SyntaxTransform.txt", "Conceptual Analysis", "Feedback",
          "POSDictionary", "POSDictionary_POSDesc.txt", "POSDictionary_POSData.txt")

MODALS = {"can", "could", "may", "might", "must", "shall", "should", "would", "ought"}
SUBORDINATORS = {"when", "because", "if", "before", "after", "while", "until", "since",
                 "although", "though", "unless", "whereas", "as", "once", "whenever"}
RELATIVES = {"who", "which", "whom", "whose", "where"}
BE = {"is", "are", "was", "were", "be", "been", "being", "am", "'s", "'re"}
HAVE = {"have", "has", "had", "having"}
PARTICLES = {"up", "down", "out", "off", "away", "back", "in", "on", "over", "about",
             "around", "through", "along", "after", "into", "by", "together", "apart"}
NUMBER_WORDS = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine",
                "ten", "eleven", "twelve", "twenty", "thirty", "hundred", "thousand",
                "million", "billion", "dozen"}


def read_cases(path):
    with open(path, encoding="latin-1") as f:
        text = f.read().replace("\r\n", "\n")
    first = text.find("{")
    return text[:first], BLOCK.findall(text)


def read_lexicon(kit):
    """Form (lower case) -> list of (part of speech, datum) of streams.txt."""
    lexicon = collections.defaultdict(list)
    with open(os.path.join(kit, "streams.txt"), encoding="latin-1") as f:
        for line in f:
            word, _, rest = line.rstrip("\n").partition(":")
            pos = rest.partition(":")[2]
            name, _, data = pos.partition("(")
            lexicon[word.lower()].append((name, data.rstrip(")")))
    return lexicon


def words_of(sentence):
    """The words as the kit's tokenizer sees them: an apostrophe or a hyphen
    splits a word unless the lexicon has it whole (JOHN'S)."""
    return [w for w in re.split(r"[ .,?!]+", sentence) if w]


# The most words a multi-word entry of the lexicon has that can cover a word
# with no token of its own (YOM KIPPUR, DEUTSCHE MARK).
MAX_ENTRY_WORDS = 4


def known(word, lexicon):
    return bool(lexicon.get(word.lower())) or all(
        lexicon.get(part.lower()) or part.isdigit()
        for part in re.split(r"['-]", word) if part)


def tags(sentence, lexicon, phrasal):
    """The constructions a sentence seems to hold, and its unknown words."""
    words = words_of(sentence)
    low = [w.lower() for w in words]
    found, unknown = set(), []
    pos = [set(p for p, _ in lexicon.get(w, [])) for w in low]
    data = [" ".join(d for _, d in lexicon.get(w, [])) for w in low]
    covered = set()
    for i in range(len(low)):
        for j in range(i + 2, min(len(low), i + MAX_ENTRY_WORDS) + 1):
            if " ".join(low[i:j]) in lexicon:
                covered.update(range(i, j))
    for i, w in enumerate(words):
        if not w.isdigit() and i not in covered and not known(w, lexicon):
            unknown.append(w)
    if unknown:
        found.add("unknown word")
    if low and "VERB" in pos[0] and "BASE" in data[0] and not pos[0] & {"PRON", "DET", "NAME",
                                                                       "POSS", "PREP"}:
        found.add("no subject (imperative, fragment)")
    if len(low) < 3 and not found & {"no subject (imperative, fragment)"}:
        found.add("fragment")
    for i, w in enumerate(low):
        nxt = low[i + 1] if i + 1 < len(low) else ""
        if w in MODALS:
            found.add("modal")
        if w in SUBORDINATORS and i > 0:
            found.add("subordinate clause")
        if w in RELATIVES and i > 0:
            found.add("relative clause")
        if w in BE:
            for j in (i + 1, i + 2):
                if j < len(low) and "PARTICIPLE" in data[j] and low[j] != "been":
                    found.add("passive")
            if nxt and "ADJ" in pos[i + 1] and "VERB" not in pos[i + 1]:
                found.add("copula or state")
        if w in HAVE and i > 0 and nxt and "VERB" not in pos[i + 1]:
            found.add("have, own")
        if w == "to" and nxt and "VERB" in pos[i + 1] and "BASE" in data[i + 1]:
            found.add("infinitive")
        if w.endswith("ing") and "GERUND" in data[i]:
            found.add("-ing form")
        if w.endswith("ly") and "ADV" in pos[i]:
            found.add("adverb")
        if w.isdigit() or w in NUMBER_WORDS:
            found.add("number")
        if w.endswith("'s") and w[:-2] not in lexicon.get("", []) and "NAME" not in pos[i]:
            found.add("possessive of a common noun")
        if "VERB" in pos[i] and w not in BE and w not in HAVE:
            lemma = verb_lemma(w, lexicon)
            for j in range(i + 1, min(i + 4, len(low))):
                if (lemma + " " + low[j]) in phrasal:
                    found.add("multi-word verb or particle")
    if "," in sentence:
        found.add("comma")
    if sentence.endswith("?"):
        found.add("question")
    if " and " in sentence.lower() or " or " in sentence.lower():
        found.add("coordination")
    return found, unknown


def verb_lemma(word, lexicon):
    """The lemma of a verb form, by the datum's edit of the form."""
    for name, data in lexicon.get(word, []):
        if name == "VERB":
            edit = data.split(",")[0]
            if edit == "=":
                return word
            if edit.startswith("-"):
                drop, _, add = edit[1:].partition("+")
                return word[:len(word) - int(drop)] + add.lower()
            return edit.lower()
    return word


def phrasal_verbs(wordnet):
    out = set()
    path = os.path.join(wordnet, "index.verb")
    if os.path.exists(path):
        with open(path, encoding="latin-1") as f:
            for line in f:
                lemma = line.split(" ", 1)[0]
                if "_" in lemma and not line.startswith(" "):
                    out.add(lemma.replace("_", " "))
    return out


def prepare(kit, work, binary):
    """Makes sure the kit has its saved dictionary, built once for all parts."""
    if os.path.exists(os.path.join(kit, "POSDictionary")):
        return
    os.makedirs(work)
    for name in ("streams.txt", "SyntaxTransform.txt"):
        os.symlink(os.path.join(kit, name), os.path.join(work, name))
    os.makedirs(os.path.join(work, "TestCases"))
    open(os.path.join(work, "TestCases", "SimpleTestCases.txt"), "w").close()
    subprocess.run([binary], cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   check=True)
    for name in ("POSDictionary", "POSDictionary_POSDesc.txt", "POSDictionary_POSData.txt"):
        shutil.copy(os.path.join(work, name), os.path.join(kit, name))


class Begun:
    """Counts the test cases a part's log has begun, reading only what the
    log has gained since the last count."""

    MARK = b"Evaluating: "

    def __init__(self, work):
        self.path = os.path.join(work, "QuenlixOutput.txt")
        self.read = 0
        self.count = 0
        self.tail = b""

    def __call__(self):
        try:
            with open(self.path, "rb") as f:
                f.seek(self.read)
                new = f.read()
        except OSError:
            return self.count
        self.read += len(new)
        # A mark split between two reads is counted once it is whole.
        text = self.tail + new
        self.count += text.count(self.MARK)
        self.tail = text[-(len(self.MARK) - 1):]
        return self.count


def run_parts(kit, header, cases, binary, jobs, scratch):
    prepare(kit, os.path.join(scratch, "build"), binary)
    parts, procs = [], []
    size = (len(cases) + jobs - 1) // jobs
    for n in range(jobs):
        chunk = cases[n * size:(n + 1) * size]
        if not chunk:
            break
        work = os.path.join(scratch, "part%d" % n)
        os.makedirs(os.path.join(work, "TestCases"))
        for name in SHARED:
            if os.path.exists(os.path.join(kit, name)):
                os.symlink(os.path.join(kit, name), os.path.join(work, name))
        with open(os.path.join(work, "TestCases", "SimpleTestCases.txt"), "w",
                  encoding="latin-1") as out:
            out.write(header)
            for case, sentence in chunk:
                out.write("{\nID = %s\nCONTENT = %s\n}\n" % (case, sentence))
        # Each part's own progress line would overwrite the others': the
        # parts write their error streams to files, and one line here counts
        # the test cases their logs have begun.
        errors = open(os.path.join(work, "errors.txt"), "w")
        procs.append(subprocess.Popen([binary], cwd=work, stdin=subprocess.DEVNULL,
                                      stdout=subprocess.DEVNULL, stderr=errors))
        errors.close()
        parts.append(work)
    progress = Progress(len(cases), "sentences")
    counts = [Begun(work) for work in parts]
    while any(p.poll() is None for p in procs):
        progress.update(sum(count() for count in counts))
        time.sleep(0.5)
    progress.finish()
    for work in parts:
        with open(os.path.join(work, "errors.txt"), encoding="latin-1") as f:
            sys.stderr.write(f.read())
    found, logs = {}, []
    for work in parts:
        with open(os.path.join(work, "QuenlixOutput.txt"), encoding="latin-1") as f:
            text = f.read()
        logs.append(text)
        found.update(regress.read_log(text))
    return found, "".join(logs)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("cases")
    parser.add_argument("--kit", default=os.path.join(ROOT, "examples", "english"))
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "quenlix"))
    parser.add_argument("--wordnet", default="/usr/share/wordnet")
    parser.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) // 2))
    parser.add_argument("--failures", type=int, default=0)
    parser.add_argument("--log", help="write the merged log here")
    args = parser.parse_args(argv)
    kit = os.path.abspath(args.kit)
    header, cases = read_cases(args.cases)
    if not cases:
        sys.stderr.write("No test cases in %s\n" % args.cases)
        return 2
    lexicon = read_lexicon(kit)
    phrasal = phrasal_verbs(args.wordnet)
    scratch = tempfile.mkdtemp(prefix="quenlix-coverage-")
    try:
        start = time.time()
        found, log = run_parts(kit, header, cases, os.path.abspath(args.binary), args.jobs,
                               scratch)
        wall = time.time() - start
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    if args.log:
        with open(args.log, "w", encoding="latin-1") as out:
            out.write(log)

    with_result, failed = 0, []
    tag_all, tag_failed = collections.Counter(), collections.Counter()
    unknown_words = collections.Counter()
    with_unknown = 0
    for case, sentence in cases:
        ok = bool(found.get(case))
        with_result += ok
        t, unknown = tags(sentence, lexicon, phrasal)
        unknown_words.update(w.lower() for w in unknown)
        with_unknown += bool(unknown)
        for tag in t:
            tag_all[tag] += 1
            if not ok:
                tag_failed[tag] += 1
        if not ok:
            failed.append((case, sentence))
    n = len(cases)
    print("%d sentences, %d with a result predicate (%.1f %%), %.1f s, %.1f sentences/s"
          " on %d jobs" % (n, with_result, 100.0 * with_result / n, wall, n / wall, args.jobs))
    lost = sum(1 for case, _ in cases if case not in found)
    if lost:
        print("%d sentences are not in the logs: a part ended early (%s)"
              % (lost, ", ".join([case for case, _ in cases if case not in found][:3])))
    print("%d sentences hold a word that gives no token (%d distinct words)"
          % (with_unknown, len(unknown_words)))
    if failed:
        print("\n%-38s %9s %8s %8s" % ("construction", "failures", "share", "success"))
        for tag, count in tag_failed.most_common():
            print("%-38s %9d %7.1f%% %7.1f%%" % (tag, count, 100.0 * count / len(failed),
                                                 100.0 * (tag_all[tag] - count) / tag_all[tag]))
    if unknown_words:
        print("\nwords that give no token, most frequent first:")
        print(", ".join("%s %d" % (w, c) for w, c in unknown_words.most_common(40)))
    if args.failures and failed:
        print("\nfailed sentences:")
        step = max(1, len(failed) // args.failures)
        for case, sentence in failed[::step][:args.failures]:
            print("  %s %s" % (case, sentence))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
