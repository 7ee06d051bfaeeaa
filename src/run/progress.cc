// The run's progress line.
#include "run/progress.h"

#include "common/output.h"

namespace quenlix {
namespace {

// A rough time: seconds below two minutes, then minutes.
std::string RoughTime(double seconds) {
  if (seconds < 120)
    return FormatString("%d s", static_cast<int>(seconds + 0.5));
  return FormatString("%d min", static_cast<int>(seconds / 60 + 0.5));
}

}  // namespace

std::string ProgressText(int done, int total, std::int32_t elapsed_ms) {
  std::string text = FormatString("%d of %d test cases done", done, total);
  if (done <= 0) return text;
  // Test cases faster than the clock count as a millisecond.
  const double rate = done * 1000.0 / (elapsed_ms > 0 ? elapsed_ms : 1);
  text += FormatString(", %.1f sentences/s", rate);
  if (done < total) {
    text += ", about " + RoughTime((total - done) / rate) + " left";
  }
  return text;
}

RunProgress::RunProgress(int total)
    : total_(total),
      shown_(total >= 2 && ErrorStreamIsTerminal()),
      start_(ClockMilliseconds()) {}

RunProgress::~RunProgress() {
  if (shown_) ShowStatusLine("");
}

void RunProgress::Show(int done) {
  if (!shown_) return;
  ShowStatusLine(ProgressText(done, total_, ClockMilliseconds() - start_));
}

}  // namespace quenlix
