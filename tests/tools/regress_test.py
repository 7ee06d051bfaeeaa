"""Tests of tools/regress.py on small fixture logs."""

import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
import regress  # noqa: E402

# A log as the driver writes it: the raw listing, then the heading and the
# listing after post-processing, with CR LF line ends in the second case.
LOG = (
    "\nEvaluating: \"John gave Mary a book.\" (ID:T1)\n"
    "\nATRANS[ACTOR:JOHN\n       OBJECT:PP[CLASS:BOOK]]\n\n"
    "1 valid predicate following post-processing:\n"
    "\nATRANS[ACTOR:JOHN\n       OBJECT:PP[CLASS:BOOK\n                 DET:A]\n"
    "       TIME:PAST\n       TO:MARY]\n\n"
    "\r\nEvaluating: \"Two trees.\" (ID:T2)\r\n"
    "\r\n2 valid predicates following post-processing:\r\n"
    "\r\nPP[CLASS:TREE]\r\n\r\nPP[CLASS:TREE\r\n   NUMBER:PLURAL]\r\n\r\n"
    "\nEvaluating: \"Rejected.\" (ID:T3)\n"
    "\nPP[CLASS:X]\n\nPost-processing rejected all predicates.\n\n"
    "\nEvaluating: \"Nothing.\" (ID:T4)\n"
    "\nDone.\n")


class ParseTest(unittest.TestCase):
    def test_pretty_and_compact_forms_read_alike(self):
        cases = [
            ("PTRANS[A:JOHN\n       B:PP[C:BOOK\n            D:RED]]",
             "PTRANS[A:JOHN/B:PP[C:BOOK/D:RED]]"),
            ("NOT[VALUE:AND[VALUE1:PP[C:A]\n                   VALUE2:PP[C:B]]]",
             "NOT[VALUE:AND[VALUE1:PP[C:A]/VALUE2:PP[C:B]]]"),
            ("PP[A:'x/y']", "PP[A:'x/y']"),
            ("PP[A:B:C]", "PP[A:B:C]"),
            ("pp [b:2/a:1]", "PP[A:1/B:2]"),
            ("PP[A:FOO[X:1]]", "PP[A:FOO[X:1]]"),
        ]
        for text, compact in cases:
            with self.subTest(text=text):
                self.assertEqual(regress.parse_predicate(text).compact(), compact)

    def test_nested_predicates_are_predicates_and_others_are_texts(self):
        p = regress.parse_predicate("PP[A:FOO[X:1]/B:PP[C:1]]")
        self.assertEqual(p.roles["A"], "FOO[X:1]")
        self.assertIsInstance(p.roles["B"], regress.Predicate)

    def test_texts_that_are_not_predicates_are_refused(self):
        for text in ("", "JOHN", "PP[]", "FOO[A:1]", "PP[A]", "PP[A:1"):
            with self.subTest(text=text):
                with self.assertRaises(ValueError):
                    regress.parse_predicate(text)


class DifferencesTest(unittest.TestCase):
    def test_role_by_role(self):
        cases = [
            ("PP[A:1]", "PP[A:1]", []),
            ("PP[A:1/B:2]", "PP[A:1]", ["B: missing (expected 2)"]),
            ("PP[A:1]", "PP[A:1/C:PP[D:3]]", ["C: extra (found PP[D:3])"]),
            ("PP[A:1]", "PP[A:2]", ["A: expected 1, found 2"]),
            ("PTRANS[A:1]", "ATRANS[A:1]", ["primitive: expected PTRANS, found ATRANS"]),
            ("PP[A:PP[B:1/C:2]]", "PP[A:PP[B:9]]",
             ["A.B: expected 1, found 9", "A.C: missing (expected 2)"]),
            ("PP[A:PP[B:1]]", "PP[A:PP[B:1]/Z:1]", ["Z: extra (found 1)"]),
            ("PP[A:PP[B:1]]", "PP[A:B]", ["A: expected PP[B:1], found B"]),
            ("NOT[VALUE:PP[A:1]]", "NOT[VALUE:MTRANS[A:1]]",
             ["VALUE.primitive: expected PP, found MTRANS"]),
        ]
        for expected, found, lines in cases:
            with self.subTest(expected=expected, found=found):
                self.assertEqual(
                    regress.differences(regress.parse_predicate(expected),
                                        regress.parse_predicate(found)), lines)


