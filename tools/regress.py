#!/usr/bin/env python3
"""Compares the predicates quenlix finds with the expected ones.

Runs quenlix in a working directory (or reads a log it wrote) and prints,
for every test case, "match" or the differences between its predicate and
the expected one, role by role, then a summary line. The exit status is 0
when every test case matches, 1 when any differs, 2 on a usage error.

The expected predicates are in TestCases/ExpectedPredicates.txt (or the file
given with --expected): one "ID = predicate" line per test case, the
predicate in its compact form, or NONE when the test case must end without
a predicate. Lines starting with "#" and empty lines are ignored.

The predicate of a test case is the last one listed under a
"valid predicate(s) following post-processing" heading of the output log
(the test cases need OUTPUTPREDICATES = TRUE); a test case without such a
listing has no predicate. A kit whose disambiguation lets only better
predicates through post-processing thereby compares its final choice.

With --against OLD_LOG it compares the run with an earlier one of the same
test cases instead, and lists what changed: a result gained, lost or
different (role by role, from the old result to the new one), then a
summary line; the exit status is 1 when anything changed.
"""

import argparse
import os
import re
import subprocess
import sys

PRIMITIVES = ("UNSET", "PP", "NOT", "AND", "OR", "ATRANS", "ATTEND", "EXPEL", "GRASP",
              "INGEST", "MBUILD", "MOVE", "MTRANS", "PROPEL", "PTRANS", "SPEAK", "DO")

HEADER = re.compile(r'^Evaluating: "(.*)" \(ID:(.*)\)$')
HEADING = re.compile(r"^(\d+) valid predicates? following post-processing:$")
TOTAL_TIME = re.compile(r"^  Total time: (.*)$")
MILLISECONDS = re.compile(r"(\d+) ms\)?$")
MINUTES = re.compile(r"^(\d+) min$")
NESTED = re.compile(r"^\s*([A-Za-z]+)\s*\[(.*)\]$", re.S)


class Predicate:
    """A primitive with its roles; a filler is a text or a Predicate."""

    def __init__(self, primitive, roles):
        self.primitive = primitive
        self.roles = roles

    def compact(self):
        pairs = []
        for role in sorted(self.roles):
            filler = self.roles[role]
            text = filler.compact() if isinstance(filler, Predicate) else filler
            pairs.append("%s:%s" % (role, text))
        return "%s[%s]" % (self.primitive, "/".join(pairs))


def split_pairs(body):
    """Splits a pair list at "/" or line feeds outside brackets and quotes."""
    pairs, depth, quoted, start = [], 0, False, 0
    for i, c in enumerate(body):
        if c == "'":
            quoted = not quoted
        elif quoted:
            continue
        elif c == "[":
            depth += 1
        elif c == "]":
            depth -= 1
        elif c in "/\n" and depth == 0:
            pairs.append(body[start:i])
            start = i + 1
    if start < len(body):
        pairs.append(body[start:])
    return pairs


def parse_filler(text):
    match = NESTED.match(text)
    if match and match.group(1).upper() in PRIMITIVES:
        try:
            return parse_predicate(text)
        except ValueError:
            pass
    return text.strip(" ")


def parse_predicate(text):
    """Reads a predicate in its compact or its multi-line form.

    Raises ValueError for a text that is not a predicate.
    """
    match = NESTED.match(text)
    if not match or match.group(1).upper() not in PRIMITIVES:
        raise ValueError("not a predicate: %s" % text.strip())
    roles = {}
    for pair in split_pairs(match.group(2)):
        role, sep, filler = pair.partition(":")
        if not sep:
            raise ValueError("role-filler pair without ':': %s" % pair.strip())
        roles[role.strip(" ").upper()] = parse_filler(filler)
    if not roles:
        raise ValueError("predicate without roles: %s" % text.strip())
    return Predicate(match.group(1).upper(), roles)


def show(filler):
    return filler.compact() if isinstance(filler, Predicate) else filler


