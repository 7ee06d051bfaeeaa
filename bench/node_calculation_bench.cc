// The predicate calculation of one 12-word sentence: a flat tree whose word
// scripts each add one initializer and accept the predicate a sibling hands
// them. Every head's initializer passes through the eleven other words, so
// a tree costs 12 + 12 * 11 script runs.
//
// Each script run makes a fresh V8 context. The reference makes as many
// contexts from the global template, and nothing else, in rounds that
// alternate with the calculation's rounds, so both see the same machine; its
// time over the calculation's is the share of context creation. Medians of
// the rounds are printed. The scratch directory is removed at the end.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "common/output.h"
#include "common/ref_handle.h"
#include "predicates/predicate.h"
#include "script/javascript_host.h"
#include "script/script_library.h"
#include "script_session.h"
#include "syntax/pos_node.h"

namespace quenlix {
namespace {

using bench::Median;

const char* const kWords[] = {"the",  "old", "man", "gave", "a",   "red",
                              "book", "to",  "the", "tall", "boy", "today"};
const int kRounds = 15;
const int kTreesPerRound = 4;

const char kWordScriptText[] =
    "curNode.addInitializer('PP[HEAD:' + curNode.wordIndex + ']');\n"
    "if (curPredicate.initialized())\n"
    "  curPredicate.setRoleFillerPair('W' + curNode.wordIndex, '1');\n";

RefHandle<POSNode> Sentence() {
  RefHandle<POSNode> root(new POSNode(POSEntry("S"), "", 0, 0, 0, ""));
  std::int32_t index = 0;
  for (const char* word : kWords) {
    RefHandle<POSNode> token(
        new POSNode(POSEntry("WORD"), word, index, index, index + 1, ""));
    token->SetWordIndex(index++);
    root->AddChild(token.get());
  }
  root->UpdateFromChildren();
  root->PrepareTree(nullptr, false);
  return root;
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
      .count();
}

// Calculates kTreesPerRound trees; returns the time per tree in
// microseconds and adds the script runs and results to the counters.
double CalculationRound(std::size_t* runs, std::size_t* results) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kTreesPerRound; ++i) {
    RefHandle<POSNode> root = Sentence();
    const std::size_t kept = CPredicate::KeptAliveCount();
    *results += root->CalculatePredicates("").size();
    // Every script run keeps its curPredicate alive once.
    *runs += CPredicate::KeptAliveCount() - kept;
    CPredicate::ReleaseKeptAlive();
    ClearFileCache();
  }
  return Seconds(start) * 1e6 / kTreesPerRound;
}

// Makes `contexts` contexts per tree, as many as the calculation's runs.
double ContextRound(v8::Isolate* isolate, std::size_t contexts) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kTreesPerRound; ++i) {
    for (std::size_t c = 0; c < contexts; ++c) {
      v8::HandleScope scope(isolate);
      v8::Local<v8::Context> context =
          v8::Context::New(isolate, nullptr, GlobalTemplate());
      v8::Context::Scope enter(context);
    }
  }
  return Seconds(start) * 1e6 / kTreesPerRound;
}

}  // namespace
}  // namespace quenlix

int main(int, char** argv) {
  using namespace quenlix;
  bench::ScratchFolder folder;
  if (!folder.ok()) return 1;
  bench::ScriptSession session(argv[0]);
  v8::Isolate* isolate = session.isolate();
  SetOutputFile("");
  for (const char* word : kWords) {
    std::ofstream(std::string("Conceptual Analysis/") + word + ".js")
        << kWordScriptText;
  }

  std::size_t runs = 0, results = 0;
  CalculationRound(&runs, &results);  // warm-up; also counts the runs
  const std::size_t runs_per_tree = runs / kTreesPerRound;
  const std::size_t results_per_tree = results / kTreesPerRound;
  std::vector<double> ours, contexts;
  for (int round = 0; round < kRounds; ++round) {
    ours.push_back(CalculationRound(&runs, &results));
    contexts.push_back(ContextRound(isolate, runs_per_tree));
  }
  const double o = Median(ours), c = Median(contexts);
  std::printf(
      "%d rounds of %d trees, alternating; medians per tree\n"
      "calculation     %9.1f us   %zu script runs, %zu results per tree\n"
      "contexts alone  %9.1f us   (%zu contexts)   share %.0f%%\n",
      kRounds, kTreesPerRound, o, runs_per_tree, results_per_tree, c,
      runs_per_tree, 100.0 * c / o);
  return 0;
}
