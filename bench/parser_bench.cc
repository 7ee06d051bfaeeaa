// Parsing a lattice with both parsers, on two inputs:
//  (a) a 20-word sentence with some words of several parts of speech, and a
//      grammar of 50 rules, the limit of complete parses at 200;
//  (b) a noun phrase followed by eight prepositional phrases with the
//      recursive rule NP -> NP PP (1430 readings), the limit at 200.
// Prints the time per parse, the nodes each parser added to the lattice and,
// for the Earley parser, the nodes it built (duplicates included).
//
// Reference: Debian's python3-nltk EarleyChartParser on the same grammar
// and words (the grammar's parts of speech as lexical rules), run by
// /usr/bin/python3 as a child process that stays alive. After the
// benchmarks, the Earley parser and the reference take turns, round after
// round, and three figures are printed per input: ours, nltk's chart alone
// (chart_parse) and nltk's parse() taking up to 200 trees (which builds
// every tree of the root edge first), with the two ratios. Without nltk
// the comparison is skipped with a note.
//
// Last, the bottom-up parser on right-recursive chains of 25 to 400 nouns,
// in turns (up to 100) with the way it made every pass before.
//
// The lattices are built directly, as the tokenizer lays them out, so no
// dictionary is needed. The run works in a scratch directory (the Earley
// parser writes "LineNumbers.txt").
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/calculation_context.h"
#include "common/ref_handle.h"
#include "run/engine.h"
#include "syntax/bottom_up_model.h"
#include "syntax/earley_parser.h"
#include "syntax/parser.h"
#include "syntax/pos_list.h"
#include "syntax/transform_rules.h"
#include "syntax/word_lattice.h"