class LogTest(unittest.TestCase):
    def test_only_listings_after_post_processing_count(self):
        cases = regress.read_log(LOG)
        self.assertEqual(list(cases), ["T1", "T2", "T3", "T4"])
        self.assertEqual(
            [regress.parse_predicate(t).compact() for t in cases["T1"]],
            ["ATRANS[ACTOR:JOHN/OBJECT:PP[CLASS:BOOK/DET:A]/TIME:PAST/TO:MARY]"])
        self.assertEqual(len(cases["T2"]), 2)
        self.assertEqual(regress.parse_predicate(cases["T2"][1]).compact(),
                         "PP[CLASS:TREE/NUMBER:PLURAL]")
        self.assertEqual(cases["T3"], [])
        self.assertEqual(cases["T4"], [])

    def test_a_case_evaluated_again_keeps_its_last_run(self):
        log = LOG + "\nEvaluating: \"Again.\" (ID:T1)\n"
        self.assertEqual(regress.read_log(log)["T1"], [])


# A later run of LOG's test cases: T1 lost its TO and gained a FROM, T2 lost
# its predicate, T3 gained one, T4 is as before, T5 is new; with TIMER and
# OUTPUTSYNTAXPERMUTATIONS on.
NEW_LOG = (
    "\nEvaluating: \"John gave Mary a book.\" (ID:T1)\n"
    "\nT1:1. {S: ...}\nT1:2. {S: ...}\n"
    "1 valid predicate following post-processing:\n"
    "\nATRANS[ACTOR:JOHN\n       FROM:TOM\n       OBJECT:PP[CLASS:BOOK\n"
    "                 DET:A]\n       TIME:PAST]\n\n"
    "\n  Total time: 2 sec (2125 ms)\n   Syntactic: 5 ms\n  Conceptual: 2 sec (2120 ms).\n"
    "\nEvaluating: \"Two trees.\" (ID:T2)\n"
    "\nEvaluating: \"Rejected.\" (ID:T3)\n"
    "1 valid predicate following post-processing:\n\nPP[CLASS:X]\n\n"
    "\nEvaluating: \"Nothing.\" (ID:T4)\n"
    "\n  Total time: 1 min\n"
    "\nEvaluating: \"New.\" (ID:T5)\n"
    "\nDone.\n")


class RunsTest(unittest.TestCase):
    def test_sentences_trees_and_times(self):
        runs = regress.read_runs(NEW_LOG)
        self.assertEqual(list(runs), ["T1", "T2", "T3", "T4", "T5"])
        t1 = runs["T1"]
        self.assertEqual(t1.sentence, "John gave Mary a book.")
        self.assertEqual(t1.trees, 2)
        self.assertEqual(t1.time, "2 sec (2125 ms)")
        self.assertEqual(regress.milliseconds(t1.time), 2125)
        self.assertIsNone(runs["T2"].trees)
        self.assertIsNone(runs["T2"].result())
        self.assertEqual(regress.milliseconds(runs["T4"].time), 60000)
        self.assertIsNone(regress.milliseconds(None))
        self.assertEqual(regress.milliseconds("7 ms"), 7)

    def test_changes_between_two_runs(self):
        cases = regress.changes(regress.read_runs(LOG), regress.read_runs(NEW_LOG))
        self.assertEqual(cases, [
            ("T1", "different", ["FROM: extra (found TOM)",
                                 "TO: missing (expected MARY)"]),
            ("T2", "lost", ["lost PP[CLASS:TREE/NUMBER:PLURAL]"]),
            ("T3", "gained", ["gained PP[CLASS:X]"]),
            ("T4", "unchanged", []),
            ("T5", "new", ["not in the old log"]),
        ])
        self.assertEqual(regress.changes(regress.read_runs(NEW_LOG),
                                         regress.read_runs(NEW_LOG))[0],
                         ("T1", "unchanged", []))

    def test_predicates_as_json(self):
        self.assertEqual(
            regress.as_json(regress.parse_predicate("NOT[VALUE:PTRANS[TO:HOME/ACTOR:PP[NAME:JOHN]]]")),
            {"primitive": "NOT", "roles": {"VALUE": {
                "primitive": "PTRANS",
                "roles": {"ACTOR": {"primitive": "PP", "roles": {"NAME": "JOHN"}},
                          "TO": "HOME"}}}})


