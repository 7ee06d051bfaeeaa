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


def read_log(text):
    """Maps test-case ID -> list of the predicate texts listed as valid.

    Test cases appear in the order of the log; a test case evaluated twice
    keeps its last evaluation.
    """
    cases = {}
    lines = text.replace("\r\n", "\n").replace("\r", "\n").split("\n")
    current = None
    i = 0
    while i < len(lines):
        header = HEADER.match(lines[i])
        heading = HEADING.match(lines[i])
        if header:
            current = header.group(2)
            cases[current] = []
        elif heading and current is not None:
            for _ in range(int(heading.group(1))):
                i += 2
                start = i
                while i < len(lines) and lines[i] != "":
                    i += 1
                cases[current].append("\n".join(lines[start:i]))
                i -= 1
        i += 1
    return cases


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


def compare(expected, found):
    """Prints one line per test case and the summary; returns the misses."""
    report, misses = [], 0
    ids = list(found) + [k for k in expected if k not in found]
    for case in ids:
        lines = []
        if case not in found:
            lines.append("not in the log")
        elif case not in expected:
            last = found[case][-1] if found[case] else None
            lines.append("no expected predicate (found %s)"
                         % (show(parse_predicate(last)) if last else "none"))
        else:
            want = expected[case]
            have = found[case][-1] if found[case] else None
            if want is None and have is not None:
                lines.append("expected no predicate, found %s" % show(parse_predicate(have)))
            elif want is not None and have is None:
                lines.append("expected %s, found no predicate" % want)
            elif want is not None:
                lines.extend(differences(parse_predicate(want), parse_predicate(have)))
        if lines:
            misses += 1
            report.append("%s: differs" % case)
            report.extend("  " + line for line in lines)
        else:
            report.append("%s: match" % case)
    report.append("%d test cases: %d match, %d differ." % (len(ids), len(ids) - misses, misses))
    print("\n".join(report))
    return misses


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
    args = parser.parse_args(argv)
    if args.log:
        with open(args.log, encoding="latin-1") as f:
            text = f.read()
    elif args.binary:
        try:
            text = run(args.binary, args.workdir)
        except OSError as error:
            sys.stderr.write("%s\n" % error)
            return 2
    else:
        parser.error("give --binary or --log")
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