namespace quenlix {
namespace {

struct Input {
  const char* name;
  const char* target;  // TARGETPOS
  const char* rules;   // rule-file text
  const char* words;   // "word/POS" or "word/POS1|POS2", blank-separated
};

const Input kInputs[] = {
    {"sentence20", "SENTENCE",
     "NOM1: [NOUN] -> NOM\n"
     "NOM2: [ADJ] [NOM] -> NOM\n"
     "NOM3: [NOUN] [NOM] -> NOM\n"
     "ADJP1: [ADJ] -> ADJP\n"
     "ADJP2: [ADV] [ADJ] -> ADJP\n"
     "ADJP3: [ADJP] [CONJ] [ADJP] -> ADJP\n"
     "NOM4: [ADJP] [NOM] -> NOM\n"
     "NP1: [DET] [NOM] -> NP\n"
     "NP2: [NOM] -> NP\n"
     "NP3: [PRON] -> NP\n"
     "NP4: [DET] [NUM] [NOM] -> NP\n"
     "NP5: [NUM] [NOM] -> NP\n"
     "PP1: [PREP] [NP] -> PP\n"
     "PP2: [TO] [NP] -> PP\n"
     "NOM5: [NOM] [PP] -> NOM\n"
     "NP6: [NP] [PP] -> NP\n"
     "NP7: [NP] [CONJ] [NP] -> NP\n"
     "NP8: [DET] [NOM] [PP] -> NP\n"
     "ADVP1: [ADV] -> ADVP\n"
     "ADVP2: [ADV] [ADV] -> ADVP\n"
     "VP1: [VERB] -> VP\n"
     "VP2: [VERB] [NP] -> VP\n"
     "VP3: [VERB] [NP] [NP] -> VP\n"
     "VP4: [VERB] [NP] [PP] -> VP\n"
     "VP5: [VERB] [PP] -> VP\n"
     "VP6: [VERB] [ADJP] -> VP\n"
     "VP7: [VERB] [NP] [ADVP] -> VP\n"
     "VP8: [AUX] [VP] -> VP\n"
     "VP9: [VERB] [TO] [VP] -> VP\n"
     "VP10: [ADV] [VP] -> VP\n"
     "VP11: [VP] [ADVP] -> VP\n"
     "VP12: [VP] [PP] -> VP\n"
     "VP13: [VP] [CONJ] [VP] -> VP\n"
     "REL1: [REL] [VP] -> RELC\n"
     "REL2: [REL] [NP] [VERB] -> RELC\n"
     "NP9: [NP] [RELC] -> NP\n"
     "SBAR1: [COMP] [SENTENCE] -> SBAR\n"
     "VP14: [VERB] [SBAR] -> VP\n"
     "PP3: [PREP] [SBAR] -> PP\n"
     "NP10: [NP] [POSS] [NOM] -> NP\n"
     "S1: [NP] [VP] -> SENTENCE\n"
     "S2: [VP] -> SENTENCE\n"
     "S3: [ADVP] [SENTENCE] -> SENTENCE\n"
     "S4: [PP] [SENTENCE] -> SENTENCE\n"
     "S5: [AUX] [NP] [VP] -> SENTENCE\n"
     "S6: [SENTENCE] [CONJ] [SENTENCE] -> SENTENCE\n"
     "S7: [NP] [AUX] [VP] -> SENTENCE\n"
     "Q1: [WH] [AUX] [NP] [VP] -> SENTENCE\n"
     "Q2: [WH] [VP] -> SENTENCE\n"
     "INT1: [INTJ] [SENTENCE] -> SENTENCE\n",
     "the/DET old/ADJ|NOUN man/NOUN|VERB who/REL|WH lives/VERB|NOUN in/PREP "
     "the/DET big/ADJ house/NOUN|VERB near/PREP|ADJ|VERB the/DET "
     "river/NOUN gave/VERB a/DET small/ADJ book/NOUN|VERB to/TO|PREP "
     "his/DET|PRON young/ADJ|NOUN daughter/NOUN"},
    {"np_8pp", "NP",
     "MAXRECURSIVITY: 9\n"
     "NP: [DET] [NOUN] -> NP\n"
     "PP: [PREP] [NP] -> PP\n"
     "NPP: [NP] [PP] -> NP\n",
     "the/DET man/NOUN with/PREP a/DET dog/NOUN in/PREP the/DET park/NOUN "
     "near/PREP the/DET lake/NOUN by/PREP the/DET house/NOUN on/PREP "
     "the/DET hill/NOUN behind/PREP a/DET tree/NOUN under/PREP the/DET "
     "sky/NOUN beside/PREP a/DET road/NOUN"},
};

RefHandle<RuleSet> Load(const Input& input) {
  const std::string file = std::string(input.name) + "_rules.txt";
  std::ofstream(file, std::ios::binary) << input.rules;
  RefHandle<RuleSet> rules(new RuleSet());
  LoadTransformRules(*rules, file);
  return rules;
}

// One engine with one test case per input, its current index set by the
// benchmark that runs.
RefHandle<Quenlix>& Engine() {
  static RefHandle<Quenlix>* engine = [] {
    auto* e = new RefHandle<Quenlix>(new Quenlix());
    std::vector<RefHandle<CalculationContext>> cases;
    for (const Input& input : kInputs) {
      RefHandle<CalculationContext> context(new CalculationContext());
      context->ApplySetting("MAXSYNTAXPERMUTATIONS", "200");
      context->ApplySetting("TARGETPOS", input.target);
      cases.push_back(context);
    }
    (*e)->SetTestCases(cases);
    return e;
  }();
  return *engine;
}

template <bool kEarley>
void BM_Parse(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const Input& input = kInputs[which];
  Engine()->currentTestCase = which;
  RefHandle<RuleSet> rules = Load(input);
  const std::vector<quenlix_test::LatticeWord> words =
      quenlix_test::ParseWords(input.words);
  std::int64_t added = 0, built = 0, sentences = 0;
  const RefHandle<POSNode> target(
      new POSNode(POSEntry(input.target), "", 0, 0, 0, ""));
  for (auto _ : state) {
    RefHandle<POSList> lattice = quenlix_test::Lattice(words);
    const std::int32_t tokens = lattice->count();
    const std::size_t live_before = RefHandle<POSNode>::RegisteredCount();
    RefHandle<Parser> parser(
        kEarley ? static_cast<Parser*>(new MultiDimEarleyParser(rules))
                : new BottomUpParser(rules));
    parser->Parse(lattice);
    // The Earley parser keeps every node it built until it is destroyed.
    built = static_cast<std::int64_t>(RefHandle<POSNode>::RegisteredCount() -
                                      live_before);
    added = lattice->count() - tokens;
    sentences = 0;
    for (const auto& node : lattice->TokensAt(lattice->minStart(), *target)) {
      if (node->GetEndPosition() == lattice->maxEnd()) ++sentences;
    }
  }
  state.counters["added"] = static_cast<double>(added);
  if (kEarley) state.counters["built"] = static_cast<double>(built);
  state.counters["whole"] = static_cast<double>(sentences);
  state.SetLabel(input.name);
}

BENCHMARK_TEMPLATE(BM_Parse, true)
    ->Name("Earley")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Parse, false)
    ->Name("BottomUp")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// The reference, kept alive as a child process: reads a rule file and a
// word file, builds the same grammar with the parts of speech as lexical
// rules, prints "<trees> <chart edges>", and then answers each request
// line with the milliseconds of one run: "chart" times chart_parse alone,
// "parse" times parse() taking up to the limit of trees.
const char kReference[] = R"PY(
import sys, time, itertools
import nltk
from nltk.parse.earleychart import EarleyChartParser

rules_file, words_file, target, limit = sys.argv[1:5]
limit = int(limit)
productions = []
for line in open(rules_file):
    if '->' not in line or line.startswith('MAXRECURSIVITY'):
        continue
    body = line.split(':', 1)[1]
    left, right = body.split('->')
    elements = [e.strip() for e in left.replace(']', '[').split('[') if e.strip()]
    productions.append('%s -> %s' % (right.strip(), ' '.join(elements)))
words = []
for item in open(words_file).read().split():
    spelling, pos = item.rsplit('/', 1)
    words.append(spelling)
    for p in pos.split('|'):
        productions.append("%s -> '%s'" % (p, spelling))
grammar = nltk.CFG.fromstring('\n'.join(sorted(set(productions), key=productions.index)))
grammar = nltk.CFG(nltk.Nonterminal(target), grammar.productions())
parser = EarleyChartParser(grammar)

trees = list(itertools.islice(parser.parse(words), limit))
print('%d %d' % (len(trees), parser.chart_parse(words).num_edges()), flush=True)
for request in sys.stdin:
    start = time.perf_counter()
    if request.strip() == 'chart':
        parser.chart_parse(words)
    else:
        list(itertools.islice(parser.parse(words), limit))
    print('%.6f' % ((time.perf_counter() - start) * 1e3), flush=True)
)PY";

