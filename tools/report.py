#!/usr/bin/env python3
"""Writes the report of a quenlix run as one static HTML page, or as JSON.

Reads the output log of a working directory (QuenlixOutput.txt, or the file
given with --log) and its expected predicates
(TestCases/ExpectedPredicates.txt, when there is one), and writes a page
with a table of the test cases: ID, sentence, result predicate, "match" or
the differences from the expected predicate role by role (as
tools/regress.py gives them), the number of trees analysed and the time.
The trees and times are those the log lists (OUTPUTSYNTAXPERMUTATIONS and
TIMER). Buttons filter the table to the test cases that differ or that end
with no predicate; the page opens with the filter named after its "#"
(report.html#differs). Each test case has its picture from quenlix-draw
inline, folded, unless --no-pictures is given.

--against OLD_LOG adds what changed since the run that wrote OLD_LOG: a
result gained, lost or different, role by role, with a filter of its own.
--json writes the results as JSON Lines instead: one object per test case
with its ID, sentence, result predicate (nested: primitive and roles), the
expected one and the differences (and, with --against, the old result and
the change).

The exit status is 0 when the report was written, 2 on a usage error.
"""

import argparse
import html
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import regress  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_DRAW = os.path.join(ROOT, "build", "quenlix-draw")

STYLE = """
body { font-family: sans-serif; margin: 1.5em; color: #222; }
h1 { font-size: 1.4em; margin-bottom: 0.2em; }
p.summary { margin-top: 0; color: #444; }
nav button { font-size: 0.95em; margin-right: 0.4em; padding: 0.3em 0.8em;
  border: 1px solid #888; border-radius: 4px; background: #f4f4f4; cursor: pointer; }
nav button[aria-pressed="true"] { background: #2b5fad; color: white; border-color: #2b5fad; }
table { border-collapse: collapse; margin-top: 1em; width: 100%; }
th, td { border: 1px solid #ccc; padding: 0.35em 0.5em; vertical-align: top;
  text-align: left; }
th { background: #eef1f6; position: sticky; top: 0; }
td code { font-size: 0.85em; word-break: break-all; }
td.number { text-align: right; white-space: nowrap; }
tr.differs td.status { background: #fde8e8; }
tr.match td.status { background: #e6f4ea; }
td.status ul, td.change ul { margin: 0.2em 0 0 1.1em; padding: 0; }
td.change.changed { background: #fff4d6; }
details summary { cursor: pointer; color: #2b5fad; }
details svg { max-width: 60em; height: auto; }
"""

SCRIPT = """
const filters = {
  all: row => true,
  differs: row => row.classList.contains("differs"),
  none: row => row.dataset.predicate === "no",
  changed: row => row.dataset.change !== undefined && row.dataset.change !== "unchanged",
};
function applyFilter(name) {
  if (!(name in filters)) name = "all";
  let shown = 0;
  for (const row of document.querySelectorAll("#cases tbody tr")) {
    row.hidden = !filters[name](row);
    if (!row.hidden) shown++;
  }
  for (const button of document.querySelectorAll("nav button")) {
    button.setAttribute("aria-pressed", button.dataset.filter === name);
  }
  document.getElementById("shown").textContent = shown;
}
for (const button of document.querySelectorAll("nav button")) {
  button.addEventListener("click", () => { location.hash = button.dataset.filter; });
}
window.addEventListener("hashchange", () => applyFilter(location.hash.slice(1)));
applyFilter(location.hash.slice(1));
"""


class Case:
    """One test case of the report."""

    def __init__(self, case, run):
        self.id = case
        self.run = run
        self.status = None       # "match", "differs" or None without expectations
        self.lines = []          # the differences from the expected predicate
        self.expected = None     # compact text, or None
        self.change = None       # with --against: the kind of change
        self.change_lines = []
        self.previous = None     # with --against: the old result text
        self.picture = ""        # inline SVG, or ""


