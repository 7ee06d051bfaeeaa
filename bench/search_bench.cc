// Search of a 3-level pattern through a 4-level instance of 40 pairs, with
// raw and with adjusted answers, and the same comparisons made by IsA alone
// on the instance's predicates, which shows how much of a search is the
// comparing and how much the walk around it (saving and restoring each
// predicate's variables, the result list, the handles).
//
// Reference: the bare text tree of the other predicate benchmark, searched
// the same way: every subtree in depth-first role order compared with the
// pattern by a three-valued subset test (a missing role is maybe, a
// different text no), one list entry per comparison of equal primitives,
// the best answer returned. Ours and the reference alternate in rounds of
// equal work; medians and their ratio are printed.
#include <cstdio>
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
using bench::ReadTree;
using bench::Tree;

const char kInstance[] =
    "PTRANS[ACTOR:PP[NAME:JOHN/CLASS:HUMAN/AGE:THIRTY/"
    "HOME:PP[CITY:LONDON/STREET:HIGH/NUMBER:TEN/"
    "COUNTRY:PP[NAME:UK/CONTINENT:EUROPE/SIZE:SMALL]]]/"
    "OBJECT:PP[NAME:BOOK/COLOR:RED/SIZE:BIG/"
    "OWNER:PP[NAME:MARY/CLASS:HUMAN/AGE:TWENTY/"
    "HOME:PP[CITY:PARIS/STREET:MAIN/NUMBER:FIVE/COUNTRY:FRANCE]]]/"
    "INSTRUMENT:PP[NAME:HAND/SIDE:LEFT/COUNT:ONE/"
    "OWNER:PP[NAME:JOHN/CLASS:HUMAN/HOME:PP[CITY:LONDON/STREET:HIGH]]]/"
    "FROM:HOUSE/TO:SCHOOL/TIME:PAST/MANNER:SLOW/REASON:GIFT]";
const char kPattern[] = "PP[NAME:BOOK/OWNER:PP[NAME:MARY/HOME:PP[CITY:PARIS]]]";

struct TreeEntry {
  MatchResult answer;
  const Tree* matched;
};

MatchResult TreeMatch(const Tree& instance, const Tree& pattern) {
  MatchResult r = YES;
  for (const auto& [role, text] : pattern.texts) {
    auto found = instance.texts.find(role);
    if (found == instance.texts.end()) {
      if (instance.subtrees.count(role) == 0 && r > MAYBE) r = MAYBE;
    } else if (found->second != text) {
      return NO;
    }
  }
  for (const auto& [role, subtree] : pattern.subtrees) {
    auto found = instance.subtrees.find(role);
    if (found == instance.subtrees.end()) {
      if (instance.texts.count(role) > 0) return NO;
      if (r > MAYBE) r = MAYBE;
      continue;
    }
    if (found->second->primitive != subtree->primitive) return NO;
    const MatchResult a = TreeMatch(*found->second, *subtree);
    if (a < r) r = a;
    if (r == NO) return NO;
  }
  return r;
}

void TreeSearch(const Tree& instance, const Tree& pattern,
                std::vector<TreeEntry>& list) {
  if (instance.primitive == pattern.primitive) {
    list.push_back({TreeMatch(instance, pattern), &instance});
  }
  for (const auto& [role, subtree] : instance.subtrees) {
    TreeSearch(*subtree, pattern, list);
  }
}

MatchResult TreeSearch(const Tree& instance, const Tree& pattern) {
  std::vector<TreeEntry> list;
  TreeSearch(instance, pattern, list);
  MatchResult best = NO;
  for (const TreeEntry& entry : list) {
    if (entry.answer > best) best = entry.answer;
  }
  return best;
}

void CollectPredicates(const RefHandle<CPredicate>& p,
                       std::vector<RefHandle<CPredicate>>& out, int& pairs) {
  out.push_back(p);
  for (const auto& [role, filler] : p->GetPairs()) {
    ++pairs;
    if (filler->GetKind() == FillerKind::Predicate) {
      CollectPredicates(filler->GetSubPredicate(), out, pairs);
    }
  }
}

int Depth(const CPredicate& p) {
  int below = 0;
  for (const auto& [role, filler] : p.GetPairs()) {
    if (filler->GetKind() == FillerKind::Predicate) {
      below = std::max(below, Depth(*filler->GetSubPredicate()));
    }
  }
  return below + 1;
}

void Run() {
  RefHandle<CPredicate> instance(new CPredicate());
  instance->SetPredicateString(kInstance);
  RefHandle<CPredicate> pattern(new CPredicate());
  pattern->SetPredicateString(kPattern);
  Tree instance_tree;
  Tree pattern_tree;
  ReadTree(kInstance, instance_tree);
  ReadTree(kPattern, pattern_tree);
  std::vector<RefHandle<CPredicate>> all;
  int pairs = 0;
  CollectPredicates(instance, all, pairs);
  std::printf(
      "instance: %d levels, %d pairs, %zu predicates; pattern: %d "
      "levels\n",
      Depth(*instance), pairs, all.size(), Depth(*pattern));

  constexpr int kCount = 20000;
  Measure(
      "Search (raw answers)", kCount,
      [&] { g_sink += instance->Search(pattern, true); },
      [&] { g_sink += TreeSearch(instance_tree, pattern_tree); });
  Measure(
      "Search (adjusted answers)", kCount,
      [&] { g_sink += instance->Search(pattern, false); },
      [&] { g_sink += TreeSearch(instance_tree, pattern_tree); });
  Measure(
      "IsA on each predicate", kCount,
      [&] {
        for (const RefHandle<CPredicate>& p : all) {
          g_sink += p->IsA(pattern);
        }
      },
      [&] { g_sink += TreeSearch(instance_tree, pattern_tree); });
  SearchResults results;
  const MatchResult answer = instance->Search(pattern, true, &results);
  std::printf(
      "(answer %s, %zu entries; reference %s; checksum %zu)\n",
      MatchResultToString(answer).c_str(), results.size(),
      MatchResultToString(TreeSearch(instance_tree, pattern_tree)).c_str(),
      g_sink);
}

}  // namespace
}  // namespace quenlix

int main(int /*argc*/, char** argv) {
  quenlix::bench::ScriptSession session(argv[0]);
  quenlix::Run();
  return 0;
}
