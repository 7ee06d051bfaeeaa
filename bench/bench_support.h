// Shared by the predicate benchmarks: the reference text tree (a bare
// reader of the construction string grammar into nested std::maps, and its
// printer) and the measuring loop that alternates ours with the reference.
#ifndef QUENLIX_BENCH_BENCH_SUPPORT_H_
#define QUENLIX_BENCH_BENCH_SUPPORT_H_

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quenlix {
namespace bench {

// The reference tree: a primitive and roles to text or to a subtree.
struct Tree {
  std::string primitive;
  std::map<std::string, std::string> texts;
  std::map<std::string, std::unique_ptr<Tree>> subtrees;
};

inline bool ReadTree(const std::string& s, Tree& tree) {
  const std::size_t open = s.find('[');
  if (open == std::string::npos || s.empty() || s.back() != ']') return false;
  tree.primitive = s.substr(0, open);
  const std::string body = s.substr(open + 1, s.size() - open - 2);
  std::size_t pos = 0;
  while (pos < body.size()) {
    std::size_t end = pos;
    int depth = 0;
    for (; end < body.size(); ++end) {
      if (body[end] == '[') ++depth;
      if (body[end] == ']') --depth;
      if (body[end] == '/' && depth == 0) break;
    }
    const std::string pair = body.substr(pos, end - pos);
    pos = end + 1;
    const std::size_t colon = pair.find(':');
    if (colon == std::string::npos) return false;
    const std::string role = pair.substr(0, colon);
    const std::string value = pair.substr(colon + 1);
    auto nested = std::make_unique<Tree>();
    if (ReadTree(value, *nested)) {
      tree.subtrees[role] = std::move(nested);
    } else {
      tree.texts[role] = value;
    }
  }
  return true;
}

inline std::string PrintTree(const Tree& tree) {
  std::map<std::string, std::string> all = tree.texts;
  for (const auto& [role, subtree] : tree.subtrees) {
    all[role] = PrintTree(*subtree);
  }
  std::string out = tree.primitive + "[";
  bool first = true;
  for (const auto& [role, text] : all) {
    if (!first) out += '/';
    first = false;
    out += role + ":" + text;
  }
  return out + "]";
}

using Clock = std::chrono::steady_clock;

template <class Work>
double OpsPerSecond(int count, Work&& work) {
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < count; ++i) work();
  const double seconds =
      std::chrono::duration<double>(Clock::now() - start).count();
  return count / seconds;
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Microseconds per call of `runs` calls of `run`, whose results are added
// to `*check` so that the work cannot be left out.
template <class Run, class Check>
double RoundMicros(int runs, Run run, Check* check) {
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < runs; ++i) *check += run();
  const std::chrono::duration<double, std::micro> elapsed =
      Clock::now() - start;
  return elapsed.count() / runs;
}

inline std::size_t g_sink = 0;

template <class Ours, class Reference>
void Measure(const char* name, int count, Ours&& ours, Reference&& reference) {
  constexpr int kRounds = 9;
  std::vector<double> our_rates;
  std::vector<double> reference_rates;
  for (int round = 0; round < kRounds; ++round) {
    our_rates.push_back(OpsPerSecond(count, ours));
    reference_rates.push_back(OpsPerSecond(count, reference));
  }
  const double our_rate = Median(our_rates);
  const double reference_rate = Median(reference_rates);
  std::printf("%-34s %12.0f ops/s   reference %12.0f ops/s   ratio %.1f\n",
              name, our_rate, reference_rate, reference_rate / our_rate);
}

}  // namespace bench
}  // namespace quenlix

#endif  // QUENLIX_BENCH_BENCH_SUPPORT_H_
