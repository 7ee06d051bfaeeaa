"""Tests of tools/run_corpus.sh with the real quenlix (QUENLIX_BINARY): a
sharded run's merged log is a single run's, on this machine's cores and on
simulated machines, and an interrupted or failed run resumes."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import shard  # noqa: E402

BINARY = os.environ.get("QUENLIX_BINARY")
RUN_CORPUS = os.path.join(ROOT, "tools", "run_corpus.sh")
WORDNET = os.environ.get("QUENLIX_WORDNET", "/usr/share/wordnet")

# Settings that only some blocks see, each visible in the log: tokens only
# for the inner block, the feedback script only for the outer one, a block
# disabled by the setting above it, one enabled again and timed.
NESTED_CASES = """PUNCTUATIONPOS = PUNCT
DETECTPUNCTUATION = .,?!
NUMBERPOS = NUMBER
OUTPUTPREDICATES = TRUE
POSTPROCESSING = Complete
{
ID = outer
CONTENT = John went home.
DISAMBIGUATION = First
{
ID = inner
CONTENT = Mary gave John a book.
OUTPUTTOKENS = TRUE
}
FEEDBACK = Report
}
ENABLED = FALSE
{
ID = off
CONTENT = John went home.
}
{
ID = on
ENABLED = TRUE
TIMER = TRUE
CONTENT = John told Mary that Mary saw a bat.
{
ID = again
PARSING = multi-dim-earley
CONTENT = Mary gave John 2 books.
}
}
{
ID = last
ENABLED = TRUE
CONTENT = The cat eats the fish.
OUTPUTSYNTAXPERMUTATIONS = TRUE
}
"""


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def script(path, body):
    write(path, "#!/usr/bin/env bash\n" + body)
    os.chmod(path, 0o755)
    return path


@unittest.skipUnless(BINARY, "QUENLIX_BINARY names the quenlix to run")
def left_by_a_run(folder, names):
    """What a run of quenlix leaves in an example, for copytree to pass
    over: a copy starts from the example's sources, as in a fresh checkout."""
    return [n for n in names if n in shard.DICTIONARY or n == shard.MARKER
            or shard.WRITTEN.match(n) or n == ".shards"]


class RunCorpusTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.scratch)

    def workdir(self, name, source="examples/basic", cases=NESTED_CASES):
        path = os.path.join(self.scratch, name)
        shutil.copytree(os.path.join(ROOT, source), path, symlinks=True,
                        ignore=left_by_a_run)
        if cases is not None:
            write(os.path.join(path, shard.TEST_CASES), cases)
        return path

    def single_run(self, workdir):
        subprocess.run([BINARY], cwd=workdir, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, check=True, timeout=600)
        return read(os.path.join(workdir, shard.LOG))

    def run_corpus(self, workdir, *args, binary=BINARY, env=None):
        result = subprocess.run(
            ["bash", RUN_CORPUS, workdir, "--binary", binary] + list(args),
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
            stderr=subprocess.PIPE, text=True, timeout=600,
            env=dict(os.environ, **(env or {})))
        return result

    def counting_binary(self, fail=None, hold=None):
        """A quenlix that notes each shard it runs for. It fails for the
        shard `fail`, and for `hold` waits while the file "hold" exists."""
        calls = os.path.join(self.scratch, "calls")
        return script(os.path.join(self.scratch, "quenlix"), f"""
shard=$(basename "$PWD")
echo "$shard" >> '{calls}'
[ "$shard" = '{fail}' ] && exit 1
while [ "$shard" = '{hold}' ] && [ -e '{self.scratch}/hold' ]; do sleep 0.1; done
exec '{BINARY}' "$@"
"""), calls

    def test_merged_log_equals_a_single_run_for_any_split(self):
        expected = shard.without_timings(self.single_run(self.workdir("single")))
        self.assertIn(b"Total time:", self.single_run(self.workdir("timed")))
        for jobs, shards in [(1, 1), (2, 3), (3, 6), (4, 40)]:
            with self.subTest(jobs=jobs, shards=shards):
                work = self.workdir("sharded-%d-%d" % (jobs, shards))
                result = self.run_corpus(work, "--jobs", str(jobs),
                                         "--shards", str(shards))
                self.assertEqual(result.returncode, 0, result.stderr)
                merged = read(os.path.join(work, shard.LOG))
                self.assertEqual(shard.without_timings(merged), expected)

    def test_dictionary_is_built_once_before_the_shards(self):
        work = self.workdir("work")
        expected = self.single_run(self.workdir("single"))
        self.assertIn(b"Dictionary saved.", expected)
        result = self.run_corpus(work, "--jobs", "2", "--shards", "4")
        self.assertEqual(result.returncode, 0, result.stderr)
        merged = read(os.path.join(work, shard.LOG))
        self.assertEqual(shard.without_timings(merged),
                         shard.without_timings(expected))
        shards = os.path.join(work, ".shards")
        for name in ("shard-0001", "shard-0004"):
            log = read(os.path.join(shards, name, shard.LOG))
            self.assertNotIn(b"Building dictionary", log)
            self.assertTrue(os.path.samefile(
                os.path.join(shards, name, "POSDictionary"),
                os.path.join(shards, "data", "POSDictionary")))

    def test_two_simulated_hosts_one_failing_once(self):
        expected = shard.without_timings(self.single_run(self.workdir("single")))
        work = self.workdir("work")
        hosts = os.path.join(self.scratch, "hosts")
        logins = os.path.join(self.scratch, "logins")
        write(logins, "1/alpha\n1/beta\n")
        result = self.run_corpus(
            work, "--shards", "5", "--sshloginfile", logins,
            env={"PARALLEL_SSH": os.path.join(HERE, "fake_ssh.sh"),
                 "FAKE_SSH_HOSTS": hosts, "FAKE_SSH_FLAKY": "beta"})
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(os.path.isdir(os.path.join(hosts, "beta.failed")))
        merged = read(os.path.join(work, shard.LOG))
        self.assertEqual(shard.without_timings(merged), expected)
        with open(os.path.join(work, ".shards", "jobs.log")) as f:
            jobs = [line.split("\t") for line in f.read().splitlines()[1:]]
        self.assertEqual(sorted(int(j[0]) for j in jobs), [1, 2, 3, 4, 5])
        self.assertEqual({j[1] for j in jobs}, {"alpha", "beta"})
        for job in jobs:
            self.assertEqual(job[6], "0", job)
            self.assertGreater(int(job[5]), 0, "no log came back: %s" % job)
        # Each host's folder is removed at the end.
        self.assertEqual(sorted(os.listdir(os.path.join(hosts, "alpha"))), [])
        self.assertEqual(sorted(os.listdir(os.path.join(hosts, "beta"))), [])

    def test_an_interrupted_run_resumes_where_it_stopped(self):
        expected = shard.without_timings(self.single_run(self.workdir("single")))
        work = self.workdir("work")
        binary, calls = self.counting_binary(hold="shard-0002")
        write(os.path.join(self.scratch, "hold"), "")
        run = subprocess.Popen(
            ["bash", RUN_CORPUS, work, "--binary", binary, "--jobs", "1",
             "--shards", "3"], stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        try:
            # One job at a time: shard 2 starts when shard 1 is done.
            deadline = time.time() + 120
            while not (os.path.exists(calls) and b"shard-0002" in read(calls)):
                self.assertLess(time.time(), deadline, "shard 2 did not start")
                time.sleep(0.1)
            # Ctrl-C on a terminal signals the whole process group.
            os.killpg(run.pid, signal.SIGINT)
            self.assertEqual(run.wait(timeout=60), 130)
        finally:
            if run.poll() is None:
                os.killpg(run.pid, signal.SIGKILL)
        os.remove(os.path.join(self.scratch, "hold"))

        result = self.run_corpus(work, "--jobs", "1", binary=binary)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("Resuming", result.stderr)
        with open(calls) as f:
            self.assertEqual(sorted(f.read().split()), [
                "data", "shard-0001", "shard-0002", "shard-0002", "shard-0003"])
        merged = read(os.path.join(work, shard.LOG))
        self.assertEqual(shard.without_timings(merged), expected)

    def test_a_failing_shard_is_retried_once_then_named(self):
        expected = self.single_run(self.workdir("single"))
        work = self.workdir("work")
        binary, calls = self.counting_binary(fail="shard-0002")
        result = self.run_corpus(work, "--jobs", "2", "--shards", "3",
                                 binary=binary)
        self.assertEqual(result.returncode, 1)
        self.assertIn("shard-0002 failed", result.stderr)
        self.assertNotIn("shard-0001 failed", result.stderr)
        self.assertNotIn("shard-0003 failed", result.stderr)
        with open(calls) as f:
            self.assertEqual(f.read().split().count("shard-0002"), 2)
        # The merged log is the single run's up to the first test case of
        # the failed shard.
        merged = shard.without_timings(read(os.path.join(work, shard.LOG)))
        single = shard.without_timings(expected)
        first = read(os.path.join(work, ".shards", "shard-0001", shard.LOG))
        self.assertIn(shard.test_case_output(first), merged)
        self.assertTrue(single.startswith(merged))
        self.assertTrue(single[len(merged):].startswith(shard.EVALUATING))

        # Once the shard works, running again finishes the run.
        result = self.run_corpus(work, "--jobs", "2")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(shard.without_timings(read(os.path.join(work, shard.LOG))),
                         shard.without_timings(expected))

    @unittest.skipUnless(os.path.isfile(os.path.join(WORDNET, "index.verb")),
                         "no WordNet database: install wordnet-base")
    def test_english_kit_gives_the_same_results_sharded(self):
        # The kit's scripts must not depend on what an earlier sentence left
        # in the run's script context: a shard starts with none.
        kit = self.workdir("kit", "examples/english", cases=None)
        for name in os.listdir(kit):
            if name.startswith(("POSDictionary", "QuenlixOutput", "streams")):
                os.remove(os.path.join(kit, name))
        subprocess.run(["bash", os.path.join(ROOT, "tools", "english", "setup.sh"),
                        kit], check=True, stdout=subprocess.DEVNULL)
        cases = os.path.join(kit, shard.TEST_CASES)
        with open(cases) as f:
            text = f.read()
        write(cases, "TIMER = TRUE\nOUTPUTSYNTAXPERMUTATIONS = TRUE\n" + text)
        sharded = os.path.join(self.scratch, "kit-sharded")
        shutil.copytree(kit, sharded)
        expected = shard.without_timings(self.single_run(kit))
        self.assertGreater(expected.count(b"\nEvaluating: "), 50)
        result = self.run_corpus(sharded, "--jobs", "8")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(
            shard.without_timings(read(os.path.join(sharded, shard.LOG))),
            expected)


if __name__ == "__main__":
    unittest.main()