def build_cases(runs, expected, old_runs):
    found = {case: run.predicates for case, run in runs.items()}
    cases = []
    for case, run in runs.items():
        c = Case(case, run)
        if expected is not None:
            c.expected = expected.get(case)
            c.lines = regress.case_differences(expected, found, case)
            c.status = "differs" if c.lines else "match"
        cases.append(c)
    if old_runs is not None:
        by_id = {c.id: c for c in cases}
        for case, kind, lines in regress.changes(old_runs, runs):
            if case in by_id:
                by_id[case].change, by_id[case].change_lines = kind, lines
                if case in old_runs:
                    by_id[case].previous = old_runs[case].result()
    return cases


def draw(program, workdir, case, trees):
    """The SVG picture of the test case, without its XML prologue; "" when
    quenlix-draw could not make it."""
    with tempfile.TemporaryDirectory() as scratch:
        picture = os.path.join(scratch, "picture.svg")
        result = subprocess.run([program, "-n", str(trees), "-o", picture, case],
                                cwd=workdir, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                check=False)
        if result.returncode != 0 or not os.path.exists(picture):
            return ""
        with open(picture, encoding="utf-8", errors="replace") as f:
            svg = f.read()
    start = svg.find("<svg")
    return svg[start:] if start >= 0 else ""


def compact(text):
    return regress.show(regress.parse_predicate(text)) if text else None


def code(text):
    return "<code>%s</code>" % html.escape(text) if text else "<em>none</em>"


def bullet_list(lines):
    if not lines:
        return ""
    return "<ul>%s</ul>" % "".join("<li>%s</li>" % html.escape(line) for line in lines)


def row(c, with_expected, with_change, with_pictures):
    result = compact(c.run.result())
    attributes = ' data-predicate="%s"' % ("yes" if result else "no")
    classes = [c.status] if c.status else []
    if c.change is not None:
        attributes += ' data-change="%s"' % c.change
    cells = [
        "<td>%s</td>" % html.escape(c.id),
        "<td>%s</td>" % html.escape(c.run.sentence),
        "<td>%s</td>" % code(result),
    ]
    if with_expected:
        cells.append('<td class="status">%s%s</td>' % (c.status, bullet_list(c.lines)))
    cells.append('<td class="number">%s</td>'
                 % ("" if c.run.trees is None else c.run.trees))
    cells.append('<td class="number">%s</td>' % html.escape(c.run.time or ""))
    if with_change:
        changed = c.change not in (None, "unchanged")
        cells.append('<td class="change%s">%s%s</td>'
                     % (" changed" if changed else "", html.escape(c.change or ""),
                        bullet_list(c.change_lines)))
    if with_pictures:
        cells.append("<td>%s</td>" % (
            "<details><summary>picture</summary>%s</details>" % c.picture
            if c.picture else ""))
    return '<tr class="%s"%s>%s</tr>' % (" ".join(classes), attributes, "".join(cells))


def page(title, cases, with_expected, with_change, with_pictures):
    total = len(cases)
    counts = ["%d test cases" % total]
    if with_expected:
        differ = sum(1 for c in cases if c.status == "differs")
        counts.append("%d match, %d differ" % (total - differ, differ))
    none = sum(1 for c in cases if not c.run.result())
    counts.append("%d with no predicate" % none)
    if with_change:
        for kind in ("gained", "lost", "different"):
            counts.append("%d %s" % (sum(1 for c in cases if c.change == kind), kind))
    buttons = [("all", "All"), ("differs", "Differs"), ("none", "No predicate")]
    if with_change:
        buttons.append(("changed", "Changed"))
    headings = ["ID", "Sentence", "Result"]
    if with_expected:
        headings.append("Against the expected predicate")
    headings += ["Trees", "Time"]
    if with_change:
        headings.append("Change since the old run")
    if with_pictures:
        headings.append("Picture")
    return "\n".join([
        "<!DOCTYPE html>",
        '<html lang="en">',
        "<head>",
        '<meta charset="utf-8">',
        "<title>%s</title>" % html.escape(title),
        "<style>%s</style>" % STYLE,
        "</head>",
        "<body>",
        "<h1>%s</h1>" % html.escape(title),
        '<p class="summary">%s.</p>' % html.escape(", ".join(counts)),
        "<nav>%s <span><span id=\"shown\">%d</span> shown</span></nav>" % (
            "".join('<button type="button" data-filter="%s">%s</button>' % b
                    for b in buttons), total),
        '<table id="cases">',
        "<thead><tr>%s</tr></thead>" % "".join("<th>%s</th>" % h for h in headings),
        "<tbody>",
        "\n".join(row(c, with_expected, with_change, with_pictures) for c in cases),
        "</tbody>",
        "</table>",
        "<script>%s</script>" % SCRIPT,
        "</body>",
        "</html>",
        ""])