// A running reference process for one input.
class Reference {
 public:
  bool Start(const Input& input, int* trees, int* edges) {
    const std::string script = "reference.py";
    std::ofstream(script) << kReference;
    const std::string rules = std::string(input.name) + "_rules.txt";
    const std::string words = std::string(input.name) + "_words.txt";
    std::ofstream(rules) << input.rules;
    std::ofstream(words) << input.words;
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) return false;
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      dup2(to_child[0], 0);
      dup2(from_child[1], 1);
      close(to_child[1]);
      close(from_child[0]);
      execl("/usr/bin/python3", "python3", script.c_str(), rules.c_str(),
            words.c_str(), input.target, "200", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    to_ = fdopen(to_child[1], "w");
    from_ = fdopen(from_child[0], "r");
    char line[256];
    return from_ != nullptr && to_ != nullptr &&
           std::fgets(line, sizeof line, from_) != nullptr &&
           std::sscanf(line, "%d %d", trees, edges) == 2;
  }

  // Milliseconds of one run of `what` ("chart" or "parse"); negative when
  // the child does not answer.
  double Time(const char* what) {
    std::fprintf(to_, "%s\n", what);
    std::fflush(to_);
    char line[256];
    double ms = -1;
    if (std::fgets(line, sizeof line, from_) == nullptr ||
        std::sscanf(line, "%lf", &ms) != 1)
      return -1;
    return ms;
  }

