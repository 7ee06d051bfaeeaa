// Message output, string formatting, durations and the run clock.
//
// Every message of the program goes through Output (console and log) or,
// for progress lines that must stay out of the log, ConsoleOutput. Text the
// program did not compose itself is passed as the argument of "%s".
#ifndef QUENLIX_COMMON_OUTPUT_H_
#define QUENLIX_COMMON_OUTPUT_H_

#include <cstdint>
#include <string>

namespace quenlix {

// Sets the output log. A non-empty name creates or empties the file at once;
// an empty name sends later messages to the console only.
void SetOutputFile(const std::string& name);

// The current output log name ("" when there is none).
const std::string& OutputFile();

// Formats and writes to standard output, then appends to the output log. The
// log is opened and closed for every message, so it is complete up to the
// last message even if the process is killed. The first log write that
// fails prints "Could not write <log>: <reason>" on the console, once.
void Output(const char* format, ...) __attribute__((format(printf, 1, 2)));

// As Output, but the console only.
void ConsoleOutput(const char* format, ...)
    __attribute__((format(printf, 1, 2)));

// The text that erases `shown` from the console line: a backspace, a blank
// and a backspace for each of its characters.
std::string ErasingText(const std::string& shown);

// Replaces the progress text `shown` on the console by `text`
// (ConsoleOutput of ErasingText(shown) and `text`); `shown` becomes `text`.
void ReplaceProgressText(std::string& shown, const std::string& text);

// Formats and writes to standard error, never to the log: what the
// program tells the author about the run itself (script failures).
void ErrorOutput(const char* format, ...) __attribute__((format(printf, 1, 2)));

// True when standard error is a terminal, the only place a status line is
// drawn.
bool ErrorStreamIsTerminal();

// Draws `text` as the status line at the end of standard error, in place
// of the one before; an empty text removes it. Does nothing unless
// standard error is a terminal. Until it is removed, the line stays below
// everything else written to the terminal: each write to standard error,
// or to standard output when that is the terminal too, takes it away
// first and draws it again once the write has ended its line.
void ShowStatusLine(const std::string& text);

// printf-style formatting into per-thread scratch buffers that grow when a
// text does not fit; the result is never truncated.
std::string FormatString(const char* format, ...)
    __attribute__((format(printf, 1, 2)));

// "N min", "N sec (M ms)" or "M ms", with whole units only.
std::string FormatDuration(std::int32_t milliseconds);

// Milliseconds of wall time since the program started.
std::int32_t ClockMilliseconds();

}  // namespace quenlix

#endif  // QUENLIX_COMMON_OUTPUT_H_
