// Output, formatting and the run clock.
#include "common/output.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <list>
#include <memory>
#include <thread>
#include <vector>

namespace quenlix {
namespace {

std::string& LogName() {
  static auto* name = new std::string();
  return *name;
}

// Five buffers of one common size per thread; the last five results of a
// thread stay valid in them.
struct FormatRecord {
  std::thread::id thread;
  std::size_t size = 1000;
  std::vector<char> buffers[5];
  int next = 0;
};

FormatRecord& RecordOfThisThread() {
  // Records live until the process ends, so a reference stays valid.
  static auto* records = new std::list<FormatRecord>();
  thread_local FormatRecord* mine = nullptr;
  if (mine == nullptr) {
    records->emplace_back();
    mine = &records->back();
    mine->thread = std::this_thread::get_id();
    for (auto& buffer : mine->buffers) buffer.resize(mine->size);
  }
  return *mine;
}

std::string VFormat(const char* format, va_list args) {
  FormatRecord& record = RecordOfThisThread();
  for (;;) {
    std::vector<char>& buffer = record.buffers[record.next];
    va_list copy;
    va_copy(copy, args);
    int needed = std::vsnprintf(buffer.data(), record.size, format, copy);
    va_end(copy);
    if (needed < 0) return std::string();
    if (static_cast<std::size_t>(needed) < record.size) {
      record.next = (record.next + 1) % 5;
      return std::string(buffer.data(), needed);
    }
    record.size *= 2;
    for (auto& b : record.buffers) b.assign(record.size, '\0');
  }
}

// The status line: its text ("" when there is none) and whether it is on
// the terminal now. It is taken away before anything else is written there
// and drawn again once a write has ended its line, so that it always stands
// on a line of its own below the rest.
struct StatusLine {
  std::string text;
  bool shown = false;
};

StatusLine& Status() {
  static auto* status = new StatusLine();
  return *status;
}

void EraseStatusLine() {
  StatusLine& status = Status();
  if (!status.shown) return;
  status.shown = false;
  std::fputs("\r\x1b[K", stderr);
  std::fflush(stderr);
}

void DrawStatusLine() {
  StatusLine& status = Status();
  if (status.shown || status.text.empty()) return;
  std::fwrite(status.text.data(), 1, status.text.size(), stderr);
  std::fflush(stderr);
  status.shown = true;
}

bool EndsLine(const std::string& text) {
  return !text.empty() && text.back() == '\n';
}

void WriteConsole(const std::string& text) {
  // Standard output elsewhere than on the terminal cannot meet the line.
  const bool shared = !Status().text.empty() && isatty(STDOUT_FILENO) == 1;
  if (shared) EraseStatusLine();
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  if (shared && EndsLine(text)) DrawStatusLine();
}

// Writes `text` to the log opened with `mode`. The first failure of a run
// is told on the console once, with the system's reason; the messages still
// reach the console.
void WriteLog(const char* mode, const std::string& text) {
  static bool told = false;
  std::FILE* f = std::fopen(LogName().c_str(), mode);
  bool written = f != nullptr &&
                 std::fwrite(text.data(), 1, text.size(), f) == text.size();
  int error = errno;
  if (f != nullptr && std::fclose(f) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written || told) return;
  told = true;
  WriteConsole("Could not write " + LogName() + ": " + std::strerror(error) +
               "\n");
}

const auto kProgramStart = std::chrono::steady_clock::now();

}  // namespace

void SetOutputFile(const std::string& name) {
  LogName() = name;
  if (name.empty()) return;
  WriteLog("w+", "");
}

const std::string& OutputFile() { return LogName(); }

void Output(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = VFormat(format, args);
  va_end(args);
  WriteConsole(text);
  if (LogName().empty()) return;
  WriteLog("a+", text);
}

void ConsoleOutput(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = VFormat(format, args);
  va_end(args);
  WriteConsole(text);
}

void ErrorOutput(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = VFormat(format, args);
  va_end(args);
  EraseStatusLine();
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  if (EndsLine(text)) DrawStatusLine();
}

bool ErrorStreamIsTerminal() { return isatty(STDERR_FILENO) == 1; }

void ShowStatusLine(const std::string& text) {
  if (!ErrorStreamIsTerminal()) return;
  EraseStatusLine();
  Status().text = text;
  DrawStatusLine();
}

std::string FormatString(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = VFormat(format, args);
  va_end(args);
  return text;
}

std::string FormatDuration(std::int32_t milliseconds) {
  unsigned long ms = static_cast<unsigned long>(milliseconds);
  if (ms / 60000 > 0) return FormatString("%lu min", ms / 60000);
  if (ms / 1000 > 0) return FormatString("%lu sec (%lu ms)", ms / 1000, ms);
  return FormatString("%lu ms", ms);
}

std::int32_t ClockMilliseconds() {
  auto elapsed = std::chrono::steady_clock::now() - kProgramStart;
  return static_cast<std::int32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

std::string ErasingText(const std::string& shown) {
  std::string out;
  out.reserve(shown.size() * 3);
  for (std::size_t i = 0; i < shown.size(); ++i) out += "\b \b";
  return out;
}

void ReplaceProgressText(std::string& shown, const std::string& text) {
  const std::string out = ErasingText(shown) + text;
  if (!out.empty()) ConsoleOutput("%s", out.c_str());
  shown = text;
}

}  // namespace quenlix
