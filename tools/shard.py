#!/usr/bin/env python3
"""Splits a working directory's test cases into shards and merges their logs.

  shard.py split WORKDIR SHARDS [--shards N]
  shard.py finished SHARDS
  shard.py merge SHARDS OUTPUT

split reads WORKDIR/TestCases/SimpleTestCases.txt the way quenlix does and
writes under SHARDS:

  data/           the read-only data shared by all shards: every entry of
                  WORKDIR but the test cases and the files quenlix writes,
                  as hard links (copies across file systems), with an empty
                  test-case file. Running quenlix here once builds (or
                  checks) the saved dictionary before the shards start.
  shard-0001/...  one working directory per shard: its own test-case file
                  and relative symbolic links to the entries of data/, so
                  the files quenlix writes (log, flat grammar, temp.txt,
                  LineNumbers.txt) are the shard's own.
  shards.txt      the shard names, one a line.

The shards hold consecutive runs of test cases in file order, balanced by
the words of the enabled sentences. A test case keeps exactly the settings
it has in the whole file: blocks nest and a block starts with the settings
around it, so each shard block carries the setting lines in force where the
block opened, in their order, followed by its own.

finished keeps in parallel's job log SHARDS/jobs.log only the shards whose
log is complete, so that a resumed run also runs again a shard that ended
well but whose log is incomplete or never came back.

merge writes OUTPUT from the log of data/ (what quenlix prints before the
first test case, such as the dictionary report) and the test-case output of
every shard in order, ending with "Done." like a single run. A shard whose
log does not end with "Done." stopped or never returned: the merged log then
ends with what that shard printed, as a single run ends at its failure, the
failed shards are named on standard error and the exit status is 1.
"""

import argparse
import os
import re
import shutil
import sys

TEST_CASES = os.path.join("TestCases", "SimpleTestCases.txt")
LOG = "QuenlixOutput.txt"
DATA = "data"
SHARD_LIST = "shards.txt"
JOB_LOG = "jobs.log"
# The saved dictionary, shared by the shards. quenlix writes it by renaming
# a new file into place, so a rebuild never changes a shared link's target.
DICTIONARY = ("POSDictionary", "POSDictionary_POSDesc.txt",
              "POSDictionary_POSData.txt")
# Made by quenlix when it uses the fallback source: each shard makes its own.
MARKER = "_article_testcases_streams"
# What quenlix writes in its working directory besides the dictionary.
WRITTEN = re.compile(
    r"^(QuenlixOutput\.txt|temp\.txt|LineNumbers\.txt|POSDictionary_flat\.txt"
    r"|POSDictionary\..*|IndexStructure_.*\.tmp)$")

EVALUATING = b'\nEvaluating: "'
DONE = b"\nDone.\n"
# The three timing lines that TIMER = TRUE prints after a test case.
TIMING = re.compile(
    rb"^(  Total time: .*|   Syntactic: .*|  Conceptual: .*\.)\r?\n", re.M)


def read_lines(data):
    """The lines quenlix reads: a CR or an LF ends a line, and the text after
    the last line break is not read."""
    return re.split(rb"[\r\n]", data)[:-1]


def setting(line):
    """(key, value) of a trimmed "KEY = value" line, else None."""
    at = line.find(b" = ")
    if at < 0:
        return None
    return trim(line[:at]), trim(line[at + 3:])


def trim(text):
    return text.strip(b" ").strip(b"\t")


class TestCase:
    """A closed block: the setting lines of the file applied to its context,
    in order. `base` counts the lines outside every block that came before
    the block's outermost block opened; `lines` are the lines of the blocks
    around it before it opened, then its own."""

    def __init__(self, base, lines):
        self.base = base
        self.lines = lines


