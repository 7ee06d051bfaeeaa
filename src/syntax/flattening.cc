// Two-pass flattening of the grammar file. Both expansions look at one group
// at a time, found by position, so a line with many brackets or parentheses
// costs no more than its own length per variant.
#include "syntax/flattening.h"

#include <fstream>
#include <unordered_map>

#include "common/line_writer.h"
#include "common/output.h"
#include "common/text.h"
#include "syntax/node_description.h"

namespace quenlix {

const char kFlatteningTempFile[] = "temp.txt";
const std::size_t kMaxRulesPerLine = 4096;

namespace {

// The first parenthesised group at or after `from`: the text between the
// first "(" and the first ")" after it. False when there is none.
bool FindOptionalGroup(const std::string& line, std::size_t from,
                       std::size_t* open, std::size_t* close) {
  *open = line.find('(', from);
  if (*open == std::string::npos) return false;
  *close = line.find(')', *open + 1);
  return *close != std::string::npos;
}

// Removing a group leaves the text before it unchanged, so the next group
// starts after this one's closing parenthesis.
int CountOptionalGroups(const std::string& line) {
  int count = 0;
  std::size_t open, close, from = 0;
  while (FindOptionalGroup(line, from, &open, &close)) {
    ++count;
    from = close + 1;
  }
  return count;
}

void ExpandOptionalGroupsInto(const std::string& line,
                              std::vector<std::string>& variants) {
  std::size_t open, close;
  if (!FindOptionalGroup(line, 0, &open, &close)) {
    variants.push_back(line);
    return;
  }
  const std::string group = line.substr(open + 1, close - open - 1);
  const std::size_t first = variants.size();
  ExpandOptionalGroupsInto(line.substr(0, open) + line.substr(close + 1),
                           variants);
  const std::size_t last = variants.size();
  // Each variant of the rest is followed by the same with the group.
  std::vector<std::string> with_group;
  with_group.reserve(2 * (last - first));
  for (std::size_t k = first; k < last; ++k) {
    std::string& v = variants[k];
    std::string longer = v.substr(0, open) + group + v.substr(open);
    with_group.push_back(std::move(v));
    with_group.push_back(std::move(longer));
  }
  variants.resize(first);
  for (std::string& v : with_group) variants.push_back(std::move(v));
}

// The labels of the nodes a bracketed element describes when there are two
// or more, else none. The same elements recur in every variant of a line,
// so each distinct text is parsed once: its first parse registers the names
// it holds, in the order the variants meet them, and a later one would
// register nothing. That also lets the memory be emptied at any time, which
// bounds it for lines of many brackets.
class AlternativeLabels {
 public:
  // The reference lasts until the next call.
  const std::vector<std::string>& Of(const std::string& bracketed) {
    auto found = labels_.find(bracketed);
    if (found != labels_.end()) return found->second;
    if (key_bytes_ > kMaxKeyBytes) {
      labels_.clear();
      key_bytes_ = 0;
    }
    std::vector<RefHandle<POSNode>> nodes;
    ParseNodeDescription(bracketed, &nodes);
    std::vector<std::string> labels;
    if (nodes.size() >= 2) {
      for (const RefHandle<POSNode>& node : nodes) {
        labels.push_back(node->GetLabel());
      }
    }
    key_bytes_ += bracketed.size();
    return labels_.emplace(bracketed, std::move(labels)).first->second;
  }

 private:
  static constexpr std::size_t kMaxKeyBytes = std::size_t{1} << 20;

  std::unordered_map<std::string, std::vector<std::string>> labels_;
  std::size_t key_bytes_ = 0;
};

// Appends the variants of `line` to `variants`, or stops and returns false
// as soon as they would be more than `limit`.
bool ExpandAlternativesInto(const std::string& line, std::size_t limit,
                            AlternativeLabels& alternatives,
                            std::vector<std::string>& variants) {
  for (std::size_t open = line.find('['); open != std::string::npos;
       open = line.find('[', open + 1)) {
    const std::size_t close = line.find(']', open + 1);
    if (close == std::string::npos) break;
    const std::vector<std::string>& found =
        alternatives.Of(line.substr(open, close - open + 1));
    if (found.empty()) continue;
    // A copy: the expansions below may empty the memory.
    const std::vector<std::string> labels = found;
    // The group's first occurrence is this one: no earlier "[" opens it.
    for (const std::string& label : labels) {
      if (!ExpandAlternativesInto(
              line.substr(0, open) + label + line.substr(close + 1), limit,
              alternatives, variants)) {
        return false;
      }
    }
    return true;
  }
  if (variants.size() >= limit) return false;
  variants.push_back(line);
  return true;
}

// The rules of a line's optional variants, each variant's alternatives in
// turn, into `rules`; false when they would be more than `limit`.
bool ExpandVariants(const std::vector<std::string>& optional_variants,
                    std::size_t limit, AlternativeLabels& alternatives,
                    std::vector<std::string>& rules) {
  if (optional_variants.empty()) return false;
  for (const std::string& variant : optional_variants) {
    if (!ExpandAlternativesInto(variant, limit, alternatives, rules)) {
      return false;
    }
  }
  return true;
}

std::vector<std::string> ExpandOptionalGroups(const std::string& line,
                                              std::size_t limit) {
  std::vector<std::string> variants;
  const int groups = CountOptionalGroups(line);
  if (groups < 31 && (std::size_t{1} << groups) <= limit) {
    ExpandOptionalGroupsInto(line, variants);
  }
  return variants;
}

}  // namespace

std::vector<std::string> ExpandOptionalGroups(const std::string& line) {
  return ExpandOptionalGroups(line, kMaxRulesPerLine);
}

std::vector<std::string> ExpandAlternatives(const std::string& line) {
  std::vector<std::string> variants;
  AlternativeLabels alternatives;
  if (!ExpandAlternativesInto(line, kMaxRulesPerLine, alternatives, variants)) {
    variants.clear();
  }
  return variants;
}

bool ExpandRuleLine(const std::string& line, std::vector<std::string>* rules) {
  AlternativeLabels alternatives;
  rules->clear();
  return ExpandVariants(ExpandOptionalGroups(line), kMaxRulesPerLine,
                        alternatives, *rules);
}

void FlattenSyntaxTransform(const std::string& syntax_file,
                            const std::string& flat_file,
                            std::size_t max_rules_per_line) {
  // The optional variants go to the temporary file as the first pass's
  // record. Their alternatives are expanded once, to check the limit, and
  // kept for the flat file; an empty variant gives no rule.
  std::vector<std::string> flat_rules;
  {
    std::ifstream in(syntax_file, std::ios::in | std::ios::binary);
    LineWriter out(kFlatteningTempFile);
    AlternativeLabels alternatives;
    std::string line;
    std::vector<std::string> rules;
    NumberedLineReader lines(in);
    while (lines.Next(line)) {
      if (line.find('#') != std::string::npos) line = BeforeFirst(line, "#");
      if (line.empty()) continue;
      const std::vector<std::string> variants =
          ExpandOptionalGroups(line, max_rules_per_line);
      rules.clear();
      if (!ExpandVariants(variants, max_rules_per_line, alternatives, rules)) {
        Output("Line %d of %s gives more than %d rules; it is skipped.\n",
               lines.Number(), syntax_file.c_str(),
               static_cast<int>(max_rules_per_line));
        continue;
      }
      for (const std::string& variant : variants) out.Write(variant);
      for (std::string& rule : rules) {
        if (!rule.empty()) flat_rules.push_back(std::move(rule));
      }
    }
    out.Close();
  }
  WriteLines(flat_file, flat_rules);
}

}  // namespace quenlix
