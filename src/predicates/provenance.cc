// The record of where roles came from, and its explanation of a predicate.
#include "predicates/provenance.h"

#include <map>
#include <vector>

#include "predicates/filler.h"
#include "predicates/predicate.h"
#include "script/javascript_host.h"

namespace quenlix {
namespace {

struct Origin {
  std::string place;
  std::string node;
};

// A pair as its text: the primitive of the predicate that holds it, the
// role and the filler. The primitive tells apart the same pair in two
// predicates, such as the TIME of a clause and of the clause it tells.
using PairText = std::tuple<std::string, std::string, std::string>;
using PairTexts = std::set<PairText>;

struct ProvenanceRecord {
  bool on = false;
  std::vector<std::string> nodes;
  // The first record of a pair stays; `loose` holds it by role and filler
  // alone, for a pair whose predicate has changed its primitive since.
  std::map<PairText, Origin> origins;
  std::map<std::pair<std::string, std::string>, Origin> loose;
};

ProvenanceRecord& Record() {
  static auto* record = new ProvenanceRecord();
  return *record;
}

// Every pair of `predicate` and of its nested predicates.
void CollectPairs(const CPredicate& predicate, PairTexts& pairs, int depth) {
  if (depth > CPredicate::kMaxNesting) return;
  const std::string primitive =
      predicate.PrimitiveToString(predicate.GetPrimitive());
  for (const auto& pair : predicate.GetPairs()) {
    if (!pair.second) continue;
    pairs.emplace(primitive, pair.first, pair.second->ToString(false));
    const RefHandle<CPredicate>& nested = pair.second->NestedPredicate();
    if (nested) CollectPairs(*nested, pairs, depth + 1);
  }
}

void Remember(const PairTexts& pairs, const PairTexts& except,
              const std::string& place, const std::string& node) {
  ProvenanceRecord& record = Record();
  for (const auto& pair : pairs) {
    if (except.count(pair)) continue;
    record.origins.emplace(pair, Origin{place, node});
    record.loose.emplace(std::make_pair(std::get<1>(pair), std::get<2>(pair)),
                         Origin{place, node});
  }
}

// "path:line" of the script line running now; "" when no script runs.
std::string ScriptLine() {
  const ScriptFailure place = CurrentScriptPlace(JavascriptIsolate());
  if (place.path.empty() || place.line <= 0) return place.path;
  return place.path + ":" + std::to_string(place.line);
}

std::string CurrentNode() {
  const std::vector<std::string>& nodes = Record().nodes;
  return nodes.empty() ? std::string() : nodes.back();
}

void Explain(const CPredicate& predicate, const std::string& path,
             std::string& out, int depth) {
  if (depth > CPredicate::kMaxNesting) return;
  const ProvenanceRecord& record = Record();
  const std::string primitive =
      predicate.PrimitiveToString(predicate.GetPrimitive());
  for (const auto& pair : predicate.GetPairs()) {
    if (!pair.second) continue;
    const std::string name = path + pair.first;
    const std::string filler = pair.second->ToString(false);
    const Origin* origin = nullptr;
    auto exact = record.origins.find(PairText{primitive, pair.first, filler});
    if (exact != record.origins.end()) {
      origin = &exact->second;
    } else {
      auto loose = record.loose.find({pair.first, filler});
      if (loose != record.loose.end()) origin = &loose->second;
    }
    if (origin == nullptr) {
      out += "  " + name + ": set by no script\n";
    } else {
      out += "  " + name + ": " + origin->place;
      if (!origin->node.empty()) out += " for " + origin->node;
      out += "\n";
    }
    const RefHandle<CPredicate>& nested = pair.second->NestedPredicate();
    if (nested) Explain(*nested, name + ".", out, depth + 1);
  }
}

}  // namespace

void SetProvenanceRecording(bool on) {
  ProvenanceRecord& record = Record();
  record.on = on;
  record.origins.clear();
  record.loose.clear();
}

bool ProvenanceRecording() { return Record().on; }

ProvenanceNodeScope::ProvenanceNodeScope(const std::string& node) {
  Record().nodes.push_back(node);
}

ProvenanceNodeScope::~ProvenanceNodeScope() { Record().nodes.pop_back(); }

ScriptEdit::ScriptEdit(const CPredicate* predicate)
    : predicate_(ProvenanceRecording() ? predicate : nullptr) {
  if (predicate_ != nullptr) CollectPairs(*predicate_, before_, 0);
}

ScriptEdit::~ScriptEdit() {
  if (predicate_ == nullptr || !ProvenanceRecording()) return;
  const std::string place = ScriptLine();
  if (place.empty()) return;
  PairTexts after;
  CollectPairs(*predicate_, after, 0);
  Remember(after, before_, place, CurrentNode());
}

void RecordScriptPairs(const CPredicate& predicate) {
  if (!ProvenanceRecording()) return;
  const std::string place = ScriptLine();
  if (place.empty()) return;
  PairTexts pairs;
  CollectPairs(predicate, pairs, 0);
  Remember(pairs, PairTexts(), place, CurrentNode());
}

void RecordPredicatePairs(const CPredicate& predicate, const std::string& place,
                          const std::string& node,
                          const std::set<std::string>& known) {
  if (!ProvenanceRecording()) return;
  PairTexts pairs;
  CollectPairs(predicate, pairs, 0);
  PairTexts except;
  for (const std::string& text : known) {
    if (text.empty()) continue;
    RefHandle<CPredicate> source(new CPredicate());
    try {
      source->SetPredicateString(text);
    } catch (const std::exception&) {
      continue;
    }
    CollectPairs(*source, except, 0);
  }
  Remember(pairs, except, place, node);
}

std::string ExplainPredicate(const CPredicate& predicate) {
  std::string out;
  Explain(predicate, "", out, 0);
  return out;
}

}  // namespace quenlix
