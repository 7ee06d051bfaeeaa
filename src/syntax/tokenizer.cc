// Tokenize: every position of the sentence starts a walk through
// the dictionary tree and all walks advance together, one character at a
// time, so overlapping words are all found in one pass. A token's bridge
// position (where the following token starts) and its word index are known
// only once the next word has been found, so tokens wait in `pending` until
// then.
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
  std::vector<RefHandle<POSNode>> pending;
  int mark = -1;
  int word_counter = 0;
  std::string number_text;
  const int n = static_cast<int>(sentence.size());

  // Adds an accepted token; it waits for its bridge unless it was a
  // duplicate. Returns whether the token was accepted.
  auto offer = [&](const RefHandle<POSNode>& token) {
    if (!accept(token)) return false;
    if (list->Add(token)) pending.push_back(token);
    return true;
  };

  // Gives the waiting tokens that end before mark the next word index and
  // mark as their bridge. A token that reaches mark waits on: the word found
  // at mark lies inside it (YORK in NEW YORK), so what follows it is still
  // to come.
  auto bridge = [&]() {
    bool bridged = false;
    for (auto it = pending.end(); it != pending.begin();) {
      --it;
      POSNode& token = **it;
      if (token.GetBridgePosition() == 0 && token.GetEndPosition() < mark) {
        token.SetWordIndex(word_counter);
        token.SetBridgePosition(mark);
        it = pending.erase(it);
        bridged = true;
      }
    }
    if (bridged) ++word_counter;
  };

  for (int i = 0; i <= n; ++i) {
    const bool at_end = i == n;
    const char ch = at_end ? '\0' : sentence[i];
    const bool punctuation_position =
        !at_end && !punctuation_pos.empty() &&
        punctuation_chars.find(ch) != std::string::npos;
    if (punctuation_position) mark = i;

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
          if (offer(MakeToken(POSEntry::NameOfCode(entry.posIndex[slot]),
                              spelling, walk.start, i - 1, data))) {
            mark = walk.start;
          }
        }
      }
    }

    // Bridging waits for every word that ends here: the tokens before a word
    // a younger walk finds here go to that word, not past it to the
    // punctuation (A C., while a walk from A is on its way to A CAPPELLA).
    if (mark != -1 && (at_end || !IsSeparator(ch) || punctuation_position)) {
      bridge();
      if (punctuation_position) {
        if (offer(MakeToken(punctuation_pos, std::string(1, ch), i, i, ""))) {
          mark = i;
        }
      } else {
        mark = -1;
      }
    }

    if (!at_end) {
      for (Walk& walk : walks) {
        if (!index->Step(walk.cursor, ToUpper(ch))) index->Reset(walk.cursor);
      }
    }

    if (!number_pos.empty()) {
      if (!at_end && (IsDigit(ch) || ch == '.')) {
        if (!(number_text.empty() && i > 0 && !IsSeparator(sentence[i - 1]))) {
          // The words before a number bridge to its first character. Its
          // token is made only once it ends, after the bridging of a period
          // inside or after it (I HAVE 3.), which would take them past it.
          if (number_text.empty() &&
              accept(MakeToken(number_pos, std::string(1, ch), i, i, ""))) {
            mark = i;
            bridge();
            if (!punctuation_position) mark = -1;
          }
          number_text.push_back(ch);
        }
      } else if (!number_text.empty()) {
        const int start = i - static_cast<int>(number_text.size());
        // A period that ends a number and is a punctuation character ends
        // the sentence or the clause (I HAVE 3.): the number stops before
        // it and is followed by its token.
        const bool period_after =
            number_text.size() > 1 && number_text.back() == '.' &&
            !punctuation_pos.empty() &&
            punctuation_chars.find('.') != std::string::npos;
        if (period_after) number_text.pop_back();
        const int end = start + static_cast<int>(number_text.size()) - 1;
        RefHandle<POSNode> number =
            MakeToken(number_pos, number_text, start, end, "");
        if (offer(number)) {
          mark = start;
          // A number the list took waits last.
          if (period_after && !pending.empty() && pending.back() == number) {
            number->SetWordIndex(word_counter++);
            number->SetBridgePosition(end + 1);
            pending.pop_back();
          }
        }
        number_text.clear();
      }
    }

    walks.erase(std::remove_if(walks.begin(), walks.end(),
                               [](const Walk& walk) {
                                 return !walk.cursor.GetLastNode();
                               }),
                walks.end());
  }

  for (const RefHandle<POSNode>& token : pending) {
    token->SetWordIndex(word_counter);
  }
  return list;
}

}  // namespace quenlix
