// The progress line of a run: shown in place on a terminal (a
// pseudo-terminal here), removed at the end, never in the log, and absent
// when the error stream is a pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "e2e/harness.h"

namespace quenlix_test {
namespace {

// Runs the program in `dir` with standard output and error on a new
// pseudo-terminal and standard input at end of file; returns what the
// terminal received.
std::string RunOnTerminal(const Workdir& dir, int* status) {
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  if (child == 0) {
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    execl(QUENLIX_BINARY, QUENLIX_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string received;
  if (child < 0) return received;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0) {
      received.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO once the program has closed the terminal
    }
  }
  close(master);
  int wait_status = 0;
  waitpid(child, &wait_status, 0);
  *status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  return received;
}

void WriteFixture(const Workdir& dir) {
  dir.Write("streams.txt", "x:x:N\n");
  ASSERT_EQ(0, dir.Run().status);
  dir.Write("TestCases/SimpleTestCases.txt",
            "{\nID = 1\nCONTENT = x\n}\n{\nID = 2\nCONTENT = x\n}\n"
            "{\nID = off\nENABLED = FALSE\n}\n{\nID = 3\nCONTENT = x\n}\n");
}

TEST(ProgressTest, ShownOnATerminalAndRemovedAtTheEnd) {
  Workdir dir;
  WriteFixture(dir);
  int status = -1;
  const std::string screen = RunOnTerminal(dir, &status);
  EXPECT_EQ(0, status);
  const std::string erase = "\r\x1b[K";
  // Each line is erased before the console is written to again.
  for (const char* shown :
       {"0 of 3 test cases done", "1 of 3 test cases done, ",
        "2 of 3 test cases done, "}) {
    const std::size_t at = screen.find(shown);
    ASSERT_NE(std::string::npos, at) << shown << "\n" << screen;
    EXPECT_EQ(0u,
              screen.compare(screen.find(erase, at) + erase.size(), 2, "\r\n"))
        << screen;
  }
  EXPECT_NE(std::string::npos, screen.find(" sentences/s, about ")) << screen;
  // It stays below the test case's output: drawn again after each line.
  EXPECT_NE(std::string::npos,
            screen.find("(ID:1)\r\n0 of 3 test cases done" + erase))
      << screen;
  // Nothing of it is left after the last erase.
  const std::string rest = screen.substr(screen.rfind(erase));
  EXPECT_EQ(std::string::npos, rest.find("test cases done")) << screen;
  EXPECT_EQ("\r\nDone.\r\n", screen.substr(screen.size() - 9)) << screen;

  const std::string log = dir.Read("QuenlixOutput.txt");
  EXPECT_EQ(std::string::npos, log.find("test cases done")) << log;
  EXPECT_EQ(std::string::npos, log.find('\x1b')) << log;
}

TEST(ProgressTest, NothingWhenTheErrorStreamIsAPipe) {
  Workdir dir;
  WriteFixture(dir);
  const RunResult r = dir.Run();
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("", r.err);
  EXPECT_EQ(r.out, dir.Read("QuenlixOutput.txt"));
}

}  // namespace
}  // namespace quenlix_test