def differences(expected, found, path=""):
    """Lists the differences of found from expected, outer roles first."""
    where = path + "." if path else ""
    out = []
    if expected.primitive != found.primitive:
        out.append("%sprimitive: expected %s, found %s"
                   % (where, expected.primitive, found.primitive))
    for role in sorted(set(expected.roles) | set(found.roles)):
        name = where + role
        if role not in found.roles:
            out.append("%s: missing (expected %s)" % (name, show(expected.roles[role])))
        elif role not in expected.roles:
            out.append("%s: extra (found %s)" % (name, show(found.roles[role])))
        else:
            e, f = expected.roles[role], found.roles[role]
            if isinstance(e, Predicate) and isinstance(f, Predicate):
                out.extend(differences(e, f, name))
            elif show(e) != show(f):
                out.append("%s: expected %s, found %s" % (name, show(e), show(f)))
    return out


class Run:
    """What the log shows of one evaluation of a test case."""

    def __init__(self, sentence):
        self.sentence = sentence
        self.predicates = []  # texts listed as valid, in order
        self.trees = None     # sequences listed (OUTPUTSYNTAXPERMUTATIONS), or None
        self.time = None      # the "Total time" text (TIMER), or None

    def result(self):
        """The result predicate's text, or None."""
        return self.predicates[-1] if self.predicates else None


def milliseconds(duration):
    """The milliseconds of a duration as the program prints it, or None."""
    if duration is None:
        return None
    match = MILLISECONDS.search(duration)
    if match:
        return int(match.group(1))
    match = MINUTES.match(duration)
    return int(match.group(1)) * 60000 if match else None


def read_runs(text):
    """Maps test-case ID -> Run, in the order of the log.

    A test case evaluated twice keeps its last evaluation.
    """
    runs = {}
    lines = text.replace("\r\n", "\n").replace("\r", "\n").split("\n")
    current = None
    i = 0
    while i < len(lines):
        header = HEADER.match(lines[i])
        heading = HEADING.match(lines[i])
        total = TOTAL_TIME.match(lines[i])
        if header:
            current = Run(header.group(1))
            runs[header.group(2)] = current
            sequence = re.compile(r"^%s:\d+\. " % re.escape(header.group(2)))
        elif current is not None and heading:
            for _ in range(int(heading.group(1))):
                i += 2
                start = i
                while i < len(lines) and lines[i] != "":
                    i += 1
                current.predicates.append("\n".join(lines[start:i]))
                i -= 1
        elif current is not None and total:
            current.time = total.group(1)
        elif current is not None and sequence.match(lines[i]):
            current.trees = (current.trees or 0) + 1
        i += 1
    return runs


def read_log(text):
    """Maps test-case ID -> list of the predicate texts listed as valid.

    Test cases appear in the order of the log; a test case evaluated twice
    keeps its last evaluation.
    """
    return {case: run.predicates for case, run in read_runs(text).items()}


def read_expected(path):
    """Maps test-case ID -> expected compact predicate text, or None."""
    expected = {}
    with open(path, encoding="latin-1") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\r\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            key, sep, value = line.partition(" = ")
            if not sep:
                raise ValueError("%s:%d: expected 'ID = predicate'" % (path, number))
            value = value.strip()
            expected[key.strip()] = None if value == "NONE" else value
    return expected


def case_differences(expected, found, case):
    """The lines that tell how test case `case` differs; [] when it matches.

    `expected` maps IDs to compact texts or None, `found` maps IDs to the
    lists of texts of read_log.
    """
    if case not in found:
        return ["not in the log"]
    have = found[case][-1] if found[case] else None
    if case not in expected:
        return ["no expected predicate (found %s)"
                % (show(parse_predicate(have)) if have else "none")]
    want = expected[case]
    if want is None and have is not None:
        return ["expected no predicate, found %s" % show(parse_predicate(have))]
    if want is not None and have is None:
        return ["expected %s, found no predicate" % want]
    if want is not None:
        return differences(parse_predicate(want), parse_predicate(have))
    return []


def compare(expected, found):
    """Prints one line per test case and the summary; returns the misses."""
    report, misses = [], 0
    ids = list(found) + [k for k in expected if k not in found]
    for case in ids:
        lines = case_differences(expected, found, case)
        if lines:
            misses += 1
            report.append("%s: differs" % case)
            report.extend("  " + line for line in lines)
        else:
            report.append("%s: match" % case)
    report.append("%d test cases: %d match, %d differ." % (len(ids), len(ids) - misses, misses))
    print("\n".join(report))
    return misses


