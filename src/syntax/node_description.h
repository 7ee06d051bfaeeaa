// Node descriptions: the bracketed text form of nodes and node patterns.
//
//   [NOUN]                     one part of speech, no spelling
//   [NOUN | VERB]              alternatives, separated by " | "
//   [NOUN & "dog"]             with a spelling, after " & "
//   [NOUN | VERB & "a"|"b"]    alternatives of both; bars between quoted
//                              spellings may have blanks around them
//
// A spelling may hold the "*" of WildcardMatch; it cannot hold "|" or a
// double quote. Two quoted spellings need a bar between them: otherwise the
// text between the closing and the next opening quote is taken as a
// spelling too. Text after the closing bracket is not looked at. A node's
// label (POSNode::GetLabel) is a description of the node.
#ifndef QUENLIX_SYNTAX_NODE_DESCRIPTION_H_
#define QUENLIX_SYNTAX_NODE_DESCRIPTION_H_

#include <cstdint>
#include <string>
#include <vector>

#include "common/ref_handle.h"
#include "syntax/pos_node.h"

namespace quenlix {

// Makes one node per alternative of `description`: for every part of speech
// (outer loop) every spelling (inner loop), or one node per part of speech
// with an empty spelling when there are no spellings. Each node is a leaf
// with the given positions and data. Part-of-speech names are registered as
// POSEntry names if they are new.
//
// The nodes are appended to `output` when it is given. Returns the first
// node of the list used: `output`'s first node (which may be older than this
// call), or the first node made when there is no `output`; a null handle
// when that list is empty, as for "[]".
//
// A description that neither has the "[... & ...]" form nor begins with "["
// and holds a "]" throws a heap-allocated std::runtime_error with the
// message "Formatting error", thrown by pointer: handlers for standard
// exceptions by value or reference do not catch it, so callers catch
// std::exception* (and delete it) or use a catch-all.
RefHandle<POSNode> ParseNodeDescription(
    const std::string& description,
    std::vector<RefHandle<POSNode>>* output = nullptr,
    std::int32_t start_position = 0, std::int32_t end_position = 0,
    std::int32_t bridge_position = 0, const std::string& data = "");

// Appends to `output` one pattern node per bracketed element of `text`
// ("[DET] [ADJ] [NOUN]"), in order, with positions 0 and no data. Of an
// element with alternatives only the first (first part of speech, first
// spelling) is kept. Throws as ParseNodeDescription.
void ParseNodeSequence(const std::string& text,
                       std::vector<RefHandle<POSNode>>& output);

}  // namespace quenlix

#endif  // QUENLIX_SYNTAX_NODE_DESCRIPTION_H_
