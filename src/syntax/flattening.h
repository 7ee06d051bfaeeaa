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

// The most optional groups one line may hold. Each group doubles the rules
// the line gives, and all of them are held at once: twelve give 4096 rules,
// far more than a grammar line needs, while twenty-two took over 8 GB.
extern const int kMaxOptionalGroups;

// Rewrites `syntax_file` into `flat_file` through "temp.txt", each written
// line ending in CR LF. A missing syntax file gives an empty flat file. A
// line with more than kMaxOptionalGroups groups is skipped with a message
// that names it. Part-of-speech names met in bracketed groups are
// registered. A file that cannot be written throws FileWriteErrorException.
void FlattenSyntaxTransform(const std::string& syntax_file,
                            const std::string& flat_file);

// The variants of a line with parenthesised optional groups: "a(b)c(d)"
// gives "ac", "abc", "acd", "abcd". None when the line has more than
// kMaxOptionalGroups groups.
std::vector<std::string> ExpandOptionalGroups(const std::string& line);

// The variants of a line whose bracketed descriptions list alternatives:
// the first group with two or more alternatives is replaced by the label of
// each in turn, and each result is expanded again.
std::vector<std::string> ExpandAlternatives(const std::string& line);

}  // namespace quenlix

#endif  // QUENLIX_SYNTAX_FLATTENING_H_