def json_lines(cases, with_expected, with_change):
    def data(text):
        return regress.as_json(regress.parse_predicate(text)) if text else None

    out = []
    for c in cases:
        record = {"id": c.id, "sentence": c.run.sentence,
                  "predicate": data(c.run.result()),
                  "trees": c.run.trees,
                  "time_ms": regress.milliseconds(c.run.time)}
        if with_expected:
            record.update({"expected": data(c.expected), "status": c.status,
                           "differences": c.lines})
        if with_change:
            record.update({"previous": data(c.previous), "change": c.change,
                           "changes": c.change_lines})
        out.append(json.dumps(record, sort_keys=True))
    return "".join(line + "\n" for line in out)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("workdir", help="the working directory of the run")
    parser.add_argument("--log", help="the output log (default: QuenlixOutput.txt "
                        "of the working directory)")
    parser.add_argument("--expected", help="the expected predicates (default: "
                        "TestCases/ExpectedPredicates.txt of the working directory, "
                        "when there is one)")
    parser.add_argument("--against", metavar="OLD_LOG",
                        help="also list what changed since the run that wrote OLD_LOG")
    parser.add_argument("--json", action="store_true",
                        help="write JSON Lines instead of the page")
    parser.add_argument("-o", "--output", help="the file to write (default: "
                        "QuenlixReport.html in the working directory; with --json, "
                        "standard output)")
    parser.add_argument("--draw", default=DEFAULT_DRAW,
                        help="the quenlix-draw program (default: build/quenlix-draw)")
    parser.add_argument("--trees", type=int, default=3,
                        help="trees drawn in each picture (default: 3)")
    parser.add_argument("--no-pictures", action="store_true",
                        help="leave out the pictures")
    args = parser.parse_args(argv)

    log = args.log or os.path.join(args.workdir, "QuenlixOutput.txt")
    expected_path = args.expected or os.path.join(args.workdir, "TestCases",
                                                  "ExpectedPredicates.txt")
    try:
        runs = regress.read_runs(regress.read_text(log))
        expected = None
        if args.expected or os.path.exists(expected_path):
            expected = regress.read_expected(expected_path)
        old_runs = regress.read_runs(regress.read_text(args.against)) if args.against else None
    except (OSError, ValueError) as error:
        sys.stderr.write("%s\n" % error)
        return 2

    cases = build_cases(runs, expected, old_runs)
    with_expected = expected is not None
    with_change = old_runs is not None
    if args.json:
        text = json_lines(cases, with_expected, with_change)
        if args.output:
            with open(args.output, "w", encoding="utf-8") as f:
                f.write(text)
        else:
            sys.stdout.write(text)
        return 0

    with_pictures = not args.no_pictures
    if with_pictures and not os.access(args.draw, os.X_OK):
        sys.stderr.write("%s is not a program: pictures left out (--draw names it)\n"
                         % args.draw)
        with_pictures = False
    if with_pictures:
        program = os.path.abspath(args.draw)
        for c in cases:
            c.picture = draw(program, args.workdir, c.id, args.trees)
    title = "Quenlix run of %s" % os.path.basename(os.path.abspath(args.workdir))
    output = args.output or os.path.join(args.workdir, "QuenlixReport.html")
    with open(output, "w", encoding="utf-8") as f:
        f.write(page(title, cases, with_expected, with_change, with_pictures))
    print("%s: %d test cases" % (output, len(cases)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
