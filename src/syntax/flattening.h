// Flattening of the syntax transform file: comments cut, optional groups and
// bracketed alternatives expanded, so that every line of the flat file is one
// plain rule.
#ifndef QUENLIX_SYNTAX_FLATTENING_H_
#define QUENLIX_SYNTAX_FLATTENING_H_

#include <string>
#include <vector>

namespace quenlix {

// The intermediate file of the first pass; it is left in place.
extern const char kFlatteningTempFile[];

// Rewrites `syntax_file` into `flat_file` through "temp.txt", each written
// line ending in CR LF. A missing syntax file gives an empty flat file.
// Part-of-speech names met in bracketed groups are registered.
void FlattenSyntaxTransform(const std::string& syntax_file,
                            const std::string& flat_file);

// The variants of a line with parenthesised optional groups: "a(b)c(d)"
// gives "ac", "abc", "acd", "abcd".
std::vector<std::string> ExpandOptionalGroups(const std::string& line);

// The variants of a line whose bracketed descriptions list alternatives:
// the first group with two or more alternatives is replaced by the label of
// each in turn, and each result is expanded again.
std::vector<std::string> ExpandAlternatives(const std::string& line);

}  // namespace quenlix

#endif  // QUENLIX_SYNTAX_FLATTENING_H_
