// Two-pass flattening of the grammar file.
#include "syntax/flattening.h"

#include <fstream>

#include "common/text.h"
#include "syntax/node_description.h"

namespace quenlix {

const char kFlatteningTempFile[] = "temp.txt";

namespace {

// Copies `from` into `to` line by line: each line is cut before its first
// "#" and, when something is left, written as the variants `expand` gives.
void Pass(const std::string& from, const std::string& to,
          std::vector<std::string> (*expand)(const std::string&)) {
  std::ifstream in(from, std::ios::in | std::ios::binary);
  std::ofstream out(to, std::ios::out | std::ios::binary | std::ios::trunc);
  std::string line;
  while (ReadLine(in, line)) {
    if (line.find('#') != std::string::npos) line = BeforeFirst(line, "#");
    if (line.empty()) continue;
    for (const std::string& variant : expand(line)) out << variant << "\r\n";
  }
}

}  // namespace

std::vector<std::string> ExpandOptionalGroups(const std::string& line) {
  std::vector<std::string> groups;
  if (WildcardMatch(line, "(*)", &groups, true) == 0) return {line};
  const std::string group = groups[0];
  const std::string occurrence = "(" + group + ")";
  const std::size_t p = line.find(occurrence);
  std::string rest = line;
  ReplaceText(rest, occurrence, "", 1, true);
  std::vector<std::string> variants;
  for (const std::string& v : ExpandOptionalGroups(rest)) {
    variants.push_back(v);
    const std::size_t cut = std::min(p, v.size());
    variants.push_back(line.substr(0, cut) + group + v.substr(cut));
  }
  return variants;
}

std::vector<std::string> ExpandAlternatives(const std::string& line) {
  std::vector<std::string> groups;
  WildcardMatch(line, "[*]", &groups, true);
  for (const std::string& group : groups) {
    const std::string bracketed = "[" + group + "]";
    std::vector<RefHandle<POSNode>> nodes;
    ParseNodeDescription(bracketed, &nodes);
    if (nodes.size() < 2) continue;
    std::vector<std::string> variants;
    for (const RefHandle<POSNode>& node : nodes) {
      std::string replaced = line;
      ReplaceText(replaced, bracketed, node->GetLabel(), 1, true);
      for (std::string& v : ExpandAlternatives(replaced)) {
        variants.push_back(std::move(v));
      }
    }
    return variants;
  }
  return {line};
}

void FlattenSyntaxTransform(const std::string& syntax_file,
                            const std::string& flat_file) {
  Pass(syntax_file, kFlatteningTempFile, ExpandOptionalGroups);
  Pass(kFlatteningTempFile, flat_file, ExpandAlternatives);
}

}  // namespace quenlix