  ~Reference() {
    if (to_ != nullptr) std::fclose(to_);
    if (from_ != nullptr) std::fclose(from_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
  std::FILE* to_ = nullptr;
  std::FILE* from_ = nullptr;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Ours and both reference figures, taken in turn round after round, so that
// a change of machine load touches all three alike.
void CompareWithReference(int which) {
  const Input& input = kInputs[which];
  Reference reference;
  int trees = 0, edges = 0;
  if (!reference.Start(input, &trees, &edges)) {
    std::printf("  %-10s nltk not available (apt-get install python3-nltk)\n",
                input.name);
    return;
  }
  Engine()->currentTestCase = which;
  RefHandle<RuleSet> rules = Load(input);
  const std::vector<quenlix_test::LatticeWord> words =
      quenlix_test::ParseWords(input.words);
  const int kRounds = 25;
  const int kOursPerRound = 10;
  std::vector<double> ours, chart, parse;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kOursPerRound; ++i) {
      RefHandle<POSList> lattice = quenlix_test::Lattice(words);
      RefHandle<Parser> parser(new MultiDimEarleyParser(rules));
      parser->Parse(lattice);
    }
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    ours.push_back(spent.count() / kOursPerRound);
    chart.push_back(reference.Time("chart"));
    parse.push_back(reference.Time("parse"));
  }
  const double o = Median(ours), c = Median(chart), p = Median(parse);
  std::printf(
      "  %-10s Earley %7.3f ms | nltk chart_parse %8.3f ms (%d edges), "
      "x%.1f | nltk parse() %d trees %8.3f ms, x%.1f\n",
      input.name, o, c, edges, c / o, trees, p, p / o);
}

// A chain of `words` nouns under a right-recursive rule whose
// MAXRECURSIVITY is `recursivity`: the rule file and the lattice.
std::pair<std::string, std::vector<quenlix_test::LatticeWord>> RightChain(
    int words, int recursivity) {
  std::string text;
  for (int i = 0; i < words; ++i) text += "n/NOUN ";
  return {"MAXRECURSIVITY: " + std::to_string(recursivity) +
              "\nNP: [NOUN] -> NP\nNPR: [NOUN] [NP] -> NP\n",
          quenlix_test::ParseWords(text)};
}

template <typename P>
double ParseMilliseconds(const RefHandle<RuleSet>& rules,
                         const std::vector<quenlix_test::LatticeWord>& words,
                         std::int32_t* added) {
  RefHandle<POSList> lattice = quenlix_test::Lattice(words);
  const std::int32_t tokens = lattice->count();
  RefHandle<Parser> parser(new P(rules));
  const auto begin = std::chrono::steady_clock::now();
  parser->Parse(lattice);
  const auto end = std::chrono::steady_clock::now();
  *added = lattice->count() - tokens;
  return std::chrono::duration<double, std::milli>(end - begin).count();
}

// The bottom-up parser on right-recursive chains. Up to kComparedWords
// words it takes turns with the way it made every pass before (which costs
// about the fourth power of the length then); beyond, where that would
// take minutes, it runs alone. Both must add as many nodes.
constexpr int kComparedWords = 100;

void RightRecursion(int words, int recursivity, int rounds) {
  const auto chain = RightChain(words, recursivity);
  std::ofstream("right_rules.txt", std::ios::binary) << chain.first;
  RefHandle<RuleSet> rules(new RuleSet());
  LoadTransformRules(*rules, "right_rules.txt");
  const bool compared = words <= kComparedWords;
  std::vector<double> ours, before;
  std::int32_t ours_added = 0, before_added = 0;
  for (int round = 0; round < rounds; ++round) {
    ours.push_back(
        ParseMilliseconds<BottomUpParser>(rules, chain.second, &ours_added));
    if (compared) {
      before.push_back(ParseMilliseconds<quenlix_test::EveryPassBottomUpParser>(
          rules, chain.second, &before_added));
    }
  }
  std::sort(ours.begin(), ours.end());
  std::printf(
      "  %4d words, MAXRECURSIVITY %4d: %6d nodes, min %9.2f median "
      "%9.2f max %9.2f ms",
      words, recursivity, ours_added, ours.front(), ours[ours.size() / 2],
      ours.back());
  if (compared) {
    std::sort(before.begin(), before.end());
    std::printf(" | every pass: %6d nodes, min %9.2f median %9.2f max %9.2f ms",
                before_added, before.front(), before[before.size() / 2],
                before.back());
  }
  std::printf("\n");
}

}  // namespace
}  // namespace quenlix

int main(int argc, char** argv) {
  char scratch[] = "/tmp/quenlix-parser-bench-XXXXXX";
  if (mkdtemp(scratch) == nullptr || chdir(scratch) != 0) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();

  // Both sides on one processor, which the child inherits: each runs while
  // the other waits, so neither starts its turn on an idle processor.
  const int processor = sched_getcpu();
  if (processor >= 0) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    sched_setaffinity(0, sizeof one, &one);
  }

  std::printf(
      "\nEarley against nltk's EarleyChartParser, alternating in one run "
      "(medians of 25 rounds; x = nltk / Earley)\n");
  for (int i = 0; i < 2; ++i) quenlix::CompareWithReference(i);

  std::printf(
      "\nBottom-up parser on a right-recursive chain, MAXRECURSIVITY as high "
      "as the chain is long (3 rounds; up to %d words in turns with every "
      "pass made)\n",
      quenlix::kComparedWords);
  for (const int words : {25, 50, 100, 200, 400}) {
    quenlix::RightRecursion(words, words, 3);
  }
  std::system(("rm -rf '" + std::string(scratch) + "'").c_str());
  return 0;
}
