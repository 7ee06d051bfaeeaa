// Tokenize: every position of the sentence starts a walk through
// the dictionary tree and all walks advance together, one character at a
// time, so overlapping words are all found in one pass. A token's bridge
// position (where the following token starts) and its word index are known
// only once every token after it has been found, so they are given at the
// end.
#include "syntax/tokenizer.h"

#include <algorithm>

#include "common/exceptions.h"
#include "common/text.h"
#include "syntax/node_description.h"

namespace quenlix {
namespace {

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSeparator(char c) { return !IsLetter(c) && !IsDigit(c); }

struct Walk {
  IndexCursor cursor;
  int start;
};

// The token of the description "[pos & \"spelling\"]". Names and spellings
// without the description's separators give one node with exactly that part
// of speech and spelling, which is made directly; any other text goes
// through the description parser.
RefHandle<POSNode> MakeToken(const std::string& pos,
                             const std::string& spelling, int start, int end,
                             const std::string& data) {
  if (pos.find(" & ") == std::string::npos &&
      pos.find(" | ") == std::string::npos &&
      spelling.find_first_of("\"|]") == std::string::npos) {
    return RefHandle<POSNode>(
        new POSNode(POSEntry(pos), spelling, start, end, 0, data));
  }
  return ParseNodeDescription("[" + pos + " & \"" + spelling + "\"]", nullptr,
                              start, end, 0, data);
}

}  // namespace

RefHandle<POSList> Tokenize(IndexStructure* index,
                            const std::vector<std::string>& pos_data,
                            const std::string& sentence,
                            const std::string& number_pos,
                            const std::string& punctuation_pos,
                            const std::string& punctuation_chars,
                            const TokenFilter& accept) {
  // An engine without a dictionary has a tree without nodes.
  if (index == nullptr) throw BadNodeIdErrorException();
  RefHandle<POSList> list(new POSList(true));
  std::vector<Walk> walks;
  // The tokens the list took, and the starts of all accepted tokens (a
  // duplicate's too), which give the bridges at the end.
  std::vector<RefHandle<POSNode>> made;
  std::vector<int> starts;
  std::string number_text;
  const int n = static_cast<int>(sentence.size());

  // Adds an accepted token. Returns whether the token was accepted.
  auto offer = [&](const RefHandle<POSNode>& token) {
    if (!accept(token)) return false;
    if (list->Add(token)) made.push_back(token);
    starts.push_back(token->GetStartPosition());
    return true;
  };

  for (int i = 0; i <= n; ++i) {
    const bool at_end = i == n;
    const char ch = at_end ? '\0' : sentence[i];

    walks.push_back(Walk{IndexCursor(index->GetRoot()), i});

    for (Walk& walk : walks) {
      const IndexCursor& cursor = walk.cursor;
      const RefHandle<IndexNode>& last = cursor.GetLastNode();
      if (cursor.GetPosition() == 0 && last && last->GetEntry() != nullptr &&
          (at_end || IsSeparator(ch)) &&
          (walk.start == 0 || IsSeparator(sentence[walk.start - 1]))) {
        const DictionaryEntry entry = *last->GetEntry();
        // The characters the walk consumed spell the path to its last node,
        // so they are that node's spelling without climbing the tree.
        std::string spelling = sentence.substr(walk.start, i - walk.start);
        ToUpper(spelling);
        for (int slot = 0; slot < DictionaryEntry::kSlotCount; ++slot) {
          if (entry.posIndex[slot] == -1) continue;
          const std::int32_t data_index = entry.dataIndex[slot];
          const std::string data =
              data_index >= 0 &&
                      static_cast<std::size_t>(data_index) < pos_data.size()
                  ? pos_data[data_index]
                  : std::string();
          offer(MakeToken(POSEntry::NameOfCode(entry.posIndex[slot]), spelling,
                          walk.start, i - 1, data));
        }
      }
      if (!at_end && !index->Step(walk.cursor, ToUpper(ch))) {
        index->Reset(walk.cursor);
      }
    }

    if (!at_end && !punctuation_pos.empty() &&
        punctuation_chars.find(ch) != std::string::npos) {
      offer(MakeToken(punctuation_pos, std::string(1, ch), i, i, ""));
    }

    if (!number_pos.empty()) {
      if (!at_end && (IsDigit(ch) || ch == '.')) {
        if (!(number_text.empty() && i > 0 && !IsSeparator(sentence[i - 1]))) {
          number_text.push_back(ch);
        }
      } else if (!number_text.empty()) {
        const int start = i - static_cast<int>(number_text.size());
        // A period that ends a number and is a punctuation character ends
        // the sentence or the clause (I HAVE 3.): the number stops before
        // it.
        if (number_text.size() > 1 && number_text.back() == '.' &&
            !punctuation_pos.empty() &&
            punctuation_chars.find('.') != std::string::npos) {
          number_text.pop_back();
        }
        const int end = start + static_cast<int>(number_text.size()) - 1;
        offer(MakeToken(number_pos, number_text, start, end, ""));
        number_text.clear();
      }
    }

    walks.erase(std::remove_if(walks.begin(), walks.end(),
                               [](const Walk& walk) {
                                 return !walk.cursor.GetLastNode();
                               }),
                walks.end());
  }

  // A token is followed by the tokens that start first after its end: words
  // the text holds but the dictionary lacks are passed over (THE XYZZY CAT),
  // a word inside a longer one follows nothing before the longer one (IN
  // HAWAI'I is not IN I), and the longer one is followed by what follows
  // the word inside it (NEW YORK and YORK). The last tokens keep bridge 0.
  // Tokens of one bridge are one word; word indices follow the bridges.
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  std::vector<int> bridges;
  for (const RefHandle<POSNode>& token : made) {
    auto after =
        std::upper_bound(starts.begin(), starts.end(), token->GetEndPosition());
    token->SetBridgePosition(after == starts.end() ? 0 : *after);
    bridges.push_back(after == starts.end() ? n + 1 : *after);
  }
  std::vector<int> words = bridges;
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  for (std::size_t k = 0; k < made.size(); ++k) {
    made[k]->SetWordIndex(static_cast<int>(
        std::lower_bound(words.begin(), words.end(), bridges[k]) -
        words.begin()));
  }
  return list;
}

}  // namespace quenlix
