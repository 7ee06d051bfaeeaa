// Flattening of the syntax transform file: comments cut, optional groups and
// bracketed alternatives expanded, so that every line of the flat file is one
// plain rule.
#ifndef QUENLIX_SYNTAX_FLATTENING_H_
#define QUENLIX_SYNTAX_FLATTENING_H_

#include <cstddef>
#include <string>
#include <vector>

namespace quenlix {

// The intermediate file of the first pass; it is left in place.
extern const char kFlatteningTempFile[];

// The most rules one line of the syntax transform file may give. Each
// optional group doubles them and each group of alternatives multiplies
// them, and the variants of a line are held at once: 4096 are far more
// than a grammar line needs, while twenty-two optional groups took 8 GB.
extern const std::size_t kMaxRulesPerLine;

// Rewrites `syntax_file` into `flat_file`, leaving the optional variants of
// its lines in "temp.txt"; each written line ends in CR LF. A missing syntax
// file gives an empty flat file. A line that would give more than
// `max_rules_per_line` rules is skipped with a message that names it; the
// program always flattens with kMaxRulesPerLine, and a smaller limit keeps
// each run of a fuzz target cheap. Part-of-speech names met in bracketed
// groups are registered. A file that cannot be written throws
// FileWriteErrorException.
void FlattenSyntaxTransform(const std::string& syntax_file,
                            const std::string& flat_file,
                            std::size_t max_rules_per_line = kMaxRulesPerLine);

// The rules that one line of the syntax transform file gives, comments
// already cut: its optional variants, each with its alternatives expanded,
// in the order of the flat file (an empty variant gives an empty rule,
// which the flat file leaves out). False, with `*rules` unspecified, when
// they would be more than kMaxRulesPerLine: the flattening skips the line.
bool ExpandRuleLine(const std::string& line, std::vector<std::string>* rules);

// The variants of a line with parenthesised optional groups: "a(b)c(d)"
// gives "ac", "abc", "acd", "abcd". None when they would be more than
// kMaxRulesPerLine.
std::vector<std::string> ExpandOptionalGroups(const std::string& line);

// The variants of a line whose bracketed descriptions list alternatives:
// the first group with two or more alternatives is replaced by the label of
// each in turn, and each result is expanded again. None when they would be
// more than kMaxRulesPerLine.
std::vector<std::string> ExpandAlternatives(const std::string& line);

}  // namespace quenlix

#endif  // QUENLIX_SYNTAX_FLATTENING_H_
