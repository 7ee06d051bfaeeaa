// English words for the benchmarks: the lemma lists of Debian's wordnet-base
// (index.noun, index.verb, index.adj, index.adv in QUENLIX_WORDNET_DIR or
// /usr/share/wordnet), upper-cased, with "_" read as a space.
#ifndef QUENLIX_BENCH_WORDNET_WORDS_H_
#define QUENLIX_BENCH_WORDNET_WORDS_H_

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/text.h"

namespace quenlix {

struct Lemma {
  std::string word;
  std::string pos;  // NOUN, VERB, ADJ or ADV
};

// Every lemma line of the four lists, in file order (alphabetical within a
// part of speech). Empty when wordnet-base is not installed.
inline std::vector<Lemma> ReadLemmas() {
  const char* dir = std::getenv("QUENLIX_WORDNET_DIR");
  const std::string folder = dir ? dir : "/usr/share/wordnet";
  std::vector<Lemma> lemmas;
  const std::pair<const char*, const char*> parts[] = {
      {"noun", "NOUN"}, {"verb", "VERB"}, {"adj", "ADJ"}, {"adv", "ADV"}};
  for (const auto& part : parts) {
    std::ifstream in(folder + "/index." + part.first);
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == ' ') continue;  // licence lines
      std::string word = line.substr(0, line.find(' '));
      std::replace(word.begin(), word.end(), '_', ' ');
      ToUpper(word);
      lemmas.push_back(Lemma{word, part.second});
    }
  }
  return lemmas;
}

}  // namespace quenlix

#endif  // QUENLIX_BENCH_WORDNET_WORDS_H_
