// Transform rules and their loader. This file's external interface is
// TransformRule, RuleSet and LoadTransformRules.
//
// Lines are split with WildcardMatch alone, tried in this order:
// "*:*->*" (named rule), "*:*" (a key line such as MAXRECURSIVITY), "*->*"
// (unnamed rule). By the shortest-head rule the name ends at the first ":"
// and the left side at the first "->" after it.
#include "syntax/transform_rules.h"

#include <fstream>
#include <utility>

#include "common/calculation_context.h"
#include "common/text.h"
#include "syntax/node_description.h"

namespace quenlix {
namespace {

std::uint64_t g_next_generation = 1;

void TrimBlanks(std::vector<std::string>& parts) {
  for (std::string& part : parts) Trim(' ', part);
}

// Makes the rule of one rule line, or nothing when the line has no usable
// left or right side.
void MakeRule(RuleSet& rules, const std::string& name, const std::string& left,
              const std::string& right, std::int32_t max_recursivity) {
  std::vector<RefHandle<POSNode>> left_side;
  ParseNodeSequence(left, left_side);
  if (left_side.empty()) return;
  // The brackets are added here, so the description always has its form.
  RefHandle<POSNode> right_side = ParseNodeDescription("[" + right + "]");
  if (!right_side) return;
  rules.AddRule(std::move(left_side), std::move(right_side), name,
                max_recursivity);
}

}  // namespace

const char kUnnamedRuleName[] = "UNNAMMED";

TransformRule::TransformRule(std::vector<RefHandle<POSNode>> left_side,
                             RefHandle<POSNode> right_side, std::string name,
                             std::int32_t max_recursivity, std::int32_t index)
    : left_side_(std::move(left_side)),
      right_side_(std::move(right_side)),
      name_(std::move(name)),
      max_recursivity_(max_recursivity),
      index_(index),
      recursive_(false) {
  for (const RefHandle<POSNode>& element : left_side_) {
    if (element->Match(*right_side_) == 0) recursive_ = true;
  }
}

RuleSet::RuleSet() { NewGeneration(); }

void RuleSet::NewGeneration() { generation_ = g_next_generation++; }

bool RuleSet::IsProduced(std::int32_t code) const {
  return code >= 0 && static_cast<std::size_t>(code) < produced_.size() &&
         produced_[code];
}

void RuleSet::Clear() {
  rules_.clear();
  produced_.clear();
  NewGeneration();
}

RefHandle<TransformRule> RuleSet::AddRule(
    std::vector<RefHandle<POSNode>> left_side, RefHandle<POSNode> right_side,
    const std::string& name, std::int32_t max_recursivity) {
  const std::int32_t code = right_side->GetPOSEntry().code();
  RefHandle<TransformRule> rule(new TransformRule(
      std::move(left_side), std::move(right_side), name, max_recursivity,
      static_cast<std::int32_t>(rules_.size())));
  rules_.push_back(rule);
  if (code >= 0) {
    if (produced_.size() <= static_cast<std::size_t>(code))
      produced_.resize(code + 1, false);
    produced_[code] = true;
  }
  NewGeneration();
  return rule;
}

void LoadTransformRules(RuleSet& rules, const std::string& file_name) {
  rules.Clear();
  std::int32_t max_recursivity = kDefaultMaxRecursivity;
  std::ifstream in(file_name, std::ios::binary);
  if (!in) return;
  std::string line;
  std::vector<std::string> parts;
  while (ReadLine(in, line)) {
    parts.clear();
    if (WildcardMatch(line, "*:*->*", &parts) == 3) {
      TrimBlanks(parts);
      MakeRule(rules, parts[0], parts[1], parts[2], max_recursivity);
      continue;
    }
    parts.clear();
    if (WildcardMatch(line, "*:*", &parts) == 2) {
      TrimBlanks(parts);
      if (parts[0] == "MAXRECURSIVITY")
        max_recursivity = ParseSettingInteger(parts[1]);
      continue;
    }
    parts.clear();
    if (WildcardMatch(line, "*->*", &parts) == 2) {
      TrimBlanks(parts);
      MakeRule(rules, kUnnamedRuleName, parts[0], parts[1], max_recursivity);
    }
  }
}

}  // namespace quenlix
