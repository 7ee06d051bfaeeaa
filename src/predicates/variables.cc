// Predicate variables: binding up the parent chain, reading one value or an
// OR of several, and the gathering, pruning and importing of whole maps.
#include <utility>

#include "predicates/predicate.h"

namespace quenlix {

// Replaces the whole list under the name, here and in each ancestor, with this one filler, which
// they all share. Binding on a grandchild of the root therefore changes three predicates.
void CPredicate::SetVariableFiller(const std::string& name,
                                   const RefHandle<CFiller>& filler) {
  for (CPredicate* p = this; p != nullptr; p = p->parent()) {
    p->variables_[name] = {filler};
  }
}

void CPredicate::SetVariable(const std::string& name,
                             const std::string& value) {
  // The filler is created with this predicate as its owner, although ancestors will hold it too.
  RefHandle<CFiller> filler(new CFiller(this, value));
  SetVariableFiller(name, filler);
}

// Not const: indexing variables_ adds an empty list for a name that was never bound.
RefHandle<CFiller> CPredicate::GetVariable(const std::string& name) {
  // A copy of the list: combining reads construction strings, which may
  // bind variables of this predicate.
  const std::vector<RefHandle<CFiller>> values = variables_[name];
  if (values.empty() || !values[0]) return RefHandle<CFiller>();
  // A copy, because CombineAsOr rewrites its first argument and the stored binding must stay as it
  // is.
  RefHandle<CFiller> result(new CFiller(*values[0]));
  // Needed before combining, since CombineAsOr hands the owner to CreatePredicate.
  result->SetOwner(this);
  for (std::size_t i = 1; i < values.size(); ++i) {
    // Values A, B and C nest to the left: first OR of A and B, then OR of that and C.
    if (values[i]) CombineAsOr(result, values[i]);
  }
  return result;
}

// Rewrites a and only reads b. Fillers written out as x and y give OR[VALUE1:x/VALUE2:y]. The text
// is read before a is touched, so a failure there leaves a unchanged.
void CPredicate::CombineAsOr(const RefHandle<CFiller>& a,
                             const RefHandle<CFiller>& b) {
  const std::string text =
      "OR[VALUE1:" + a->ToString(true) + "/VALUE2:" + b->ToString(true) + "]";
  RefHandle<CPredicate> combined = CreatePredicate(text, a->owner());
  a->SetKind(FillerKind::Predicate);
  a->SetSubPredicate(std::move(combined));
}

void CPredicate::CollectVariables(VariableMap& variables) const {
  for (const auto& [name, values] : variables_) {
    // Names already in the map win, so a value nearer the starting predicate hides one nested
    // deeper.
    if (variables.count(name) == 0) variables[name] = values;
  }
  for (const auto& [role, filler] : pairs_) {
    if (filler && filler->NestedPredicate()) {
      filler->NestedPredicate()->CollectVariables(variables);
    }
  }
}

void CPredicate::PruneVariables(VariableMap& variables) {
  for (auto& [name, values] : variables) {
    // Runs from the last value down to index 1, so an erase does not shift values still to be
    // visited, and the first value always stays. Three values visit 2, then 1.
    for (std::size_t n = values.size(); n-- > 1;) {
      const RefHandle<CFiller>& later = values[n];
      if (!later || !later->NestedPredicate()) continue;
      for (std::size_t i = 0; i < n; ++i) {
        const RefHandle<CFiller>& earlier = values[i];
        if (!earlier || !earlier->NestedPredicate()) continue;
        if (later->NestedPredicate()->IsA(earlier->NestedPredicate()) == YES) {
          // The erase ends the use of later, which refers into the list, so the inner loop must
          // stop here.
          values.erase(values.begin() + n);
          break;
        }
      }
    }
  }
}

void CPredicate::ImportVariables(const VariableMap& variables) {
  for (const auto& [name, values] : variables) {
    // Appends to existing values, duplicates included, and leaves the parents alone, unlike
    // SetVariableFiller.
    std::vector<RefHandle<CFiller>>& own = variables_[name];
    own.insert(own.end(), values.begin(), values.end());
  }
}

void CPredicate::GetVariables(VariableMap& variables) {
  // Names left over from the caller would otherwise block collected ones.
  variables.clear();
  CollectVariables(variables);
  PruneVariables(variables);
}

void CPredicate::ClearVariables() {
  variables_.clear();
  for (const auto& [role, filler] : pairs_) {
    if (filler && filler->NestedPredicate()) {
      filler->NestedPredicate()->ClearVariables();
    }
  }
}

}  // namespace quenlix
