// Parsing node descriptions into nodes. The descriptions are split with
// WildcardMatch alone; its shortest-head rule is what makes "[* & *]" split
// at the first " & ", "* | *" at the first " | ", and "[*]" with scanning
// find each bracketed element in turn.
#include "syntax/node_description.h"

#include <stdexcept>

#include "common/pos_entry.h"
#include "common/text.h"

namespace quenlix {

RefHandle<POSNode> ParseNodeDescription(const std::string& description,
                                        std::vector<RefHandle<POSNode>>* output,
                                        std::int32_t start_position,
                                        std::int32_t end_position,
                                        std::int32_t bridge_position,
                                        const std::string& data) {
  std::string pos_list;
  std::vector<std::string> spellings;
  std::vector<std::string> parts;
  if (WildcardMatch(description, "[* & *]", &parts) == 2) {
    pos_list = parts[0];
    WildcardMatch(parts[1], "\"*\"", &spellings, true, "|");
  } else {
    parts.clear();
    if (WildcardMatch(description, "[*]", &parts) != 1) {
      throw new std::runtime_error("Formatting error");
    }
    pos_list = parts[0];
  }

  // What "* | *" splits off, one name at a time, without copying the rest.
  std::vector<POSEntry> entries;
  for (std::size_t from = 0; from < pos_list.size();) {
    const std::size_t bar = pos_list.find(" | ", from);
    if (bar == std::string::npos) {
      entries.emplace_back(pos_list.substr(from));
      break;
    }
    entries.emplace_back(pos_list.substr(from, bar - from));
    from = bar + 3;
  }

  std::vector<RefHandle<POSNode>> local;
  std::vector<RefHandle<POSNode>>& list = output != nullptr ? *output : local;
  for (const POSEntry& entry : entries) {
    if (spellings.empty()) {
      list.emplace_back(new POSNode(entry, "", start_position, end_position,
                                    bridge_position, data));
      continue;
    }
    for (const std::string& spelling : spellings) {
      list.emplace_back(new POSNode(entry, spelling, start_position,
                                    end_position, bridge_position, data));
    }
  }
  return list.empty() ? RefHandle<POSNode>() : list.front();
}

void ParseNodeSequence(const std::string& text,
                       std::vector<RefHandle<POSNode>>& output) {
  std::vector<std::string> elements;
  WildcardMatch(text, "[*]", &elements, true);
  for (const std::string& element : elements) {
    RefHandle<POSNode> first = ParseNodeDescription("[" + element + "]");
    if (first) output.push_back(first);
  }
}

}  // namespace quenlix
