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
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench_support.h"
#include "predicates/predicate.h"
#include "script/javascript_host.h"
#include "script_session.h"

namespace quenlix {
namespace {

using bench::g_sink;
using bench::Measure;
using bench::PrintTree;
using bench::ReadTree;
using bench::Tree;

const char kLiterals[] =
    "PTRANS[ACTOR:PP[NAME:JOHN/CLASS:HUMAN/AGE:THIRTY]/"
    "OBJECT:PP[NAME:BOOK/COLOR:RED/OWNER:PP[NAME:MARY/CLASS:HUMAN]]/"
    "FROM:HOUSE/TO:SCHOOL]";
const char kCondition[] =
    "PTRANS[ACTOR:PP[NAME:JOHN/CLASS:HUMAN/AGE:=30]/"
    "OBJECT:PP[NAME:BOOK/COLOR:RED/OWNER:PP[NAME:MARY/CLASS:HUMAN]]/"
    "FROM:HOUSE/TO:SCHOOL]";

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
  quenlix::bench::ScriptSession session(argv[0]);
  quenlix::Run();
  return 0;
}
