// The dictionary set-up as a user meets it: the first run's full build from
// a source of about 400,000 lines (report, save and flattening of a small
// grammar included), a later start (loading the saved dictionary and
// flattening), and tokenizing a 20-word sentence with the loaded dictionary.
//
// The full build is compared, round after round in this run, with two
// references that do the same reading and splitting of the source lines
// and fill the same entries, and then write every word with its entry text
// to a file in word order: one into a std::map, one into a ternary tree
// held in memory. The peak resident memory of one full build is measured in
// a child process.
//
// The source is made from the WordNet lemmas (wordnet_words.h) in the
// "word:unused:POS" form, followed by inflected forms with a datum
// ("WALKED:x:VERB(PAST)") until it has 400,000 lines. Everything runs in a
// scratch working directory, removed at the end; the build's report goes to
// /dev/null.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/output.h"
#include "common/pos_entry.h"
#include "common/text.h"
#include "dictionary/index_structure.h"
#include "run/dictionary_setup.h"
#include "wordnet_words.h"

namespace quenlix {
namespace {

const std::size_t kSourceLines = 400000;

const char kGrammar[] =
    "# a small grammar\n"
    "NP: [DET] ([ADJ]) [NOUN | NAME] -> NP\n"
    "PP: [PREP] [NP] -> PP\n"
    "MAXRECURSIVITY: 3\n"
    "NP: [NP] [PP] -> NP\n"
    "VP: [VERB] ([NP]) ([PP]) -> VP\n"
    "S: [NP] [VP] ([PUNCT]) -> SENTENCE\n";

const char kSentence[] =
    "The old man walked slowly to the small house near the river and gave "
    "his young daughter a red apple.";

// The scratch directory, once made.
std::string& ScratchFolder() {
  static auto* folder = new std::string();
  return *folder;
}

// Moves into a scratch directory holding the source and the grammar.
bool PrepareWorkingDirectory() {
  static bool prepared = false;
  if (prepared) return true;
  char templ[] = "/tmp/quenlix-bench-XXXXXX";
  if (mkdtemp(templ) == nullptr || chdir(templ) != 0) return false;
  ScratchFolder() = templ;
  std::vector<Lemma> lemmas = ReadLemmas();
  if (lemmas.empty()) return false;
  std::ofstream source("streams.txt", std::ios::binary);
  std::size_t lines = 0;
  for (const Lemma& lemma : lemmas) {
    source << lemma.word << ":x:" << lemma.pos << "\n";
    ++lines;
  }
  const std::pair<const char*, const char*> forms[] = {{"S", "(PLURAL)"},
                                                       {"ED", "(PAST)"},
                                                       {"ING", "(GERUND)"},
                                                       {"ER", "(AGENT)"},
                                                       {"LY", "(MANNER)"}};
  for (const auto& form : forms) {
    for (const Lemma& lemma : lemmas) {
      if (lines == kSourceLines) break;
      source << lemma.word << form.first << ":x:" << lemma.pos << form.second
             << "\n";
      ++lines;
    }
  }
  std::ofstream("SyntaxTransform.txt", std::ios::binary) << kGrammar;
  prepared = true;
  return true;
}

// Runs `work` with standard output sent to /dev/null.
template <class Work>
void Quietly(Work work) {
  std::fflush(stdout);
  int saved = dup(1);
  int null = open("/dev/null", O_WRONLY);
  dup2(null, 1);
  close(null);
  work();
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
}

// One full build, as the first run makes it; returns the node count.
std::uint32_t FullBuild() {
  std::uint32_t nodes = 0;
  Quietly([&] {
    RefHandle<Quenlix> engine(
        Quenlix::Build("streams.txt", "POSDictionary", "SyntaxTransform.txt"));
    nodes = engine->index->GetNodeCount();
  });
  return nodes;
}

// The reading of the source as the build does it: for each line of at
// least three fields, the upper-cased word, the part-of-speech code and the
// datum index (-1 for none), handed to `store`, which returns the word's
// entry.
template <class Store>
void ReadSource(Store store) {
  POSEntry::ClearRegistry();
  std::vector<std::string> pos_data;
  std::ifstream in("streams.txt", std::ios::in | std::ios::binary);
  std::string line;
  std::vector<std::string> captures;
  while (ReadLine(in, line)) {
    const std::vector<std::string> fields = SplitAt(line, ':');
    if (fields.size() < 3) continue;
    std::string word = fields[0];
    std::string pos = fields[2];
    std::int32_t data_index = -1;
    captures.clear();
    if (WildcardMatch(pos, "*(*)", &captures) == 2) {
      pos = captures[0];
      std::size_t i = 0;
      while (i < pos_data.size() && pos_data[i] != captures[1]) ++i;
      if (i == pos_data.size()) pos_data.push_back(captures[1]);
      data_index = static_cast<std::int32_t>(i);
    }
    if (pos.empty()) continue;
    const std::int32_t pos_index = POSEntry(pos).code();
    ToUpper(word);
    DictionaryEntry& entry = store(word);
    for (int i = 0; i < DictionaryEntry::kSlotCount; ++i) {
      if (entry.posIndex[i] == -1) {
        entry.posIndex[i] = pos_index;
        entry.dataIndex[i] = data_index;
        break;
      }
      if (entry.posIndex[i] == pos_index && entry.dataIndex[i] == data_index)
        break;
    }
  }
}

// The entry text of the index records: ten numbers in 3-character fields,
// padded on the left with '_'.
void AppendEntry(std::string& out, const DictionaryEntry& entry) {
  auto field = [&](std::int32_t value) {
    char digits[16];
    const int n = static_cast<int>(
        std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    out.append(static_cast<std::size_t>(3 - std::min(n, 3)), '_');
    out.append(digits, static_cast<std::size_t>(n));
  };
  for (int i = 0; i < DictionaryEntry::kSlotCount; ++i) {
    field(entry.posIndex[i]);
    field(entry.dataIndex[i]);
  }
  out += '\n';
}

std::size_t MapReference() {
  std::map<std::string, DictionaryEntry> words;
  ReadSource(
      [&](const std::string& word) -> DictionaryEntry& { return words[word]; });
  std::ofstream out("reference_map.txt", std::ios::binary);
  std::string text;
  for (const auto& word : words) {
    text = word.first + '\t';
    AppendEntry(text, word.second);
    out << text;
  }
  return words.size();
}

// A ternary search tree of one character per node, in one vector.
class MemoryTree {
 public:
  DictionaryEntry& Insert(const std::string& word) {
    if (nodes_.empty()) nodes_.push_back(Node{word[0]});
    std::int32_t at = 0;
    std::size_t k = 0;
    while (true) {
      const char c = word[k];
      std::int32_t Node::*next;
      if (c < nodes_[at].c) {
        next = &Node::lo;
      } else if (c > nodes_[at].c) {
        next = &Node::hi;
      } else if (k + 1 < word.size()) {
        next = &Node::eq;
        ++k;
      } else {
        if (nodes_[at].entry < 0) {
          nodes_[at].entry = static_cast<std::int32_t>(entries_.size());
          entries_.emplace_back();
        }
        return entries_[nodes_[at].entry];
      }
      if (nodes_[at].*next == 0) {
        nodes_[at].*next = static_cast<std::int32_t>(nodes_.size());
        nodes_.push_back(Node{word[k]});
      }
      at = nodes_[at].*next;
    }
  }

  // Calls `visit(word, entry)` for every word, in order.
  template <class Visit>
  void Walk(Visit visit) const {
    std::string prefix;
    if (!nodes_.empty()) Walk(0, prefix, visit);
  }

  std::size_t size() const { return entries_.size(); }

 private:
  struct Node {
    char c;
    std::int32_t lo = 0, eq = 0, hi = 0;
    std::int32_t entry = -1;
  };

  template <class Visit>
  void Walk(std::int32_t at, std::string& prefix, Visit& visit) const {
    const Node& node = nodes_[at];
    if (node.lo != 0) Walk(node.lo, prefix, visit);
    prefix.push_back(node.c);
    if (node.entry >= 0) visit(prefix, entries_[node.entry]);
    if (node.eq != 0) Walk(node.eq, prefix, visit);
    prefix.pop_back();
    if (node.hi != 0) Walk(node.hi, prefix, visit);
  }

  std::vector<Node> nodes_;
  std::vector<DictionaryEntry> entries_;
};

std::size_t TreeReference() {
  MemoryTree tree;
  ReadSource([&](const std::string& word) -> DictionaryEntry& {
    return tree.Insert(word);
  });
  std::ofstream out("reference_tree.txt", std::ios::binary);
  std::string text;
  tree.Walk([&](const std::string& word, const DictionaryEntry& entry) {
    text = word + '\t';
    AppendEntry(text, entry);
    out << text;
  });
  return tree.size();
}

template <class Work>
double Milliseconds(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  const std::chrono::duration<double, std::milli> spent =
      std::chrono::steady_clock::now() - start;
  return spent.count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Peak resident memory, in MB, of a child process that makes one full
// build (the pages it shares with this process included); negative when
// it fails.
double BuildPeakMegabytes() {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    FullBuild();
    _exit(0);
  }
  int status = 0;
  struct rusage usage;
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return -1;
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

void CompareFullBuild() {
  if (!PrepareWorkingDirectory()) {
    std::printf("Full build: no words (install wordnet-base)\n");
    return;
  }
  // First, while this process holds little that the child would share.
  malloc_trim(0);
  const double peak = BuildPeakMegabytes();
  const int kRounds = 5;
  std::vector<double> ours, map, tree;
  std::uint32_t nodes = 0;
  std::size_t words = 0;
  for (int round = 0; round < kRounds; ++round) {
    ours.push_back(Milliseconds([&] { nodes = FullBuild(); }));
    map.push_back(Milliseconds([&] { words = MapReference(); }));
    tree.push_back(Milliseconds([&] { TreeReference(); }));
  }
  const double o = Median(ours), m = Median(map), t = Median(tree);
  std::printf(
      "\nFull build of %zu lines (%zu words, %u nodes), medians of %d "
      "rounds taken in turn:\n"
      "  quenlix %8.1f ms | std::map %8.1f ms (x%.2f) | memory ternary tree "
      "%8.1f ms (x%.2f)\n"
      "  peak resident memory of one full build: %.1f MB\n",
      kSourceLines, words, nodes, kRounds, o, m, o / m, t, o / t, peak);
}

void BM_LaterStart(benchmark::State& state) {
  if (!PrepareWorkingDirectory()) {
    state.SkipWithError("no words: install wordnet-base");
    return;
  }
  if (std::FILE* f = std::fopen("POSDictionary", "rb")) {
    std::fclose(f);
  } else {
    Quietly([] {
      CreateEngine("streams.txt", "POSDictionary", "SyntaxTransform.txt", true);
    });
  }
  for (auto _ : state) {
    RefHandle<Quenlix> engine(CreateEngine("streams.txt", "POSDictionary",
                                           "SyntaxTransform.txt", false));
    benchmark::DoNotOptimize(engine->ready);
  }
}

void BM_Tokenize20Words(benchmark::State& state) {
  if (!PrepareWorkingDirectory()) {
    state.SkipWithError("no words: install wordnet-base");
    return;
  }
  Quietly([] {
    CreateEngine("streams.txt", "POSDictionary", "SyntaxTransform.txt", false);
  });
  RefHandle<Quenlix> engine(CreateEngine("streams.txt", "POSDictionary",
                                         "SyntaxTransform.txt", false));
  std::int32_t tokens = 0;
  for (auto _ : state) {
    RefHandle<POSList> list =
        engine->Tokenize(kSentence, "NUMBER", "PUNCT", ".,", false);
    tokens = list->count();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["tokens"] = tokens;
}

BENCHMARK(BM_LaterStart)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Tokenize20Words)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quenlix

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  quenlix::CompareFullBuild();
  const std::string& folder = quenlix::ScratchFolder();
  if (!folder.empty() && chdir("/") == 0)
    std::system(("rm -rf '" + folder + "'").c_str());
  return 0;
}
