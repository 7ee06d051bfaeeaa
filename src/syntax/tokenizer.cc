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
  // Where the next tokens start, ascending: the starts of the words found
  // since the last bridging, or the one position of a punctuation character
  // or of a number's first character, which a word found there replaces.
  std::vector<int> marks;
  bool word_marks = false;
  int word_counter = 0;
  std::string number_text;
  const int n = static_cast<int>(sentence.size());

  auto mark_position = [&](int position) {
    marks.assign(1, position);
    word_marks = false;
  };
  auto mark_word = [&](int start) {
    if (!word_marks) marks.clear();
    word_marks = true;
    auto at = std::lower_bound(marks.begin(), marks.end(), start);
    if (at == marks.end() || *at != start) marks.insert(at, start);
  };
  auto unmark = [&]() {
    marks.clear();
    word_marks = false;
  };

  // Adds an accepted token; it waits for its bridge unless it was a
  // duplicate. Returns whether the token was accepted.
  auto offer = [&](const RefHandle<POSNode>& token) {
    if (!accept(token)) return false;
    if (list->Add(token)) pending.push_back(token);
    return true;
  };

  // Gives each waiting token the first mark after its end as its bridge;
  // the tokens of one bridge get one word index, the nearer bridge the
  // lower. A token that reaches the last mark waits on: the words found
  // there lie inside it (YORK in NEW YORK), so what follows it is still to
  // come. And a word inside a longer one that ends with it follows nothing
  // before the longer one (IN HAWAI'I is not IN I).
  auto bridge = [&]() {
    std::vector<POSNode*> bridged;
    for (auto it = pending.begin(); it != pending.end();) {
      POSNode& token = **it;
      auto after =
          std::upper_bound(marks.begin(), marks.end(), token.GetEndPosition());
      if (token.GetBridgePosition() != 0 || after == marks.end()) {
        ++it;
        continue;
      }
      token.SetBridgePosition(*after);
      bridged.push_back(&token);
      it = pending.erase(it);
    }
    std::vector<int> targets;
    for (const POSNode* token : bridged) {
      targets.push_back(token->GetBridgePosition());
    }
    std::sort(targets.begin(), targets.end());
    targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
    for (POSNode* token : bridged) {
      const auto rank = std::lower_bound(targets.begin(), targets.end(),
                                         token->GetBridgePosition()) -
                        targets.begin();
      token->SetWordIndex(word_counter + static_cast<int>(rank));
    }
    word_counter += static_cast<int>(targets.size());
  };

  for (int i = 0; i <= n; ++i) {
    const bool at_end = i == n;
    const char ch = at_end ? '\0' : sentence[i];
    const bool punctuation_position =
        !at_end && !punctuation_pos.empty() &&
        punctuation_chars.find(ch) != std::string::npos;
    if (punctuation_position) mark_position(i);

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
            mark_word(walk.start);
          }
        }
      }
    }

    // Bridging waits for every word that ends here: the tokens before a word
    // a younger walk finds here go to that word, not past it to the
    // punctuation (A C., while a walk from A is on its way to A CAPPELLA).
    if (!marks.empty() &&
        (at_end || !IsSeparator(ch) || punctuation_position)) {
      bridge();
      if (punctuation_position) {
        if (offer(MakeToken(punctuation_pos, std::string(1, ch), i, i, ""))) {
          mark_position(i);
        }
      } else {
        unmark();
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
            mark_position(i);
            bridge();
            if (!punctuation_position) unmark();
          }
          number_text.push_back(ch);
        }
      } else if (!number_text.empty()) {
        const int start = i - static_cast<int>(number_text.size());
        // A period that ends a number and is a punctuation character ends
        // the sentence or the clause (I HAVE 3.): the number stops before
        // it. A number that stops before a punctuation token is followed by
        // it (I HAVE 3, A), since that token was made first.
        const bool period_after =
            number_text.size() > 1 && number_text.back() == '.' &&
            !punctuation_pos.empty() &&
            punctuation_chars.find('.') != std::string::npos;
        if (period_after) number_text.pop_back();
        const int end = start + static_cast<int>(number_text.size()) - 1;
        RefHandle<POSNode> number =
            MakeToken(number_pos, number_text, start, end, "");
        if (offer(number)) {
          // A number the list took waits last.
          const bool took = !pending.empty() && pending.back() == number;
          if (took && (period_after || punctuation_position)) {
            number->SetWordIndex(word_counter++);
            number->SetBridgePosition(end + 1);
            pending.pop_back();
          } else {
            mark_word(start);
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
