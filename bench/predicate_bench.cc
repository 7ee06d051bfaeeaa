// Reading and printing a construction string of 3 levels and 12 pairs, and
// comparing two such predicates (IsA through their Predicate fillers), once
// with literal fillers only and once with one numeric condition, which runs
// the script engine.
//
// Reference: a bare reader of the same grammar into nested std::maps of
// strings (no fillers, handles, variables or inference counts), its printer,
// and a structural subset test of two such trees; built here, in the same
// run. Ours and the reference alternate in rounds of equal work, and the
// median of the rounds is printed for each, with their ratio. The gap is the
// price of fillers and handles over plain text trees; for the condition it
// is the script context that every numeric comparison creates.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/calculation_context.h"
#include "predicates/predicate.h"
#include "script/javascript_host.h"

namespace quenlix {
namespace {

const char kLiterals[] =
    "PTRANS[ACTOR:PP[NAME:JOHN/CLASS:HUMAN/AGE:THIRTY]/"
    "OBJECT:PP[NAME:BOOK/COLOR:RED/OWNER:PP[NAME:MARY/CLASS:HUMAN]]/"
    "FROM:HOUSE/TO:SCHOOL]";
const char kCondition[] =
    "PTRANS[ACTOR:PP[NAME:JOHN/CLASS:HUMAN/AGE:=30]/"
    "OBJECT:PP[NAME:BOOK/COLOR:RED/OWNER:PP[NAME:MARY/CLASS:HUMAN]]/"
    "FROM:HOUSE/TO:SCHOOL]";

// The reference tree: a primitive and roles to text or to a subtree.
struct Tree {
  std::string primitive;
  std::map<std::string, std::string> texts;
  std::map<std::string, std::unique_ptr<Tree>> subtrees;
};

bool ReadTree(const std::string& s, Tree& tree) {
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

std::string PrintTree(const Tree& tree) {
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

// Every role of the pattern is in the instance with the same value.
bool TreeIsA(const Tree& instance, const Tree& pattern) {
  if (instance.primitive != pattern.primitive) return false;
  for (const auto& [role, text] : pattern.texts) {
    auto found = instance.texts.find(role);
    if (found == instance.texts.end() || found->second != text) return false;
  }
  for (const auto& [role, subtree] : pattern.subtrees) {
    auto found = instance.subtrees.find(role);
    if (found == instance.subtrees.end()) return false;
    if (!TreeIsA(*found->second, *subtree)) return false;
  }
  return true;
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

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::size_t g_sink = 0;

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

// The predicate read from `text` and held as role A of a holder, so that
// the comparison goes through a Predicate filler as a search would.
RefHandle<CPredicate> Holder(const std::string& text) {
  RefHandle<CPredicate> holder(new CPredicate());
  holder->SetPredicateString("PP[A:" + text + "]");
  return holder;
}

void Run() {
  for (const char* text : {kLiterals, kCondition}) {
    const std::string s = text;
    const bool condition = s.find('=') != std::string::npos;
    Measure(
        condition ? "read+print compact (condition)"
                  : "read+print compact (literals)",
        20000,
        [&] {
          RefHandle<CPredicate> p(new CPredicate());
          p->SetPredicateString(s);
          g_sink += p->ToString(false).size();
        },
        [&] {
          Tree tree;
          ReadTree(s, tree);
          g_sink += PrintTree(tree).size();
        });
    RefHandle<CPredicate> instance = Holder(s);
    RefHandle<CPredicate> pattern = Holder(s);
    Tree instance_tree;
    Tree pattern_tree;
    ReadTree(s, instance_tree);
    ReadTree(s, pattern_tree);
    Measure(
        condition ? "Compare (condition)" : "Compare (literals)",
        condition ? 500 : 100000,
        [&] {
          g_sink +=
              instance->GetFiller("A")->Compare("A", pattern->GetFiller("A"));
        },
        [&] { g_sink += TreeIsA(instance_tree, pattern_tree); });
  }
  RefHandle<CPredicate> check = Holder(kLiterals);
  std::printf("(compared: %s; checksum %zu)\n",
              MatchResultToString(check->GetFiller("A")->Compare(
                                      "A", Holder(kLiterals)->GetFiller("A")))
                  .c_str(),
              g_sink);
}

}  // namespace
}  // namespace quenlix

int main(int /*argc*/, char** argv) {
  quenlix::InitializeJavascript(argv[0]);
  v8::Isolate* isolate = quenlix::JavascriptIsolate();
  v8::HandleScope scope(isolate);
  v8::Local<v8::Context> context =
      v8::Context::New(isolate, nullptr, quenlix::GlobalTemplate());
  v8::Context::Scope context_scope(context);
  // Script runs read the trace setting of the current test case.
  std::vector<quenlix::RefHandle<quenlix::CalculationContext>> cases = {
      quenlix::RefHandle<quenlix::CalculationContext>(
          new quenlix::CalculationContext())};
  std::int32_t index = 0;
  quenlix::SetCurrentTestCases(&cases, &index);
  quenlix::Run();
  quenlix::SetCurrentTestCases(nullptr, nullptr);
  return 0;
}
