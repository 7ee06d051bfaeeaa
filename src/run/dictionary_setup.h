// Getting the engine's dictionary ready at start-up: open the dictionary an
// earlier run saved, or build it from the text source when it cannot be used
// (the files are described in dictionary/dictionary_build.h).
#ifndef QUENLIX_RUN_DICTIONARY_SETUP_H_
#define QUENLIX_RUN_DICTIONARY_SETUP_H_

#include <string>

#include "common/ref_handle.h"
#include "run/engine.h"

namespace quenlix {

// The engine with its dictionary: loaded unless `force_build`, built when the
// load fails for any reason or leaves the engine not ready. A load reads
// every record of the saved index before it trusts it, so a damaged record,
// or a part-of-speech or datum index that its companion file does not hold,
// leads to a build rather than to a failure at a later lookup. Either way the
// syntax transform file is flattened into dictionary + "_flat.txt". A
// flattened file that cannot be written ends the set-up with
// FileWriteErrorException, without a build.
RefHandle<Quenlix> CreateEngine(const std::string& source,
                                const std::string& dictionary,
                                const std::string& syntax_file,
                                bool force_build);

}  // namespace quenlix

#endif  // QUENLIX_RUN_DICTIONARY_SETUP_H_
