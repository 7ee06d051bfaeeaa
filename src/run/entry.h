// The program's fixed run sequence and the choice of the dictionary source.
#ifndef QUENLIX_RUN_ENTRY_H_
#define QUENLIX_RUN_ENTRY_H_

#include <functional>
#include <string>

#include "run/engine.h"
#include "script/stack_based_context.h"

namespace quenlix {

// The dictionary source a run would use, without touching any file:
// "streams.txt" when it can be read, else "article_testcases_streams.txt".
std::string ChosenDictionarySource();

// ChosenDictionarySource, with the marker kept in step. With "streams.txt",
// a marker left by a build from the fallback source is removed together
// with "POSDictionary", so that the dictionary is built anew. With the
// fallback the marker is created; a marker that cannot be created is passed
// over and the fallback is the source all the same.
std::string SelectDictionarySource();

// The program's start-up in the working directory, shared with the tools
// that evaluate its test cases: V8 and the run's script context (entered
// while `body` runs), the dictionary source chosen, the engine created (the
// dictionary loaded or built, the grammar flattened) and given the test
// cases. Messages go to the output log that is set, if any. What it sets up
// is never released; exceptions propagate.
void WithRunEnvironment(
    const char* program_path,
    const std::function<void(Quenlix& engine, StackBasedContext* run_context)>&
        body);

// Runs start-up, every test case and "\nDone.\n" in the working directory,
// then waits until standard input ends. Returns the process exit status: 0,
// or 1 after an exception reached it (reported as "Fatal: " + message).
int RunProgram(const char* program_path);

}  // namespace quenlix

#endif  // QUENLIX_RUN_ENTRY_H_
