// One run of a small precompiled script through ExecuteScript, as the script
// runner does it (untraced test case, trace not switched off by the caller),
// against the same run made with bare V8 calls: bind, run under a try-catch,
// read the value.
//
// Two settings: a fresh context from the global template for every run (the
// script runner's case), and one context for all runs, which leaves only the
// host's own work around the run. The two sides alternate in rounds of the
// same number of runs, so both see the same machine; the figures printed are
// the medians of the rounds and their ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench_support.h"
#include "script/javascript_host.h"
#include "script_session.h"

namespace quenlix {
namespace {

using bench::Median;
using bench::RoundMicros;

const char kSource[] = "var s = 0; for (var i = 0; i < 10; ++i) s += i; s";
const int kRounds = 21;
const int kRunsPerRound = 400;

std::int32_t Ours(v8::Isolate* isolate, v8::Local<v8::UnboundScript> script,
                  v8::Local<v8::Context> shared) {
  v8::HandleScope scope(isolate);
  v8::Local<v8::Context> context =
      shared.IsEmpty() ? v8::Context::New(isolate, nullptr, GlobalTemplate())
                       : shared;
  return ToNativeInteger(
      ExecuteScript(context, kSource, "bench", false, script));
}

std::int32_t Bare(v8::Isolate* isolate, v8::Local<v8::UnboundScript> script,
                  v8::Local<v8::Context> shared) {
  v8::HandleScope scope(isolate);
  v8::Local<v8::Context> context =
      shared.IsEmpty() ? v8::Context::New(isolate, nullptr, GlobalTemplate())
                       : shared;
  v8::Context::Scope context_scope(context);
  v8::TryCatch caught(isolate);
  v8::Local<v8::Value> value;
  std::int32_t n = -1;
  if (script->BindToCurrentContext()->Run(context).ToLocal(&value)) {
    n = value->Int32Value(context).FromMaybe(-1);
  }
  return n;
}

void Measure(const char* setting, v8::Isolate* isolate,
             v8::Local<v8::UnboundScript> script,
             v8::Local<v8::Context> shared) {
  std::vector<double> ours, bare;
  std::int64_t ours_check = 0, bare_check = 0;
  for (int round = 0; round < kRounds; ++round) {
    ours.push_back(RoundMicros(
        kRunsPerRound, [&] { return Ours(isolate, script, shared); },
        &ours_check));
    bare.push_back(RoundMicros(
        kRunsPerRound, [&] { return Bare(isolate, script, shared); },
        &bare_check));
  }
  const double o = Median(ours), b = Median(bare);
  std::printf(
      "%-14s ExecuteScript %8.2f us   bare V8 %8.2f us   ratio %.3f%s\n",
      setting, o, b, o / b,
      ours_check == bare_check ? "" : "   (results differ!)");
}

}  // namespace
}  // namespace quenlix

int main(int, char** argv) {
  using namespace quenlix;
  bench::ScriptSession session(argv[0]);
  v8::Isolate* isolate = session.isolate();

  v8::ScriptCompiler::Source source(ToScriptString(isolate, kSource));
  v8::Local<v8::UnboundScript> script;
  if (!v8::ScriptCompiler::CompileUnboundScript(isolate, &source)
           .ToLocal(&script)) {
    return 1;
  }
  std::printf("%d rounds of %d runs per side, alternating; medians per run\n",
              kRounds, kRunsPerRound);
  Measure("fresh context", isolate, script, v8::Local<v8::Context>());
  Measure("same context", isolate, script, session.context());
  return 0;
}