class MainTest(unittest.TestCase):
    def run_main(self, expected):
        with tempfile.TemporaryDirectory() as work:
            log = os.path.join(work, "log.txt")
            with open(log, "w", newline="") as f:
                f.write(LOG)
            path = os.path.join(work, "expected.txt")
            with open(path, "w") as f:
                f.write(expected)
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                status = regress.main([work, "--log", log, "--expected", path])
            return status, out.getvalue()

    def test_all_matching(self):
        status, out = self.run_main(
            "# the four cases\n"
            "T1 = ATRANS[TO:MARY/ACTOR:JOHN/TIME:PAST/OBJECT:PP[DET:A/CLASS:BOOK]]\n"
            "\n"
            "T2 = PP[CLASS:TREE/NUMBER:PLURAL]\n"
            "T3 = NONE\n"
            "T4 = NONE\n")
        self.assertEqual(status, 0)
        self.assertEqual(out, "T1: match\nT2: match\nT3: match\nT4: match\n"
                         "4 test cases: 4 match, 0 differ.\n")

    def test_differences_are_listed_and_fail(self):
        status, out = self.run_main(
            "T1 = ATRANS[ACTOR:JOHN/OBJECT:PP[CLASS:PEN/DET:A]/TO:MARY/FROM:TOM]\n"
            "T2 = NONE\n"
            "T3 = PP[CLASS:X]\n"
            "T5 = PP[CLASS:Y]\n")
        self.assertEqual(status, 1)
        self.assertEqual(out, "\n".join([
            "T1: differs",
            "  FROM: missing (expected TOM)",
            "  OBJECT.CLASS: expected PEN, found BOOK",
            "  TIME: extra (found PAST)",
            "T2: differs",
            "  expected no predicate, found PP[CLASS:TREE/NUMBER:PLURAL]",
            "T3: differs",
            "  expected PP[CLASS:X], found no predicate",
            "T4: differs",
            "  no expected predicate (found none)",
            "T5: differs",
            "  not in the log",
            "5 test cases: 0 match, 5 differ.",
        ]) + "\n")

    def test_against_an_old_log(self):
        with tempfile.TemporaryDirectory() as work:
            paths = {}
            for name, text in (("old", LOG), ("new", NEW_LOG)):
                paths[name] = os.path.join(work, name + ".txt")
                with open(paths[name], "w", newline="") as f:
                    f.write(text)
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                status = regress.main([work, "--log", paths["new"], "--against", paths["old"]])
            self.assertEqual(status, 1)
            self.assertEqual(out.getvalue(), "\n".join([
                "T1: different",
                "  FROM: extra (found TOM)",
                "  TO: missing (expected MARY)",
                "T2: lost",
                "  lost PP[CLASS:TREE/NUMBER:PLURAL]",
                "T3: gained",
                "  gained PP[CLASS:X]",
                "T5: new",
                "  not in the old log",
                "5 test cases: 1 gained, 1 lost, 1 different, 1 new, 1 unchanged.",
            ]) + "\n")
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                status = regress.main([work, "--log", paths["old"], "--against", paths["old"]])
            self.assertEqual(status, 0)
            self.assertEqual(out.getvalue(),
                             "4 test cases: 0 gained, 0 lost, 0 different, 4 unchanged.\n")

    def test_a_malformed_expected_file_is_a_usage_error(self):
        with contextlib.redirect_stderr(io.StringIO()):
            status, _ = self.run_main("T1 ATRANS[A:1]\n")
        self.assertEqual(status, 2)


if __name__ == "__main__":
    unittest.main()
