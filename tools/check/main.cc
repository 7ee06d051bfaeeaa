// quenlix-check: reports what the program would silently ignore, skip or
// misread in the data of the working directory; with --coverage, also runs
// the test cases and lists what they never used.
#include <v8.h>

#include <cstdio>
#include <cstring>

#include "common/output.h"
#include "script/javascript_host.h"
#include "tools/check/coverage.h"
#include "tools/check/data_check.h"
#include "tools/common/tool_main.h"

namespace {

// Runs the data checks inside a V8 context, prints what they found and turns the number of errors
// into the exit status. main reads the arguments first, so an unknown one gives status 2 and
// --help status 0 before V8 is started. Check then enters a context that must stay open for all
// the checks, since scripts are compiled in it.
const char kUsage[] =
    "usage: quenlix-check [--coverage]\n"
    "Checks the data files of the working directory; prints one line per\n"
    "finding as file:line: error|warning: message, then a summary.\n"
    "Exit status 1 when an error was found.\n";

int Check(const char* program, bool coverage) {
  quenlix::InitializeJavascript(program);
  v8::Isolate* isolate = quenlix::JavascriptIsolate();
  v8::HandleScope scope(isolate);
  v8::Local<v8::Context> context = v8::Context::New(isolate);
  v8::Context::Scope context_scope(context);
  quenlix::Findings findings;
  const quenlix::DataFacts facts = quenlix::CheckWorkingDirectory(findings);
  quenlix::ConsoleOutput("%s", findings.Text().c_str());
  if (!coverage) return findings.errors() != 0 ? 1 : 0;
  // A second collection, so that the first summary does not count coverage findings. Its errors
  // still count towards the exit status.
  quenlix::Findings notes;
  const quenlix::CoverageCounts counts =
      quenlix::CheckCoverage(program, facts, notes);
  quenlix::ConsoleOutput("%s%s", notes.Lines().c_str(),
                         quenlix::CoverageSummary(counts).c_str());
  return findings.errors() + notes.errors() != 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  bool coverage = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--coverage") == 0) {
      coverage = true;
      continue;
    }
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    std::fprintf(stderr, "quenlix-check: unknown argument \"%s\"\n%s", argv[i],
                 kUsage);
    return 2;
  }
  quenlix::RunTool("quenlix-check", [&] { return Check(argv[0], coverage); });
}
