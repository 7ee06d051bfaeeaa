import io
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from progress import Progress  # noqa: E402


class Terminal(io.StringIO):
    def isatty(self):
        return True


class ProgressTest(unittest.TestCase):
    def test_a_terminal_sees_one_line_that_is_removed_at_the_end(self):
        now = [0.0]
        out = Terminal()
        progress = Progress(10, "sentences", stream=out, clock=lambda: now[0])
        now[0] = 2.0
        progress.update(4)
        now[0] = 4.0
        progress.update(8)
        progress.finish()
        self.assertEqual(out.getvalue(),
                         "\r4 of 10 sentences, 2.0/s, 0:03 left"
                         "\r8 of 10 sentences, 2.0/s, 0:01 left"
                         "\r" + " " * 35 + "\r")

    def test_a_pipe_sees_nothing(self):
        out = io.StringIO()
        progress = Progress(10, "sentences", stream=out)
        progress.update(5)
        progress.finish()
        self.assertEqual(out.getvalue(), "")


if __name__ == "__main__":
    unittest.main()