def parse_test_cases(data):
    """The base lines and the test cases in the order quenlix lists them."""
    # A frame is the raw setting lines of one open block; a block's inherited
    # lines are the prefixes of the enclosing frames when it opened.
    base = []
    stack = [(base, [])]
    cases = []
    for raw in read_lines(data):
        if not raw:
            continue
        line = trim(raw)
        if line == b"{":
            stack.append(([], [(f, len(f)) for f, _ in stack]))
        elif line == b"}":
            # A closing brace with no block open is ignored.
            if len(stack) > 1:
                own, opened = stack.pop()
                inherited = []
                for frame, count in opened[1:]:
                    inherited.extend(frame[:count])
                cases.append(TestCase(opened[0][1], inherited + own))
        elif setting(line) is not None:
            stack[-1][0].append(raw)
    return base, cases


def settings_of(base, case):
    """Every setting line applied to the test case's context, in order."""
    return base[:case.base] + case.lines


def weight(base, case):
    """The work a test case stands for: 0 when disabled, else one more than
    its words."""
    enabled, content = True, b""
    for raw in settings_of(base, case):
        key, value = setting(trim(raw))
        if key == b"ENABLED":
            enabled = value == b"TRUE"
        elif key == b"CONTENT":
            content = value
    return 1 + len(content.split()) if enabled else 0


