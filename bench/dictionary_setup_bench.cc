// The dictionary set-up as a user meets it: the first run's full build from
// a source of about 400,000 lines (report, save and flattening of a small
// grammar included), a later start (loading the saved dictionary and
// flattening), and tokenizing a 20-word sentence with the loaded dictionary.
//
// The source is made from the WordNet lemmas (wordnet_words.h) in the
// "word:unused:POS" form, followed by inflected forms with a datum
// ("WALKED:x:VERB(PAST)") until it has 400,000 lines. Everything runs in a
// scratch working directory; the build's report goes to /dev/null.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "common/output.h"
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

// Moves into a scratch directory holding the source and the grammar.
bool PrepareWorkingDirectory() {
  static bool prepared = false;
  if (prepared) return true;
  char templ[] = "/tmp/quenlix-bench-XXXXXX";
  if (mkdtemp(templ) == nullptr || chdir(templ) != 0) return false;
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

void BM_FullBuild(benchmark::State& state) {
  if (!PrepareWorkingDirectory()) {
    state.SkipWithError("no words: install wordnet-base");
    return;
  }
  std::uint32_t nodes = 0;
  for (auto _ : state) {
    Quietly([&] {
      RefHandle<Quenlix> engine(Quenlix::Build("streams.txt", "POSDictionary",
                                               "SyntaxTransform.txt"));
      nodes = engine->index->GetNodeCount();
    });
  }
  state.counters["source_lines"] = kSourceLines;
  state.counters["nodes"] = nodes;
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

BENCHMARK(BM_FullBuild)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_LaterStart)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Tokenize20Words)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quenlix

BENCHMARK_MAIN();
