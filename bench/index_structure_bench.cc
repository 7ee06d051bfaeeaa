// Building a dictionary index: inserting words into a temporary index and
// saving it, for 100,000 and 400,000 distinct words, in alphabetical and in
// shuffled order. Prints words per second, node counts and the peak resident
// memory of the process while it inserts and saves (the word list included,
// the building of the list left out).
//
// The words are the WordNet lemmas (wordnet_words.h) plus forms made with
// common English suffixes until there are enough distinct words.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/index_structure.h"
#include "wordnet_words.h"

namespace quenlix {
namespace {

// Words packed into one buffer, so that the word list itself stays small
// next to the index being measured.
struct WordList {
  std::string text;
  std::vector<std::uint32_t> starts;  // word i is text[starts[i], starts[i+1])

  std::size_t size() const { return starts.empty() ? 0 : starts.size() - 1; }
  std::string_view operator[](std::size_t i) const {
    return std::string_view(text).substr(starts[i], starts[i + 1] - starts[i]);
  }
};

// All distinct words: the lemmas and their suffixed forms, sorted.
std::vector<std::string> Pool() {
  std::vector<std::string> words;
  for (const Lemma& lemma : ReadLemmas()) words.push_back(lemma.word);
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  const std::size_t lemmas = words.size();
  for (const char* suffix : {"S", "ED", "ING", "ER", "LY", "NESS", "ERS"}) {
    if (lemmas == 0 || words.size() >= 450000) break;
    for (std::size_t i = 0; i < lemmas; ++i) words.push_back(words[i] + suffix);
  }
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  return words;
}

// `count` words spread evenly over the pool, alphabetical or shuffled. The
// pool is freed again, and the peak memory mark is reset afterwards so that
// it shows the insertion and the save only.
WordList Sample(std::size_t count, bool shuffled) {
  WordList list;
  {
    const std::vector<std::string> pool = Pool();
    std::vector<std::size_t> picks;
    for (std::size_t i = 0; i < count && count <= pool.size(); ++i) {
      picks.push_back(i * pool.size() / count);
    }
    if (shuffled) std::shuffle(picks.begin(), picks.end(), std::mt19937(7));
    for (std::size_t pick : picks) {
      list.starts.push_back(static_cast<std::uint32_t>(list.text.size()));
      list.text += pool[pick];
    }
    list.starts.push_back(static_cast<std::uint32_t>(list.text.size()));
  }
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";  // resets VmHWM
  return list;
}

// Peak resident set of the process in MB (VmHWM).
double PeakResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024;
  }
  return 0;
}

void BM_InsertAndSave(benchmark::State& state) {
  const std::size_t count = static_cast<std::size_t>(state.range(0));
  const WordList words = Sample(count, state.range(1) != 0);
  if (words.size() != count) {
    state.SkipWithError("not enough words: install wordnet-base");
    return;
  }
  const std::string saved =
      (std::filesystem::temp_directory_path() / "quenlix_bench_dictionary")
          .string();
  std::uint32_t nodes = 0;
  std::string word;
  for (auto _ : state) {
    IndexStructure index;
    for (std::size_t i = 0; i < words.size(); ++i) {
      word.assign(words[i]);
      DictionaryEntry& entry = index.Insert(word);
      entry.posIndex[0] = static_cast<std::int32_t>(i % 40);
      entry.dataIndex[0] = -1;
    }
    index.SaveAs(saved);
    nodes = index.GetNodeCount();
  }
  std::remove(saved.c_str());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(count));
  state.counters["nodes"] = nodes;
  state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}

BENCHMARK(BM_InsertAndSave)
    ->ArgNames({"words", "shuffled"})
    ->Args({100000, 0})
    ->Args({400000, 0})
    ->Args({100000, 1})
    ->Args({400000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

}  // namespace
}  // namespace quenlix

BENCHMARK_MAIN();
