"""Resident memory of one quenlix process over many English-kit sentences.

  python3 bench/kit_memory.py --binary build/quenlix [--sentences 10000]
                              [--every 1000] [--runs 1] [--scope]

Writes WordNet's verb examples (tools/english/examples.py) as the test
cases of a scratch copy of examples/english, builds its dictionary with a
run of one sentence, then runs quenlix over all of them --runs times and
reads the process's VmRSS each time --every more test cases have started
(counted from the "Evaluating:" lines it prints). It prints the resident
size at each mark (min, median and max over the runs) and the growth from
the first mark to the last. Needs the kit's lexicon (bash
tools/english/setup.sh) and WordNet. The scratch folder is removed at the
end.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
KIT = os.path.join(ROOT, "examples", "english")
CASES = os.path.join("TestCases", "SimpleTestCases.txt")


def resident_mib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def write_cases(folder, count, scope):
    header = os.path.join(KIT, CASES)
    out = os.path.join(folder, CASES)
    subprocess.run([sys.executable, os.path.join(ROOT, "tools", "english", "examples.py"),
                    out, "--header", header, "--limit", str(count)],
                   check=True, stdout=subprocess.DEVNULL)
    if scope:
        with open(out) as f:
            text = f.read()
        with open(out, "w") as f:
            f.write("SCRIPTISOLATION = SCOPE\n" + text)


def measure(binary, folder, every):
    """Resident MiB at every `every` test cases, in order."""
    marks = []
    process = subprocess.Popen([binary], cwd=folder, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL)
    started = 0
    for line in process.stdout:
        if line.startswith(b"Evaluating:"):
            started += 1
            if started % every == 0:
                marks.append(resident_mib(process.pid))
    process.wait()
    if process.returncode != 0:
        sys.exit("quenlix exited with %d" % process.returncode)
    return marks


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "quenlix"))
    parser.add_argument("--sentences", type=int, default=10000)
    parser.add_argument("--every", type=int, default=1000)
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--scope", action="store_true",
                        help="run with SCRIPTISOLATION = SCOPE")
    args = parser.parse_args(argv)
    if not os.path.exists(os.path.join(KIT, "streams.txt")):
        sys.exit("No lexicon: run bash tools/english/setup.sh")
    binary = os.path.abspath(args.binary)
    scratch = tempfile.mkdtemp(prefix="quenlix-memory-")
    try:
        folder = os.path.join(scratch, "english")
        shutil.copytree(KIT, folder)
        for name in os.listdir(folder):
            if name.startswith("POSDictionary") or name == "QuenlixOutput.txt":
                os.remove(os.path.join(folder, name))
        # The first run builds the dictionary; it is not measured.
        write_cases(folder, 1, args.scope)
        subprocess.run([binary], cwd=folder, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        write_cases(folder, args.sentences, args.scope)
        runs = [measure(binary, folder, args.every) for _ in range(args.runs)]
        print("Resident size of one quenlix process, %d run(s)%s:"
              % (args.runs, ", SCRIPTISOLATION = SCOPE" if args.scope else ""))
        print("%12s %10s %10s %10s" % ("test cases", "min MiB", "median", "max"))
        count = min(len(r) for r in runs)
        for i in range(count):
            values = [r[i] for r in runs]
            print("%12d %10.1f %10.1f %10.1f" % ((i + 1) * args.every, min(values),
                                                 statistics.median(values), max(values)))
        if count >= 2:
            growth = [r[count - 1] - r[0] for r in runs]
            print("Growth from %d to %d test cases: min %.1f, median %.1f, max %.1f MiB"
                  % (args.every, count * args.every, min(growth),
                     statistics.median(growth), max(growth)))
    finally:
        shutil.rmtree(scratch)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