def partition(weights, count):
    """Splits the indexes into at most `count` consecutive non-empty runs of
    about equal weight."""
    total = sum(weights)
    if not weights:
        return [[]]
    if total == 0:
        return [list(range(len(weights)))]
    runs = [[] for _ in range(count)]
    done = 0
    for i, w in enumerate(weights):
        # Each test case goes where the middle of its weight falls.
        runs[min(count - 1, (2 * done + w) * count // (2 * total))].append(i)
        done += w
    return [r for r in runs if r]


def shard_file(base, cases):
    """The test-case file of a shard holding `cases`."""
    out = []
    written = 0
    for case in cases:
        # Base lines only accumulate, so each block needs the ones it has
        # not seen yet.
        out.extend(base[written:case.base])
        written = max(written, case.base)
        out.append(b"{")
        out.extend(case.lines)
        out.append(b"}")
    return b"".join(line + b"\n" for line in out)


def link_tree(source, target):
    """Mirrors a file or folder as hard links, copying where linking fails."""
    if os.path.isdir(source):
        os.makedirs(target, exist_ok=True)
        for name in sorted(os.listdir(source)):
            link_tree(os.path.join(source, name), os.path.join(target, name))
        return
    try:
        os.link(source, target, follow_symlinks=True)
    except OSError:
        shutil.copy2(source, target)


def shared_entries(workdir, shards):
    """The entries of the working directory that the shards share."""
    inside = os.path.realpath(shards)
    names = []
    for name in sorted(os.listdir(workdir)):
        path = os.path.join(workdir, name)
        # Shards folders, this one or those of other runs, are not data.
        if (name == "TestCases" or WRITTEN.match(name) or
                os.path.realpath(path) == inside or not os.path.exists(path) or
                os.path.isfile(os.path.join(path, SHARD_LIST))):
            continue
        names.append(name)
    return names


def split(workdir, shards, count):
    """Writes the data folder and the shards; returns the shard names."""
    test_cases = os.path.join(workdir, TEST_CASES)
    try:
        with open(test_cases, "rb") as f:
            text = f.read()
    except OSError:
        text = b""
    base, cases = parse_test_cases(text)
    runs = partition([weight(base, c) for c in cases], max(1, count))

    os.makedirs(shards, exist_ok=True)
    data = os.path.join(shards, DATA)
    entries = shared_entries(workdir, shards)
    os.makedirs(os.path.join(data, "TestCases"), exist_ok=True)
    for name in entries:
        link_tree(os.path.join(workdir, name), os.path.join(data, name))
    with open(os.path.join(data, TEST_CASES), "wb"):
        pass

    shared = sorted((set(entries) | set(DICTIONARY)) - {MARKER})
    width = max(4, len(str(len(runs))))
    names = []
    for number, run in enumerate(runs, 1):
        name = "shard-%0*d" % (width, number)
        folder = os.path.join(shards, name)
        os.makedirs(os.path.join(folder, "TestCases"), exist_ok=True)
        for entry in shared:
            os.symlink(os.path.join("..", DATA, entry),
                       os.path.join(folder, entry))
        with open(os.path.join(folder, TEST_CASES), "wb") as f:
            f.write(shard_file(base, [cases[i] for i in run]))
        names.append(name)
    with open(os.path.join(shards, SHARD_LIST), "w") as f:
        f.write("".join(n + "\n" for n in names))
    return names


def test_case_output(log):
    """What a complete log printed for its test cases: from the first
    header to the final "Done."."""
    start = log.find(EVALUATING)
    end = len(log) - len(DONE)
    return log[start:end] if 0 <= start <= end else b""


def read_or_none(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


def shard_names(shards):
    with open(os.path.join(shards, SHARD_LIST)) as f:
        return f.read().split()


def is_complete(shards, name):
    log = read_or_none(os.path.join(shards, name, LOG))
    return log is not None and log.endswith(DONE)


def keep_finished_jobs(shards):
    """Drops the job log's lines of shards without a complete log. The first
    field of a line is the job's number, the line of the shard list."""
    path = os.path.join(shards, JOB_LOG)
    text = read_or_none(path)
    if text is None:
        return
    names = shard_names(shards)
    lines = text.split(b"\n")
    kept = lines[:1]
    for line in lines[1:]:
        number = line.split(b"\t", 1)[0]
        if (number.isdigit() and 0 < int(number) <= len(names) and
                is_complete(shards, names[int(number) - 1])):
            kept.append(line)
    with open(path, "wb") as f:
        f.write(b"\n".join(kept) + b"\n")


def merge(shards, output):
    """Writes the merged log; returns the names of the failed shards."""
    # The data folder's run had no test case: its log is what a single run
    # prints before the first one, then "Done.".
    data_log = read_or_none(os.path.join(shards, DATA, LOG)) or b""
    if data_log.endswith(DONE):
        data_log = data_log[:-len(DONE)]
    merged = [data_log]
    failed = []
    for name in shard_names(shards):
        log = read_or_none(os.path.join(shards, name, LOG))
        if log is not None and log.endswith(DONE):
            if not failed:
                merged.append(test_case_output(log))
            continue
        if not failed and log is not None:
            start = log.find(EVALUATING)
            merged.append(log[start:] if start >= 0 else log)
        failed.append(name)
    if not failed:
        merged.append(DONE)
    with open(output, "wb") as f:
        f.write(b"".join(merged))
    return failed


def without_timings(log):
    """A log without the timing lines, which differ from run to run."""
    return TIMING.sub(b"", log)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    commands = parser.add_subparsers(dest="command", required=True)
    split_command = commands.add_parser("split", help="write the shards")
    split_command.add_argument("workdir")
    split_command.add_argument("shards")
    split_command.add_argument("--shards", dest="count", type=int, default=1,
                               help="number of shards (default 1)")
    finished_command = commands.add_parser(
        "finished", help="keep only finished shards in the job log")
    finished_command.add_argument("shards")
    merge_command = commands.add_parser("merge", help="merge the shards' logs")
    merge_command.add_argument("shards")
    merge_command.add_argument("output")
    args = parser.parse_args(argv)

    if args.command == "split":
        if not os.path.isdir(args.workdir):
            parser.error("no working directory %s" % args.workdir)
        if args.count < 1:
            parser.error("--shards must be at least 1")
        if os.path.exists(os.path.join(args.shards, DATA)):
            parser.error("%s already holds shards" % args.shards)
        names = split(args.workdir, args.shards, args.count)
        print("%d shards in %s" % (len(names), args.shards))
        return 0
    if args.command == "finished":
        keep_finished_jobs(args.shards)
        return 0
    failed = merge(args.shards, args.output)
    for name in failed:
        log = os.path.join(args.shards, name, LOG)
        reason = "no log: it did not run or its log did not come back"
        if os.path.exists(log):
            with open(log, "rb") as f:
                lines = f.read().splitlines()
            reason = "stopped: " + (
                lines[-1].decode("latin-1") if lines else "empty log")
        print("%s failed: %s" % (name, reason), file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
