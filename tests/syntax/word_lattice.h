// Token lattices from word lists, for parser tests and benchmarks: no
// dictionary needed. Each word is "spelling/POS" or "spelling/POS1|POS2"
// (one token per part of speech, sharing positions). Words are laid out as
// the tokenizer lays out a sentence: one blank apart, "." written straight
// after the word before it; every token's bridge is the next word's start,
// the last word's 0.
#ifndef QUENLIX_TESTS_SYNTAX_WORD_LATTICE_H_
#define QUENLIX_TESTS_SYNTAX_WORD_LATTICE_H_

#include <sstream>
#include <string>
#include <vector>

#include "common/pos_entry.h"
#include "common/ref_handle.h"
#include "syntax/pos_list.h"
#include "syntax/pos_node.h"

namespace quenlix_test {

struct LatticeWord {
  std::string spelling;
  std::vector<std::string> pos;
  int start, end;
};

inline std::vector<LatticeWord> ParseWords(const std::string& words) {
  std::vector<LatticeWord> list;
  std::istringstream in(words);
  std::string item;
  int position = 0;
  while (in >> item) {
    LatticeWord w;
    std::size_t slash = item.rfind('/');
    w.spelling = item.substr(0, slash);
    std::string pos = item.substr(slash + 1);
    for (std::size_t bar; (bar = pos.find('|')) != std::string::npos;) {
      w.pos.push_back(pos.substr(0, bar));
      pos = pos.substr(bar + 1);
    }
    w.pos.push_back(pos);
    if (!list.empty() && w.spelling != ".") ++position;  // the blank
    w.start = position;
    w.end = position + static_cast<int>(w.spelling.size()) - 1;
    position = w.end + 1;
    list.push_back(w);
  }
  return list;
}

inline quenlix::RefHandle<quenlix::POSList> Lattice(
    const std::vector<LatticeWord>& list) {
  using quenlix::POSNode;
  quenlix::RefHandle<quenlix::POSList> lattice(new quenlix::POSList(true));
  for (std::size_t i = 0; i < list.size(); ++i) {
    const int bridge = i + 1 < list.size() ? list[i + 1].start : 0;
    for (const std::string& pos : list[i].pos) {
      quenlix::RefHandle<POSNode> token(
          new POSNode(quenlix::POSEntry(pos), list[i].spelling, list[i].start,
                      list[i].end, bridge, ""));
      token->SetWordIndex(static_cast<int>(i));
      lattice->Add(token);
    }
  }
  return lattice;
}

inline quenlix::RefHandle<quenlix::POSList> Lattice(const std::string& words) {
  return Lattice(ParseWords(words));
}

}  // namespace quenlix_test

#endif  // QUENLIX_TESTS_SYNTAX_WORD_LATTICE_H_
