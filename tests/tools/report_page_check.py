#!/usr/bin/env python3
"""The report page of the English kit in a real browser.

Makes the kit in a scratch folder, runs quenlix on it twice (the second
time without the part-of-speech script of prepositional phrases), writes
the report page of the second run against the first with tools/report.py,
and has Debian's chromium in headless mode open it: the table must hold a
row per test case, and the filters, chosen through the page's "#", must
show exactly the rows they name. tools/regress.py --against must list the
same changes. Exits 77 (skipped) without chromium or WordNet.

    report_page_check.py QUENLIX_BINARY QUENLIX_DRAW_BINARY
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import regress  # noqa: E402

SKIPPED = 77
GENERATED = ("streams.txt", "QuenlixOutput.txt", "QuenlixReport.html")


def skip(reason):
    print("skipped: %s" % reason)
    sys.exit(SKIPPED)


def browser_flags(profile):
    flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update",
             "--disable-sync", "--user-data-dir=%s" % profile]
    # Chromium's sandbox refuses to run as root.
    if os.geteuid() == 0:
        flags.append("--no-sandbox")
    return flags


def browse(chromium, url, *arguments):
    """What chromium prints for the page: its DOM after the scripts ran, or
    the screenshot's report."""
    with tempfile.TemporaryDirectory() as profile:
        result = subprocess.run(
            [chromium] + browser_flags(profile) + ["--virtual-time-budget=5000"]
            + list(arguments) + [url],
            stdin=subprocess.DEVNULL, capture_output=True, timeout=180, check=False)
    if result.returncode != 0:
        raise AssertionError("chromium failed (%d): %s"
                             % (result.returncode, result.stderr.decode(errors="replace")))
    return result.stdout.decode("utf-8", errors="replace")


def rows(dom):
    """(class, attributes) of every row of the table's body."""
    body = dom[dom.index("<tbody>"):dom.index("</tbody>")]
    return re.findall(r'<tr class="([^"]*)"([^>]*)>', body)


def shown(row):
    return re.search(r"\bhidden\b", row[1]) is None


def make_kit(work, binary):
    shutil.copytree(os.path.join(ROOT, "examples", "english"), work,
                    ignore=shutil.ignore_patterns("POSDictionary*", *GENERATED))
    subprocess.run(["bash", os.path.join(ROOT, "tools", "english", "setup.sh"), work],
                   check=True, stdout=subprocess.DEVNULL)
    cases = os.path.join(work, "TestCases", "SimpleTestCases.txt")
    with open(cases, encoding="latin-1") as f:
        text = f.read()
    with open(cases, "w", encoding="latin-1", newline="") as f:
        f.write("TIMER = TRUE\nOUTPUTSYNTAXPERMUTATIONS = TRUE\n" + text)
    # One expected predicate made wrong, so that a row differs.
    expected = os.path.join(work, "TestCases", "ExpectedPredicates.txt")
    with open(expected, encoding="latin-1") as f:
        lines = f.read().splitlines()
    first = next(i for i, line in enumerate(lines) if " = " in line and not line.startswith("#"))
    lines[first] = lines[first].replace("TIME:PAST", "TIME:FUTURE")
    with open(expected, "w", encoding="latin-1") as f:
        f.write("\n".join(lines) + "\n")


def run(binary, work):
    subprocess.run([binary], cwd=work, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return os.path.join(work, "QuenlixOutput.txt")


def main(argv):
    binary, draw = (os.path.abspath(a) for a in argv[1:3])
    chromium = shutil.which("chromium")
    if chromium is None:
        skip("chromium is not installed (tools/browser_setup.sh installs Debian's)")
    if not os.path.exists("/usr/share/wordnet/index.verb"):
        skip("no WordNet database for the English kit: install wordnet-base")

    with tempfile.TemporaryDirectory() as scratch:
        work = os.path.join(scratch, "english")
        make_kit(work, binary)
        old = os.path.join(scratch, "old.txt")
        shutil.copy(run(binary, work), old)
        os.remove(os.path.join(work, "Conceptual Analysis", "POS scripts", "PP.js"))
        log = run(binary, work)

        regression = subprocess.run(
            [sys.executable, os.path.join(ROOT, "tools", "regress.py"), work,
             "--log", log, "--against", old],
            capture_output=True, text=True, check=False)
        page = os.path.join(scratch, "report.html")
        subprocess.run([sys.executable, os.path.join(ROOT, "tools", "report.py"), work,
                        "--against", old, "--draw", draw, "--trees", "1", "-o", page],
                       check=True, stdout=subprocess.DEVNULL)

        runs = regress.read_runs(regress.read_text(log))
        changed = [c for c, kind, _ in regress.changes(regress.read_runs(regress.read_text(old)),
                                                       runs) if kind != "unchanged"]
        failures = []

        def expect(condition, message):
            if not condition:
                failures.append(message)

        expect(regression.returncode == 1 and changed,
               "regress.py --against found no change:\n" + regression.stdout)
        for case in changed:
            expect(re.search(r"^%s: (gained|lost|different)$" % re.escape(case),
                             regression.stdout, re.M),
                   "regress.py --against does not list %s" % case)

        url = "file://" + page
        all_rows = rows(browse(chromium, url, "--dump-dom"))
        expect(len(all_rows) == len(runs),
               "%d rows for %d test cases" % (len(all_rows), len(runs)))
        expect(all(shown(r) for r in all_rows), "rows hidden without a filter")
        filters = {
            "differs": lambda r: "differs" in r[0].split(),
            "none": lambda r: 'data-predicate="no"' in r[1],
            "changed": lambda r: re.search(r'data-change="(?!unchanged)', r[1]) is not None,
        }
        for name, wanted in filters.items():
            dom = browse(chromium, url + "#" + name, "--dump-dom")
            filtered = rows(dom)
            visible = [r for r in filtered if shown(r)]
            expect(visible and all(wanted(r) for r in visible)
                   and all(not wanted(r) for r in filtered if not shown(r)),
                   "the filter %s shows %d rows, not the ones it names" % (name, len(visible)))
            expect('<span id="shown">%d</span>' % len(visible) in dom,
                   "the filter %s counts its rows wrong" % name)
        expect(len([r for r in all_rows if filters["changed"](r)]) == len(changed),
               "the page marks other changes than regress.py")

        shot = os.path.join(scratch, "page.png")
        browse(chromium, url + "#differs", "--window-size=1400,900", "--screenshot=" + shot)
        with open(shot, "rb") as f:
            png = f.read()
        expect(png.startswith(b"\x89PNG") and len(png) > 10000,
               "the screenshot of the page is empty")

    if failures:
        print("\n".join(failures))
        return 1
    print("report page: %d rows, filters and screenshot as expected" % len(all_rows))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
