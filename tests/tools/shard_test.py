"""Tests of tools/shard.py: the test-case reader, the shard files, the
shards' folders and the merge of their logs."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
import shard  # noqa: E402

# Nesting, inheritance and the reader's odd corners: a tab-then-blank line
# whose trimmed form keeps the blank, a block opener that is not one, lines
# that are no setting, a stray closing brace, an unclosed block and a last
# line without a line break.
NESTED = (
    b"}\r\n"
    b"TARGETPOS = SENTENCE\r\n"
    b"POSTPROCESSING = First\r\n"
    b"{\n"
    b"ID = outer\n"
    b"FAILUREREASON = 2\n"
    b"\t {\n"
    b"{\n"
    b"ID = inner\n"
    b"POSTPROCESSING = Second\n"
    b"}\n"
    b"a comment\n"
    b"KEY=VALUE\n"
    b"\t ID = tabbed \n"
    b"}\n"
    b"ENABLED = FALSE\n"
    b"{\n"
    b"ID = off\n"
    b"CONTENT = not evaluated\n"
    b"}\n"
    b"{\n"
    b"  { \n"
    b"ID = deep\n"
    b"{\n"
    b"CONTENT = one two three\n"
    b"ENABLED = TRUE\n"
    b"}\n"
    b"}\n"
    b"}\n"
    b"{\n"
    b"ID = unclosed\n"
    b"}")

# The setting lines each test case of NESTED is read with, in the order the
# reader lists the test cases.
NESTED_SETTINGS = [
    [b"TARGETPOS = SENTENCE", b"POSTPROCESSING = First", b"ID = outer",
     b"FAILUREREASON = 2", b"ID = inner", b"POSTPROCESSING = Second"],
    [b"TARGETPOS = SENTENCE", b"POSTPROCESSING = First", b"ID = outer",
     b"FAILUREREASON = 2", b"\t ID = tabbed "],
    [b"TARGETPOS = SENTENCE", b"POSTPROCESSING = First", b"ENABLED = FALSE",
     b"ID = off", b"CONTENT = not evaluated"],
    [b"TARGETPOS = SENTENCE", b"POSTPROCESSING = First", b"ENABLED = FALSE",
     b"ID = deep", b"CONTENT = one two three", b"ENABLED = TRUE"],
    [b"TARGETPOS = SENTENCE", b"POSTPROCESSING = First", b"ENABLED = FALSE",
     b"ID = deep"],
    [b"TARGETPOS = SENTENCE", b"POSTPROCESSING = First", b"ENABLED = FALSE"],
]


def settings(data):
    base, cases = shard.parse_test_cases(data)
    return [shard.settings_of(base, c) for c in cases]


class ReaderTest(unittest.TestCase):
    def test_lines_end_at_cr_or_lf_and_an_unended_line_is_not_read(self):
        cases = [
            (b"", []),
            (b"a", []),
            (b"a\n", [b"a"]),
            (b"a\r\nb\n", [b"a", b"", b"b"]),
            (b"a\rb\nc", [b"a", b"b"]),
        ]
        for data, lines in cases:
            with self.subTest(data=data):
                self.assertEqual(shard.read_lines(data), lines)

    def test_each_test_case_gets_the_lines_in_force_where_it_opened(self):
        self.assertEqual(settings(NESTED), NESTED_SETTINGS)

    def test_a_block_after_another_does_not_see_its_lines(self):
        data = b"ID = A\n{\nCONTENT = x\n}\n{\nID = B\n}\n"
        self.assertEqual(settings(data),
                         [[b"ID = A", b"CONTENT = x"], [b"ID = A", b"ID = B"]])

    def test_weight_counts_the_words_of_enabled_test_cases(self):
        # The line break ends NESTED's last line, which closes its last block.
        base, cases = shard.parse_test_cases(
            NESTED + b"\n{\nENABLED = true\nCONTENT = a b\n}\n"
            b"{\nENABLED = TRUE\nCONTENT =  a  b \n}\n")
        self.assertEqual([shard.weight(base, c) for c in cases],
                         [1, 1, 0, 4, 0, 0, 0, 0, 3])


class ShardFileTest(unittest.TestCase):
    def test_shards_read_back_to_the_same_settings_in_the_same_order(self):
        base, cases = shard.parse_test_cases(NESTED)
        for count in range(1, len(cases) + 2):
            with self.subTest(shards=count):
                runs = shard.partition([1] * len(cases), count)
                read_back = []
                for run in runs:
                    read_back += settings(
                        shard.shard_file(base, [cases[i] for i in run]))
                self.assertEqual(read_back, NESTED_SETTINGS)

    def test_base_lines_between_blocks_are_written_once(self):
        data = b"A = 1\n{\nID = x\n}\nB = 2\n{\nID = y\n}\n"
        base, cases = shard.parse_test_cases(data)
        self.assertEqual(shard.shard_file(base, cases), data)
        self.assertEqual(shard.shard_file(base, cases[1:]),
                         b"A = 1\nB = 2\n{\nID = y\n}\n")

    def test_partition_keeps_order_and_balances_weight(self):
        cases = [
            ([], 3, [[]]),
            ([0, 0, 0], 2, [[0, 1, 2]]),
            ([1, 1, 1, 1], 2, [[0, 1], [2, 3]]),
            ([1, 1, 1], 5, [[0], [1], [2]]),
            ([5, 1, 1, 1, 1, 1], 2, [[0], [1, 2, 3, 4, 5]]),
            ([1, 0, 1, 0], 2, [[0], [1, 2, 3]]),
            ([2, 2, 2, 2, 2, 2], 3, [[0, 1], [2, 3], [4, 5]]),
        ]
        for weights, count, runs in cases:
            with self.subTest(weights=weights, count=count):
                self.assertEqual(shard.partition(weights, count), runs)


class SplitTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.work = os.path.join(self.scratch.name, "work")
        files = {
            "TestCases/SimpleTestCases.txt": NESTED,
            "TestCases/ExpectedPredicates.txt": b"",
            "streams.txt": b"A:x:DET\n",
            "SyntaxTransform.txt": b"",
            "Conceptual Analysis/Functions/Hooks.js": b"",
            "POSDictionary": b"saved",
            "POSDictionary_POSDesc.txt": b"DET\n",
            "POSDictionary_POSData.txt": b"",
            "POSDictionary_flat.txt": b"",
            "_article_testcases_streams": b"",
            "QuenlixOutput.txt": b"old",
            "temp.txt": b"",
            "LineNumbers.txt": b"",
            "IndexStructure_12.tmp": b"",
            "older run/shards.txt": b"shard-0001\n",
        }
        for name, content in files.items():
            path = os.path.join(self.work, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(content)

    def tearDown(self):
        self.scratch.cleanup()

    def test_data_holds_the_shared_files_and_the_shards_link_to_it(self):
        shards = os.path.join(self.work, ".shards")
        names = shard.split(self.work, shards, 3)
        self.assertEqual(names, ["shard-0001", "shard-0002", "shard-0003"])
        with open(os.path.join(shards, shard.SHARD_LIST)) as f:
            self.assertEqual(f.read().split(), names)

        data = os.path.join(shards, "data")
        self.assertEqual(sorted(os.listdir(data)), [
            "Conceptual Analysis", "POSDictionary", "POSDictionary_POSData.txt",
            "POSDictionary_POSDesc.txt", "SyntaxTransform.txt", "TestCases",
            "_article_testcases_streams", "streams.txt"])
        self.assertEqual(os.listdir(os.path.join(data, "TestCases")),
                         ["SimpleTestCases.txt"])
        self.assertEqual(os.path.getsize(os.path.join(data, shard.TEST_CASES)), 0)
        self.assertTrue(os.path.samefile(
            os.path.join(data, "Conceptual Analysis", "Functions", "Hooks.js"),
            os.path.join(self.work, "Conceptual Analysis", "Functions", "Hooks.js")))

        read_back = []
        for name in names:
            folder = os.path.join(shards, name)
            links = sorted(e for e in os.listdir(folder) if e != "TestCases")
            self.assertEqual(links, [
                "Conceptual Analysis", "POSDictionary",
                "POSDictionary_POSData.txt", "POSDictionary_POSDesc.txt",
                "SyntaxTransform.txt", "streams.txt"])
            for entry in links:
                self.assertEqual(os.readlink(os.path.join(folder, entry)),
                                 os.path.join("..", "data", entry))
            with open(os.path.join(folder, shard.TEST_CASES), "rb") as f:
                read_back += settings(f.read())
        self.assertEqual(read_back, NESTED_SETTINGS)

    def test_the_saved_dictionary_is_linked_even_before_it_is_built(self):
        for name in shard.DICTIONARY:
            os.remove(os.path.join(self.work, name))
        shards = os.path.join(self.scratch.name, "elsewhere")
        shard.split(self.work, shards, 1)
        for name in shard.DICTIONARY:
            self.assertTrue(os.path.islink(os.path.join(shards, "shard-0001", name)))
            self.assertFalse(os.path.exists(os.path.join(shards, "data", name)))

    def test_a_missing_test_case_file_gives_one_empty_shard(self):
        os.remove(os.path.join(self.work, shard.TEST_CASES))
        shards = os.path.join(self.scratch.name, "s")
        self.assertEqual(shard.split(self.work, shards, 4), ["shard-0001"])
        self.assertEqual(os.path.getsize(
            os.path.join(shards, "shard-0001", shard.TEST_CASES)), 0)


class MergeTest(unittest.TestCase):
    PREAMBLE = b"Building dictionary...\nDictionary saved.\n\n"

    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.shards = self.scratch.name

    def tearDown(self):
        self.scratch.cleanup()

    def write(self, folder, log):
        os.makedirs(os.path.join(self.shards, folder), exist_ok=True)
        if log is not None:
            with open(os.path.join(self.shards, folder, shard.LOG), "wb") as f:
                f.write(log)

    def merge(self, logs):
        self.write("data", self.PREAMBLE + shard.DONE)
        names = []
        for number, log in enumerate(logs, 1):
            names.append("shard-%04d" % number)
            self.write(names[-1], log)
        with open(os.path.join(self.shards, shard.SHARD_LIST), "w") as f:
            f.write("\n".join(names) + "\n")
        output = os.path.join(self.shards, "merged.txt")
        failed = shard.merge(self.shards, output)
        with open(output, "rb") as f:
            return f.read(), failed

    def test_logs_are_joined_in_shard_order_after_the_dictionary_report(self):
        one = b'\nEvaluating: "a" (ID:1)\n\nPP[X:A]\n\nEvaluating: "b" (ID:2)\n'
        two = b'\nEvaluating: "c" (ID:3)\nprinted "\\nDone.\\n"\n'
        merged, failed = self.merge(
            [one + shard.DONE, shard.DONE, two + shard.DONE])
        self.assertEqual(failed, [])
        self.assertEqual(merged, self.PREAMBLE + one + two + shard.DONE)

    def test_a_failed_shard_ends_the_log_and_every_failed_one_is_named(self):
        one = b'\nEvaluating: "a" (ID:1)\n'
        two = b'\nEvaluating: "b" (ID:2)\nFatal: Infinite loop detected!\n'
        merged, failed = self.merge(
            [one + shard.DONE, two, None, one + shard.DONE, b""])
        self.assertEqual(failed, ["shard-0002", "shard-0003", "shard-0005"])
        self.assertEqual(merged, self.PREAMBLE + one + two)

    def test_only_shards_with_a_complete_log_stay_in_the_job_log(self):
        self.merge([b"\nDone.\n", b'\nEvaluating: "b" (ID:2)\n', None,
                    b"\nDone.\n"])
        header = b"Seq\tHost\tStarttime\tJobRuntime\tSend\tReceive\tExitval"
        rows = [b"4\t:\t1.0\t0.1\t0\t0\t0", b"1\t:\t1.0\t0.1\t0\t0\t0",
                b"2\t:\t1.0\t0.1\t0\t0\t0", b"3\talpha\t1.0\t0.1\t0\t0\t0",
                b"9\t:\t1.0\t0.1\t0\t0\t0"]
        job_log = os.path.join(self.shards, shard.JOB_LOG)
        with open(job_log, "wb") as f:
            f.write(b"\n".join([header] + rows) + b"\n")
        shard.keep_finished_jobs(self.shards)
        with open(job_log, "rb") as f:
            self.assertEqual(f.read(), b"\n".join([header] + rows[:2]) + b"\n")

    def test_timing_lines_and_nothing_else_are_removed(self):
        log = (b'\nEvaluating: "a" (ID:1)\n'
               b"\n  Total time: 1 sec (1203 ms)\n   Syntactic: 3 ms\n"
               b"  Conceptual: 1 sec (1200 ms).\n"
               b"  Conceptual: not a timing line\n\nDone.\n")
        self.assertEqual(shard.without_timings(log),
                         b'\nEvaluating: "a" (ID:1)\n\n'
                         b"  Conceptual: not a timing line\n\nDone.\n")


if __name__ == "__main__":
    unittest.main()
