// The tokenizer: the token lattice of one sentence, read from the word tree
// of the dictionary.
#ifndef QUENLIX_SYNTAX_TOKENIZER_H_
#define QUENLIX_SYNTAX_TOKENIZER_H_

#include <functional>
#include <string>
#include <vector>

#include "common/ref_handle.h"
#include "dictionary/index_structure.h"
#include "syntax/pos_list.h"
#include "syntax/pos_node.h"

namespace quenlix {

// Decides whether a token found by the tokenizer may enter the lattice.
using TokenFilter = std::function<bool(const RefHandle<POSNode>&)>;

// The token lattice of `sentence`: a token for every part of speech of every
// word of `index` found at word boundaries (its datum taken from `pos_data`),
// and number and punctuation tokens when their parts of speech are given.
// Only tokens that `accept` lets through are added. A null index (no
// dictionary) throws BadNodeIdErrorException; errors of the index propagate.
RefHandle<POSList> Tokenize(IndexStructure* index,
                            const std::vector<std::string>& pos_data,
                            const std::string& sentence,
                            const std::string& number_pos,
                            const std::string& punctuation_pos,
                            const std::string& punctuation_chars,
                            const TokenFilter& accept);

}  // namespace quenlix

#endif  // QUENLIX_SYNTAX_TOKENIZER_H_
