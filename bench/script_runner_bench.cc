// RunPredicateScript of a small word script, compiled once and cached, on a
// predicate and a node, against the same run made with bare V8 calls: a
// fresh context from the global template, the two globals wrapped and set,
// the script bound and run under a try-catch, curPredicate read back. The
// bare side is the floor that a fresh context per run imposes; the runner
// adds the script look-up, the reference stack, the keep-alive and the
// result rule.
//
// The two sides alternate in rounds of the same number of runs; the figures
// printed are the medians of the rounds and their ratio. The script lives in
// a scratch folder that is removed at the end.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/script_runner.h"
#include "bench_support.h"
#include "common/calculation_context.h"
#include "common/ref_handle.h"
#include "predicates/predicate.h"
#include "predicates/predicate_script.h"
#include "script/javascript_host.h"
#include "script/script_library.h"
#include "script_session.h"
#include "syntax/pos_node.h"

namespace quenlix {
namespace {

using bench::Median;
using bench::RoundMicros;

const char kSource[] =
    "curPredicate.setPredicate('PTRANS[ACTOR:JOHN/OBJECT:BOOK]');\n"
    "curPredicate.setRoleFillerPair('TO', 'MARY');\n";
const int kRounds = 21;
const int kRunsPerRound = 400;

std::size_t Ours(const RefHandle<CPredicate>& input,
                 const RefHandle<POSNode>& node) {
  bool success = false;
  RefHandle<CPredicate> result =
      RunPredicateScript("give", kWordScript, input, node, &success);
  return success ? result->GetPairs().size() : 0;
}

std::size_t Bare(v8::Isolate* isolate, v8::Local<v8::UnboundScript> script,
                 const RefHandle<CPredicate>& input,
                 const RefHandle<POSNode>& node) {
  v8::HandleScope scope(isolate);
  v8::Local<v8::Context> context =
      v8::Context::New(isolate, nullptr, GlobalTemplate());
  v8::Context::Scope context_scope(context);
  v8::Local<v8::Object> predicate, current_node;
  if (!CPredicate::Wrap(context, input.get()).ToLocal(&predicate) ||
      !POSNode::Wrap(context, node.get()).ToLocal(&current_node)) {
    return 0;
  }
  v8::Local<v8::Object> global = context->Global();
  v8::Local<v8::String> name = ToScriptString(isolate, "curPredicate");
  if (global->Set(context, name, predicate).IsNothing() ||
      global->Set(context, ToScriptString(isolate, "curNode"), current_node)
          .IsNothing()) {
    return 0;
  }
  v8::TryCatch caught(isolate);
  v8::Local<v8::Value> value;
  if (script->BindToCurrentContext()->Run(context).IsEmpty()) return 0;
  if (!global->Get(context, name).ToLocal(&value)) return 0;
  CPredicate* result = CPredicate::Unwrap(isolate, value);
  return result == nullptr ? 0 : result->GetPairs().size();
}

}  // namespace
}  // namespace quenlix

int main(int, char** argv) {
  using namespace quenlix;
  bench::ScratchFolder folder;
  if (!folder.ok()) return 1;
  std::ofstream("Conceptual Analysis/give.js") << kSource;

  const GlobalFunctionTable functions = PredicateGlobalFunctions();
  bench::ScriptSession session(argv[0], &functions);
  v8::Isolate* isolate = session.isolate();

  int status = 0;
  v8::Local<v8::UnboundScript> script;
  if (!GetCompiledScript("Conceptual Analysis/give.js", &script)) {
    status = 1;
  } else {
    RefHandle<CPredicate> input(new CPredicate());
    RefHandle<POSNode> node(new POSNode(POSEntry("VERB"), "give", 0, 3, 5, ""));
    std::vector<double> ours, bare;
    std::size_t ours_check = 0, bare_check = 0;
    for (int round = 0; round < kRounds; ++round) {
      ours.push_back(RoundMicros(
          kRunsPerRound, [&] { return Ours(input, node); }, &ours_check));
      bare.push_back(RoundMicros(
          kRunsPerRound, [&] { return Bare(isolate, script, input, node); },
          &bare_check));
      // The runner keeps every input alive; drop the list between rounds.
      CPredicate::ReleaseKeptAlive();
    }
    const double o = Median(ours), b = Median(bare);
    std::printf("%d rounds of %d runs per side, alternating; medians per run\n",
                kRounds, kRunsPerRound);
    std::printf(
        "RunPredicateScript %8.2f us   bare V8 fresh context %8.2f us   "
        "ratio %.3f%s\n",
        o, b, o / b, ours_check == bare_check ? "" : "   (results differ!)");
  }
  ClearFileCache();
  return status;
}
