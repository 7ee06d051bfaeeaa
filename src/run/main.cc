// quenlix: takes no arguments; works on the files of the working directory.
#include <cstdio>
#include <cstdlib>

#include "run/entry.h"

int main(int /*argc*/, char* argv[]) {
  int status = quenlix::RunProgram(argv[0]);
  std::fflush(stdout);
  // V8 and the engine are left as they are; no teardown runs at exit.
  std::_Exit(status);
}
