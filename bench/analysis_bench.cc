// The whole analysis of sentences: examples/basic's working directory with
// its own sentences and with 1,000 generated sentences of the same shapes
// ("X went home.", "X gave Y a book.", "X told Y that Z saw a bat.").
//
// In process, each sentence is tokenized, parsed and analysed as the
// evaluation does it, with each stage timed on its own; every script run of
// the analysis is counted.
// The bare reference is a fresh V8 context from the global template running
// one precompiled statement, in rounds that alternate with the analysis
// rounds. Then the real binary runs the generated directory as a whole
// process. The scratch directory is removed at the end.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/script_runner.h"
#include "bench_support.h"
#include "common/calculation_context.h"
#include "common/output.h"
#include "predicates/predicate.h"
#include "predicates/predicate_script.h"
#include "run/dictionary_setup.h"
#include "run/engine.h"
#include "run/test_case_file.h"
#include "script/javascript_host.h"
#include "script/script_library.h"
#include "syntax/parser.h"
#include "syntax/transform_rules.h"

namespace quenlix {
namespace {

using bench::Median;

using Clock = std::chrono::steady_clock;

const int kGenerated = 1000;
const int kRounds = 3;
// Bare runs per round: enough for a stable figure, fewer than the analysis.
const std::size_t kBareRuns = 2000;

double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The test-case file of `sentences`, with the example's analysis settings
// and nothing printed but the headers.
std::string TestCaseFile(const std::vector<std::string>& sentences) {
  std::string text =
      "PUNCTUATIONPOS = PUNCT\nDETECTPUNCTUATION = .,?!\nNUMBERPOS = NUMBER\n"
      "POSTPROCESSING = Complete\nDISAMBIGUATION = First\n";
  for (std::size_t i = 0; i < sentences.size(); ++i) {
    text += "{\nID = " + std::to_string(i + 1) + "\nCONTENT = " + sentences[i] +
            "\n}\n";
  }
  return text;
}

std::vector<std::string> Generated() {
  const char* const names[] = {"John", "Mary"};
  const char* const things[] = {"a book", "the book", "a bat", "the bat"};
  std::vector<std::string> out;
  for (int i = 0; static_cast<int>(out.size()) < kGenerated; ++i) {
    const std::string x = names[i % 2], y = names[(i / 2) % 2],
                      z = names[(i / 4) % 2], t = things[(i / 3) % 4];
    switch (i % 3) {
      case 0:
        out.push_back(x + " went home.");
        break;
      case 1:
        out.push_back(x + " gave " + y + " " + t + ".");
        break;
      default:
        out.push_back(x + " told " + y + " that " + z + " saw " + t + ".");
    }
  }
  return out;
}

struct StageTimes {
  double tokenize = 0, parse = 0, analyse = 0;
  std::size_t script_runs = 0;
  double total() const { return tokenize + parse + analyse; }
};

// Evaluates every test case of the engine as the evaluation loop does,
// timing the stages separately.
StageTimes AnalyseAll(Quenlix& engine, StackBasedContext* run_context,
                      const RefHandle<RuleSet>& rules) {
  StageTimes times;
  for (engine.currentTestCase = 0;
       engine.currentTestCase <
       static_cast<std::int32_t>(engine.testCases.size());
       ++engine.currentTestCase) {
    RefHandle<CalculationContext> c = CurrentContext();
    Clock::time_point t = Clock::now();
    RefHandle<POSList> tokens = engine.Tokenize(
        c->GetContent(), c->GetNumberPOS(), c->GetPunctuationPOS(),
        c->GetDetectPunctuation(), c->GetDefinitionNeeded());
    times.tokenize += Seconds(t);
    t = Clock::now();
    {
      BottomUpParser parser(rules);
      parser.Parse(tokens);
    }
    times.parse += Seconds(t);
    const std::uint64_t runs = ScriptRunCount();
    t = Clock::now();
    engine.PerformConceptualAnalysis(run_context, tokens);
    times.analyse += Seconds(t);
    times.script_runs += ScriptRunCount() - runs;
  }
  CPredicate::ReleaseKeptAlive();
  return times;
}

// `runs` fresh contexts, each running one precompiled statement.
double BareRuns(v8::Isolate* isolate, v8::Local<v8::UnboundScript> script,
                std::size_t runs) {
  const Clock::time_point start = Clock::now();
  for (std::size_t i = 0; i < runs; ++i) {
    v8::HandleScope scope(isolate);
    v8::Local<v8::Context> context =
        v8::Context::New(isolate, nullptr, GlobalTemplate());
    v8::Context::Scope enter(context);
    script->BindToCurrentContext()->Run(context).ToLocalChecked();
  }
  return Seconds(start);
}

void Report(const char* name, std::size_t sentences, const StageTimes& t,
            double bare_per_run) {
  const double total = t.total();
  std::printf(
      "%-10s %5zu sentences  %8.0f sentences/s  tokenize %4.1f%%  parse "
      "%4.1f%%  analyse %5.1f%%\n"
      "           %5zu script runs, %6.1f us per run (analysis time / runs); "
      "bare fresh-context run %6.1f us\n",
      name, sentences, sentences / total, 100 * t.tokenize / total,
      100 * t.parse / total, 100 * t.analyse / total, t.script_runs,
      t.script_runs ? 1e6 * t.analyse / t.script_runs : 0.0,
      1e6 * bare_per_run);
}

// Runs the real binary in the current directory; its wall time in seconds.
double WholeProcess(const char* binary) {
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (!std::freopen("/dev/null", "r", stdin) ||
        !std::freopen("/dev/null", "w", stdout)) {
      _exit(127);
    }
    execl(binary, binary, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return Seconds(start);
}

}  // namespace
}  // namespace quenlix

int main(int, char** argv) {
  using namespace quenlix;
  char dir[] = "/tmp/quenlix-bench-XXXXXX";
  if (mkdtemp(dir) == nullptr) return 1;
  const std::string copy = std::string("cp -r '") + QUENLIX_SOURCE_DIR +
                           "/examples/basic/.' '" + dir + "' && cd '" + dir +
                           "' && rm -f POSDictionary* QuenlixOutput.txt";
  if (std::system(copy.c_str()) != 0 || chdir(dir) != 0) return 1;
  std::vector<std::string> example_sentences;
  for (RefHandle<CalculationContext>& c :
       ReadTestCases("TestCases/SimpleTestCases.txt")) {
    if (c->IsEnabled()) example_sentences.push_back(c->GetContent());
  }

  InitializeJavascript(argv[0]);
  RegisterGlobalFunctions(PredicateGlobalFunctions());
  v8::Isolate* isolate = JavascriptIsolate();
  v8::HandleScope scope(isolate);
  StackBasedContext run_context(isolate);
  v8::Local<v8::Context> context = run_context.Get(isolate);
  v8::Context::Scope context_scope(context);
  SetRunContext(&run_context);

  // The dictionary report and the feedback lines stay off the figures.
  const int saved_stdout = dup(1);
  if (!std::freopen("/dev/null", "w", stdout)) return 1;
  SetOutputFile("");
  RefHandle<Quenlix> engine = CreateEngine("streams.txt", "POSDictionary",
                                           "SyntaxTransform.txt", false);
  RefHandle<RuleSet> rules(new RuleSet());
  LoadTransformRules(*rules, engine->flatFileName);

  v8::ScriptCompiler::Source source(
      ToScriptString(isolate, "curPredicate = 0;"));
  v8::Local<v8::UnboundScript> bare_script =
      v8::ScriptCompiler::CompileUnboundScript(isolate, &source)
          .ToLocalChecked();

  struct Set {
    const char* name;
    std::vector<std::string> sentences;
    StageTimes median;
    double bare_per_run = 0;
  } sets[] = {{"example", example_sentences, {}, 0},
              {"generated", Generated(), {}, 0}};
  for (Set& set : sets) {
    engine->testCases.clear();
    std::ofstream("cases.txt") << TestCaseFile(set.sentences);
    engine->SetTestCases(ReadTestCases("cases.txt"));
    AnalyseAll(*engine, &run_context, rules);  // warm-up
    std::vector<StageTimes> rounds;
    std::vector<double> bare;
    for (int round = 0; round < kRounds; ++round) {
      rounds.push_back(AnalyseAll(*engine, &run_context, rules));
      bare.push_back(BareRuns(isolate, bare_script, kBareRuns) / kBareRuns);
    }
    std::sort(rounds.begin(), rounds.end(),
              [](const StageTimes& a, const StageTimes& b) {
                return a.total() < b.total();
              });
    set.median = rounds[rounds.size() / 2];
    set.bare_per_run = Median(bare);
  }
  engine->testCases.clear();

  std::ofstream("TestCases/SimpleTestCases.txt")
      << TestCaseFile(sets[1].sentences);
  std::vector<double> whole;
  for (int round = 0; round < 3; ++round) {
    whole.push_back(WholeProcess(QUENLIX_BINARY));
  }

  std::fflush(stdout);
  dup2(saved_stdout, 1);
  std::printf("In process, %d rounds alternating with the bare runs; medians\n",
              kRounds);
  for (const Set& set : sets) {
    Report(set.name, set.sentences.size(), set.median, set.bare_per_run);
  }
  const double w = Median(whole);
  std::printf(
      "whole process (build/quenlix, %d generated sentences, start-up "
      "included): %.2f s, %.0f sentences/s\n",
      kGenerated, w, kGenerated / w);

  SetRunContext(nullptr);
  if (chdir("/") != 0 ||
      std::system((std::string("rm -rf '") + dir + "'").c_str()) != 0) {
    return 1;
  }
  return 0;
}
