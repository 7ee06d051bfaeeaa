"""Tests of tools/report.py on small fixture logs, with a stand-in for
quenlix-draw."""

import contextlib
import io
import json
import os
import re
import stat
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
import report  # noqa: E402

OLD_LOG = (
    "\nEvaluating: \"John gave Mary a book.\" (ID:T1)\n"
    "1 valid predicate following post-processing:\n"
    "\nATRANS[ACTOR:JOHN\n       TO:MARY]\n\n"
    "\nEvaluating: \"Lost <one> & more.\" (ID:T2)\n"
    "1 valid predicate following post-processing:\n\nPP[CLASS:X]\n\n"
    "\nEvaluating: \"Nothing.\" (ID:T3)\n"
    "\nDone.\n")

LOG = (
    "\nEvaluating: \"John gave Mary a book.\" (ID:T1)\n"
    "\nT1:1. {S: ...}\nT1:2. {S: ...}\n"
    "1 valid predicate following post-processing:\n"
    "\nATRANS[ACTOR:JOHN\n       FROM:TOM]\n\n"
    "\n  Total time: 12 ms\n   Syntactic: 2 ms\n  Conceptual: 10 ms.\n"
    "\nEvaluating: \"Lost <one> & more.\" (ID:T2)\n"
    "\nEvaluating: \"Nothing.\" (ID:T3)\n"
    "1 valid predicate following post-processing:\n\nPP[CLASS:Y]\n\n"
    "\nDone.\n")

EXPECTED = "T1 = ATRANS[ACTOR:JOHN/FROM:TOM]\nT2 = PP[CLASS:X]\nT3 = NONE\n"

# Writes the picture quenlix-draw would write, with its XML prologue, and
# fails for T3.
FAKE_DRAW = """#!/bin/sh
while [ $# -gt 1 ]; do
  case $1 in
    -o) out=$2; shift 2 ;;
    -n) shift 2 ;;
    *) exit 2 ;;
  esac
done
[ "$1" = T3 ] && exit 1
printf '<?xml version="1.0"?>\\n<svg id="%s"><text>%s</text></svg>\\n' "$1" "$(pwd)" > "$out"
"""


class ReportTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.work = os.path.join(self.scratch.name, "work")
        os.makedirs(os.path.join(self.work, "TestCases"))
        self.write("QuenlixOutput.txt", LOG)
        self.write("old.txt", OLD_LOG)
        self.write("TestCases/ExpectedPredicates.txt", EXPECTED)
        self.draw = os.path.join(self.scratch.name, "draw")
        with open(self.draw, "w") as f:
            f.write(FAKE_DRAW)
        os.chmod(self.draw, stat.S_IRWXU)

    def tearDown(self):
        self.scratch.cleanup()

    def write(self, name, text):
        with open(os.path.join(self.work, name), "w", newline="") as f:
            f.write(text)

    def main(self, *arguments):
        out = io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(io.StringIO()):
            status = report.main([self.work, "--draw", self.draw] + list(arguments))
        return status, out.getvalue()

    def rows(self, page):
        return re.findall(r'<tr class="([^"]*)"([^>]*)>(.*?)</tr>', page, re.S)

    def test_page_of_the_run(self):
        status, out = self.main()
        self.assertEqual(status, 0)
        path = os.path.join(self.work, "QuenlixReport.html")
        self.assertEqual(out, "%s: 3 test cases\n" % path)
        with open(path, encoding="utf-8") as f:
            page = f.read()
        self.assertIn("3 test cases, 1 match, 2 differ, 1 with no predicate.", page)
        rows = self.rows(page)
        self.assertEqual([(r[0], r[1]) for r in rows], [
            ("match", ' data-predicate="yes"'),
            ("differs", ' data-predicate="no"'),
            ("differs", ' data-predicate="yes"'),
        ])
        t1, t2, t3 = (r[2] for r in rows)
        self.assertIn("<code>ATRANS[ACTOR:JOHN/FROM:TOM]</code>", t1)
        self.assertIn('<td class="number">2</td><td class="number">12 ms</td>', t1)
        # The picture is inline, without its prologue, drawn in the
        # working directory.
        self.assertIn('<details><summary>picture</summary><svg id="T1"><text>%s'
                      % os.path.realpath(self.work), t1)
        self.assertIn("Lost &lt;one&gt; &amp; more.", t2)
        self.assertIn("<li>expected PP[CLASS:X], found no predicate</li>", t2)
        self.assertIn("<li>expected no predicate, found PP[CLASS:Y]</li>", t3)
        self.assertIn("<td></td></tr>", rows[2][2] + "</tr>")  # no picture for T3
        self.assertNotIn("Change since", page)
        for name in ("all", "differs", "none"):
            self.assertIn('data-filter="%s"' % name, page)

    def test_against_an_old_run(self):
        path = os.path.join(self.scratch.name, "page.html")
        status, _ = self.main("--against", os.path.join(self.work, "old.txt"),
                              "-o", path, "--no-pictures")
        self.assertEqual(status, 0)
        with open(path, encoding="utf-8") as f:
            page = f.read()
        self.assertIn("1 gained, 1 lost, 1 different.", page)
        changes = [re.search(r'data-change="(\w+)"', r[1]).group(1) for r in self.rows(page)]
        self.assertEqual(changes, ["different", "lost", "gained"])
        self.assertIn("<li>FROM: extra (found TOM)</li><li>TO: missing (expected MARY)</li>",
                      page)
        self.assertIn('data-filter="changed"', page)
        self.assertNotIn("<details>", page)

    def test_json_lines(self):
        status, out = self.main("--json", "--against", os.path.join(self.work, "old.txt"))
        self.assertEqual(status, 0)
        records = [json.loads(line) for line in out.splitlines()]
        self.assertEqual([r["id"] for r in records], ["T1", "T2", "T3"])
        self.assertEqual(records[0], {
            "id": "T1", "sentence": "John gave Mary a book.",
            "predicate": {"primitive": "ATRANS", "roles": {"ACTOR": "JOHN", "FROM": "TOM"}},
            "expected": {"primitive": "ATRANS", "roles": {"ACTOR": "JOHN", "FROM": "TOM"}},
            "status": "match", "differences": [], "trees": 2, "time_ms": 12,
            "previous": {"primitive": "ATRANS", "roles": {"ACTOR": "JOHN", "TO": "MARY"}},
            "change": "different",
            "changes": ["FROM: extra (found TOM)", "TO: missing (expected MARY)"]})
        self.assertIsNone(records[1]["predicate"])
        self.assertEqual(records[1]["change"], "lost")
        self.assertIsNone(records[2]["expected"])
        self.assertEqual(records[2]["differences"],
                         ["expected no predicate, found PP[CLASS:Y]"])

    def test_without_expected_predicates(self):
        os.remove(os.path.join(self.work, "TestCases", "ExpectedPredicates.txt"))
        status, out = self.main("--json")
        self.assertEqual(status, 0)
        record = json.loads(out.splitlines()[0])
        self.assertNotIn("expected", record)
        self.assertNotIn("status", record)

    def test_a_missing_log_is_a_usage_error(self):
        os.remove(os.path.join(self.work, "QuenlixOutput.txt"))
        self.assertEqual(self.main()[0], 2)


if __name__ == "__main__":
    unittest.main()
