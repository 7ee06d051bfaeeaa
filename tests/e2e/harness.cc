/*
 * Gives each test its own temporary tree and runs programs inside it through the shell. The
 * constructor makes a base folder with `work` below it; file helpers take paths relative to
 * `work`, and the destructor deletes the whole base. Captured output goes to files in the base,
 * beside `work`, so a program never finds them in its current folder. Fork and exec replace the
 * shell only where a test must hold standard input open.
 */
#include "e2e/harness.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quenlix_test {
namespace {

// A quote inside single quotes has to close the string, add an escaped quote and reopen it: it's
// becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') {
      q += "'\\''";
    } else {
      q += c;
    }
  }
  return q + "'";
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives the command's exit code, or -1 when the shell itself did not exit normally.
int Shell(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

Workdir::Workdir() {
  char templ[] = "/tmp/quenlix-e2e-XXXXXX";
  if (mkdtemp(templ) == nullptr) throw std::runtime_error("mkdtemp failed");
  base_ = templ;
  work_ = base_ + "/work";
  mkdir(work_.c_str(), 0755);
}

Workdir::~Workdir() { Shell("rm -rf " + Quote(base_)); }

void Workdir::Write(const std::string& relative,
                    const std::string& content) const {
  std::string full = work_ + "/" + relative;
  Shell("mkdir -p \"$(dirname " + Quote(full) + ")\"");
  std::ofstream out(full, std::ios::binary | std::ios::trunc);
  out << content;
}

std::string Workdir::Read(const std::string& relative) const {
  return Slurp(work_ + "/" + relative);
}

bool Workdir::Exists(const std::string& relative) const {
  struct stat st;
  return stat((work_ + "/" + relative).c_str(), &st) == 0;
}

void Workdir::Remove(const std::string& relative) const {
  std::remove((work_ + "/" + relative).c_str());
}

void Workdir::CopyFrom(const std::string& source_relative) const {
  // An example that was run holds what the run left (its log, its saved
  // dictionary); only its sources are copied, as from a fresh checkout.
  std::string leave_out;
  // The patterns are quoted so that tar, not the shell, expands the `*`; they begin with ./
  // because archiving `.` names its members that way.
  for (const char* made :
       {"QuenlixOutput.txt", "POSDictionary", "POSDictionary_*", "temp.txt",
        "LineNumbers.txt", "_article_testcases_streams", ".shards"}) {
    leave_out += " --exclude=" + Quote(std::string("./") + made);
  }
  Shell("tar -C " +
        Quote(std::string(QUENLIX_SOURCE_DIR) + "/" + source_relative) +
        leave_out + " -cf - . | tar -C " + Quote(work_) + " -xf -");
}

RunResult Workdir::Run(int timeout_seconds) const {
  return RunProgram(QUENLIX_BINARY, "", timeout_seconds);
}

RunResult Workdir::RunProgram(const std::string& binary,
                              const std::string& arguments,
                              int timeout_seconds) const {
  std::string out = base_ + "/stdout", err = base_ + "/stderr";
  // `timeout` ends an overlong run with status 124. Both output files are truncated by each run,
  // so they hold the latest one only.
  int status =
      Shell("cd " + Quote(work_) + " && timeout " +
            std::to_string(timeout_seconds) + " " + Quote(binary) + " " +
            arguments + " < /dev/null > " + Quote(out) + " 2> " + Quote(err));
  return RunResult{status, Slurp(out), Slurp(err)};
}

bool Workdir::StaysRunningAfterDone(int* status) const {
  int input[2];
  if (pipe(input) != 0) return false;
  const std::string out = base_ + "/stdout";
  pid_t pid = fork();
  if (pid == 0) {
    dup2(input[0], 0);
    // The child must drop its copy of the write end, or the parent's close would never give it end
    // of file.
    close(input[1]);
    FILE* f = std::freopen(out.c_str(), "w", stdout);
    (void)f;
    if (chdir(work_.c_str()) != 0) _exit(126);
    execl(QUENLIX_BINARY, QUENLIX_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(input[0]);
  const std::string done = "\nDone.\n";
  bool finished_output = false;
  // Polls every 0.1 s, for about 60 s at most. The size test keeps the subtraction from wrapping
  // on a log shorter than the seven bytes sought.
  for (int i = 0; i < 600 && !finished_output; ++i) {
    std::string log = Read("QuenlixOutput.txt");
    finished_output =
        log.size() >= done.size() &&
        log.compare(log.size() - done.size(), done.size(), done) == 0;
    if (!finished_output) usleep(100000);
  }
  // Leaves a process that exits right after its last log line time to do so before it is checked.
  usleep(300000);
  int wstatus = 0;
  // WNOHANG yields 0 while the child lives; if it has exited, this call reaps it and fills
  // wstatus, so neither branch below waits again.
  bool running = finished_output && waitpid(pid, &wstatus, WNOHANG) == 0;
  close(input[1]);
  if (running) {
    waitpid(pid, &wstatus, 0);
  } else if (!finished_output) {
    kill(pid, SIGKILL);
    waitpid(pid, &wstatus, 0);
  }
  *status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return running;
}

bool MakeEnglishKit(const Workdir& dir) {
  const char* wordnet = std::getenv("QUENLIX_WORDNET");
  const std::string index =
      std::string(wordnet != nullptr ? wordnet : "/usr/share/wordnet") +
      "/index.verb";
  // Probed before the copy, so a missing database leaves `dir` untouched.
  std::FILE* f = std::fopen(index.c_str(), "r");
  if (f == nullptr) return false;
  std::fclose(f);
  dir.CopyFrom("examples/english");
  const std::string setup = std::string(QUENLIX_SOURCE_DIR) +
                            "/tools/english/setup.sh '" + dir.path() +
                            "' > /dev/null";
  return std::system(("bash " + setup).c_str()) == 0;
}

}  // namespace quenlix_test
