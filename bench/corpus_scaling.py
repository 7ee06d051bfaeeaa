#!/usr/bin/env python3
"""How a sharded run scales: the English kit over WordNet's verb examples.

  corpus_scaling.py [--jobs 1,2,4,8,14] [--repeat N] [--sample N] [--binary PATH]

Makes the kit and the corpus (tools/english/examples.py) in a scratch
folder, then runs, alternating within each round, one unsharded quenlix and
tools/run_corpus.sh with each number of jobs (four shards per job). Every
sharded run's merged log must equal the unsharded one's. Prints per
configuration wall time and sentences per second (min/median/max over the
rounds), total CPU time, the peak memory of one process, the speed-up over
the unsharded run and its share of linear; then where the rest goes: the
preparation and merge around the shards, one process start (V8, grammar,
scripts, the first dictionary reads) times the shards per job, and the wait
for the slowest shard. The scratch folder is removed at the end.
"""

import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import shard  # noqa: E402

# Files quenlix writes in place: a working copy must not share them.
OWN = {"QuenlixOutput.txt", "temp.txt", "POSDictionary_flat.txt",
       "LineNumbers.txt", ".shards"}


# Address space allowed to each process, so that a sentence whose parse
# blows up fails its own run instead of pressing the whole machine.
MEMORY_LIMIT = 4 << 30


def limit_memory():
    resource.setrlimit(resource.RLIMIT_AS, (MEMORY_LIMIT, MEMORY_LIMIT))


def measure(command, cwd=None):
    """(wall seconds, CPU seconds of the process tree, peak RSS in MB)."""
    with tempfile.TemporaryFile() as errors:
        start = time.monotonic()
        child = subprocess.Popen(command, cwd=cwd, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=errors,
                                 preexec_fn=limit_memory)
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.monotonic() - start
        child.returncode = os.waitstatus_to_exitcode(status)
        if child.returncode != 0:
            errors.seek(0)
            sys.stderr.write(errors.read().decode("latin-1"))
            raise SystemExit("%s failed with status %d" % (command[0], child.returncode))
    # The children's usage includes every process they waited for, and its
    # peak is that of the largest single process.
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0


def working_copy(kit, path):
    """A working directory whose read-only files are the kit's, linked."""
    shutil.copytree(kit, path, copy_function=os.link,
                    ignore=lambda d, names: [n for n in names if n in OWN])
    return path


def job_times(shards_dir):
    """(span of the shards' runs, longest shard, total of all shards)."""
    with open(os.path.join(shards_dir, "jobs.log")) as f:
        rows = [line.split("\t") for line in f.read().splitlines()[1:]]
    starts = [float(r[2]) for r in rows]
    ends = [float(r[2]) + float(r[3]) for r in rows]
    runtimes = [float(r[3]) for r in rows]
    return max(ends) - min(starts), max(runtimes), sum(runtimes)


def spread(values, form="%.1f"):
    return "/".join(form % v for v in (min(values), statistics.median(values),
                                       max(values)))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--jobs", default="1,2,4,8,14")
    parser.add_argument("--repeat", type=int, default=3, help="rounds (default 3)")
    parser.add_argument("--sample", type=int, default=0,
                        help="an even spread of N examples instead of all")
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "quenlix"))
    parser.add_argument("--wordnet", default="/usr/share/wordnet")
    args = parser.parse_args(argv)
    jobs = [int(j) for j in args.jobs.split(",")]
    binary = os.path.abspath(args.binary)

    scratch = tempfile.mkdtemp(prefix="corpus_scaling.")
    try:
        kit = os.path.join(scratch, "kit")
        shutil.copytree(os.path.join(ROOT, "examples", "english"), kit,
                        ignore=lambda d, names: [
                            n for n in names if n in OWN or
                            n.startswith(("POSDictionary", "streams"))])
        env = dict(os.environ, QUENLIX_WORDNET=args.wordnet)
        subprocess.run(["bash", os.path.join(ROOT, "tools", "english", "setup.sh"),
                        kit], check=True, stdout=subprocess.DEVNULL, env=env)
        cases = os.path.join(kit, shard.TEST_CASES)
        # The saved dictionary is made first: every run below loads it.
        open(cases, "w").close()
        measure([binary], cwd=kit)
        startup = statistics.median(
            measure([binary], cwd=working_copy(kit, os.path.join(scratch, "s%d" % i)))[0]
            for i in range(5))
        corpus = [sys.executable, os.path.join(ROOT, "tools", "english", "examples.py"),
                  cases, "--pos", "verb", "--wordnet", args.wordnet]
        if args.sample:
            corpus += ["--sample", str(args.sample)]
        subprocess.run(corpus, check=True)

        results = {"unsharded": []}
        results.update({j: [] for j in jobs})
        reference = None
        for round_ in range(args.repeat):
            for config in ["unsharded"] + jobs:
                work = working_copy(kit, os.path.join(scratch, "work"))
                if config == "unsharded":
                    figures = measure([binary], cwd=work)
                    extra = None
                else:
                    shards_dir = os.path.join(scratch, "shards")
                    figures = measure(["bash", os.path.join(ROOT, "tools", "run_corpus.sh"),
                                       work, "--jobs", str(config), "--fresh",
                                       "--binary", binary, "--shards-dir", shards_dir])
                    extra = job_times(shards_dir)
                    shutil.rmtree(shards_dir)
                with open(os.path.join(work, shard.LOG), "rb") as f:
                    log = shard.without_timings(f.read())
                if reference is None:
                    reference = log
                elif log != reference:
                    raise SystemExit("the %s run's log differs from the unsharded one"
                                     % config)
                shutil.rmtree(work)
                results[config].append(figures + (extra,))
                print("round %d, %s: %.1f s" % (round_ + 1, config, figures[0]),
                      file=sys.stderr, flush=True)
        sentences = reference.count(b"\nEvaluating: ")

        base = statistics.median(r[0] for r in results["unsharded"])
        print("%d sentences, %d rounds; %d cores, load average %.1f at the end; "
              "one process start %.2f s" % (sentences, args.repeat, os.cpu_count(),
                                             os.getloadavg()[0], startup))
        print("| jobs | wall s (min/median/max) | CPU s | sentences/s | "
              "peak MB | speed-up | of linear |")
        print("|---|---|---|---|---|---|---|")
        for config in ["unsharded"] + jobs:
            rows = results[config]
            wall = [r[0] for r in rows]
            speedup = base / statistics.median(wall)
            n = 1 if config == "unsharded" else config
            print("| %s | %s | %.0f | %s | %.0f | %.2f | %.2f |" % (
                config, spread(wall), statistics.median(r[1] for r in rows),
                spread([sentences / w for w in wall], "%.0f"),
                max(r[2] for r in rows), speedup, speedup / n))
        print()
        print("| jobs | beyond linear s | outside the shards s | starts s | "
              "span beyond an even split s | shard time / unsharded |")
        print("|---|---|---|---|---|---|")
        for config in jobs:
            rows = results[config]
            wall = statistics.median(r[0] for r in rows)
            span = statistics.median(r[3][0] for r in rows)
            total = statistics.median(r[3][2] for r in rows)
            # The span of an even split would be the shards' total over the
            # jobs; what it exceeds that by is the wait for the last ones.
            print("| %d | %.1f | %.1f | %.1f | %.1f | %.2f |" % (
                config, wall - base / config, wall - span,
                startup * 4, span - total / config, total / base))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
