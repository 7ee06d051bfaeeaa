"""One progress line on a terminal, overwritten in place and removed at the end.

  progress = Progress(total, "test cases")
  progress.update(done)
  progress.finish()

Nothing is written when the stream is not a terminal, so logs and pipes stay
clean. The line gives what is done of all, the rate per second and the time
left, as quenlix's own progress line does.
"""

import sys
import time


class Progress:
    def __init__(self, total, what, stream=None, clock=time.monotonic):
        self.total, self.what = total, what
        self.stream = stream if stream is not None else sys.stderr
        self.shown = hasattr(self.stream, "isatty") and self.stream.isatty()
        self.clock = clock
        self.start = clock()
        self.width = 0

    def line(self, done):
        elapsed = self.clock() - self.start
        rate = done / elapsed if elapsed > 0 else 0.0
        text = "%d of %d %s, %.1f/s" % (done, self.total, self.what, rate)
        if rate > 0 and done < self.total:
            left = int((self.total - done) / rate)
            text += ", %d:%02d left" % (left // 60, left % 60)
        return text

    def update(self, done):
        if not self.shown:
            return
        text = self.line(done)
        self.stream.write("\r" + text + " " * max(0, self.width - len(text)))
        self.stream.flush()
        self.width = len(text)

    def finish(self):
        if self.shown and self.width:
            self.stream.write("\r" + " " * self.width + "\r")
            self.stream.flush()
        self.width = 0