def change(old, new):
    """How a result changed from one run to the next.

    `old` and `new` are predicate texts or None. Returns (kind, lines): kind
    is "unchanged", "gained", "lost" or "different"; lines tell the change.
    """
    if old is None and new is None:
        return "unchanged", []
    if old is None:
        return "gained", ["gained %s" % show(parse_predicate(new))]
    if new is None:
        return "lost", ["lost %s" % show(parse_predicate(old))]
    lines = differences(parse_predicate(old), parse_predicate(new))
    return ("different", lines) if lines else ("unchanged", [])


def changes(old_runs, new_runs):
    """(case, kind, lines) for every test case of either run, new run first.

    A test case of only one run is "new" or "gone".
    """
    out = []
    for case in list(new_runs) + [k for k in old_runs if k not in new_runs]:
        if case not in old_runs:
            out.append((case, "new", ["not in the old log"]))
        elif case not in new_runs:
            out.append((case, "gone", ["not in the new log"]))
        else:
            kind, lines = change(old_runs[case].result(), new_runs[case].result())
            out.append((case, kind, lines))
    return out


CHANGE_KINDS = ("gained", "lost", "different", "new", "gone", "unchanged")


def compare_runs(old_runs, new_runs):
    """Prints what changed from the old run and the summary; returns the
    number of test cases that changed."""
    report, counts = [], dict.fromkeys(CHANGE_KINDS, 0)
    for case, kind, lines in changes(old_runs, new_runs):
        counts[kind] += 1
        if kind == "unchanged":
            continue
        report.append("%s: %s" % (case, kind))
        report.extend("  " + line for line in lines)
    total = sum(counts.values())
    # New and gone test cases are counted only when there are any.
    shown = [k for k in CHANGE_KINDS if counts[k] or k not in ("new", "gone")]
    report.append("%d test cases: %s." % (
        total, ", ".join("%d %s" % (counts[k], k) for k in shown)))
    print("\n".join(report))
    return total - counts["unchanged"]


def as_json(predicate):
    """A Predicate as nested JSON data: its primitive and its roles."""
    return {"primitive": predicate.primitive,
            "roles": {role: as_json(f) if isinstance(f, Predicate) else f
                      for role, f in sorted(predicate.roles.items())}}


def read_text(path):
    with open(path, encoding="latin-1") as f:
        return f.read()


def run(binary, workdir):
    log = os.path.join(workdir, "QuenlixOutput.txt")
    subprocess.run([os.path.abspath(binary)], cwd=workdir, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, check=False)
    with open(log, encoding="latin-1") as f:
        return f.read()


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("workdir", help="the working directory of the test cases")
    parser.add_argument("--binary", help="the quenlix program to run")
    parser.add_argument("--log", help="read this output log instead of running the program")
    parser.add_argument("--expected", help="the expected predicates "
                        "(default: TestCases/ExpectedPredicates.txt of the working directory)")
    parser.add_argument("--found", action="store_true",
                        help="print the predicates found, in the expected file's form")
    parser.add_argument("--against", metavar="OLD_LOG",
                        help="list what changed since the run that wrote OLD_LOG")
    args = parser.parse_args(argv)
    if args.log:
        text = read_text(args.log)
    elif args.binary:
        try:
            text = run(args.binary, args.workdir)
        except OSError as error:
            sys.stderr.write("%s\n" % error)
            return 2
    else:
        parser.error("give --binary or --log")
    if args.against:
        try:
            old = read_runs(read_text(args.against))
        except OSError as error:
            sys.stderr.write("%s\n" % error)
            return 2
        return 1 if compare_runs(old, read_runs(text)) else 0
    found = read_log(text)
    if args.found:
        for case, texts in found.items():
            print("%s = %s" % (case, show(parse_predicate(texts[-1])) if texts else "NONE"))
        return 0
    expected_path = args.expected or os.path.join(args.workdir, "TestCases",
                                                  "ExpectedPredicates.txt")
    try:
        expected = read_expected(expected_path)
    except (OSError, ValueError) as error:
        sys.stderr.write("%s\n" % error)
        return 2
    return 1 if compare(expected, found) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
