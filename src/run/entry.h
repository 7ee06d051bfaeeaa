// The program's fixed run sequence and the choice of the dictionary source.
#ifndef QUENLIX_RUN_ENTRY_H_
#define QUENLIX_RUN_ENTRY_H_

#include <string>

namespace quenlix {

// "streams.txt" when it can be read; a marker left by a build from the
// fallback source is then removed together with "POSDictionary", so that the
// dictionary is built anew. Otherwise the marker is created and
// "article_testcases_streams.txt" is returned; a marker that cannot be
// written throws FileWriteErrorException.
std::string SelectDictionarySource();

// Runs start-up, every test case and "\nDone.\n" in the working directory,
// then waits until standard input ends. Returns the process exit status: 0,
// or 1 after an exception reached it (reported as "Fatal: " + message).
int RunProgram(const char* program_path);

}  // namespace quenlix

#endif  // QUENLIX_RUN_ENTRY_H_
