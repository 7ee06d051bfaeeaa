// The end of the tools' main functions.
#ifndef QUENLIX_TOOLS_COMMON_TOOL_MAIN_H_
#define QUENLIX_TOOLS_COMMON_TOOL_MAIN_H_

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>

namespace quenlix {

// Runs `body` and ends the process with its status. An exception that
// escapes it is reported on standard error as "<name>: <message>" and gives
// status 1. V8 and the engine are left as they are: no teardown runs at
// exit.
[[noreturn]] inline void RunTool(const char* name,
                                 const std::function<int()>& body) {
  int status = 1;
  try {
    status = body();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", name, e.what());
  } catch (const std::exception* e) {
    std::fprintf(stderr, "%s: %s\n", name, e->what());
  }
  std::fflush(stdout);
  std::_Exit(status);
}

}  // namespace quenlix

#endif  // QUENLIX_TOOLS_COMMON_TOOL_MAIN_H_
