// Transform rules and their loader. This file's external interface is
// TransformRule, RuleSet, the reading of one rule line (shared with the
// checker) and LoadTransformRules.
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

// Turns the text of a rule file into TransformRule objects held by a RuleSet. LoadTransformRules
// empties the set, then passes each line through ReadRuleLine, which splits it, and ReadRuleSides,
// which parses both sides into nodes, before AddRule appends the result. Every change to a set
// takes a fresh number from this process-wide counter, which starts at 1, so no set ever carries
// generation 0 as a sign of real content.
std::uint64_t g_next_generation = 1;

}  // namespace

const char kUnnamedRuleName[] = "UNNAMMED";
const char kMaxRecursivityKey[] = "MAXRECURSIVITY";

RuleLine ReadRuleLine(const std::string& line) {
  RuleLine read;
  std::vector<std::string> parts;
  // The parts are cleared before each attempt, so captures left by a failed pattern cannot shift
  // the indices read below. "S : [NP] [VP] -> S" gives the parts S, [NP] [VP] and S once trimmed;
  // "MAXRECURSIVITY : 3" has no arrow and falls through to the key form.
  auto matches = [&](const char* pattern, int captures) {
    parts.clear();
    return WildcardMatch(line, pattern, &parts) == captures;
  };
  if (matches("*:*->*", 3)) {
    read.form = RuleLine::kNamedRule;
    read.name = parts[0];
    read.left = parts[1];
    read.right = parts[2];
  } else if (matches("*:*", 2)) {
    read.form = RuleLine::kKeyLine;
    read.name = parts[0];
    read.right = parts[1];
  } else if (matches("*->*", 2)) {
    read.form = RuleLine::kUnnamedRule;
    read.name = kUnnamedRuleName;
    read.left = parts[0];
    read.right = parts[1];
  } else {
    return read;
  }
  Trim(' ', read.name);
  Trim(' ', read.left);
  Trim(' ', read.right);
  return read;
}

RuleSkip ReadRuleSides(const RuleLine& line,
                       std::vector<RefHandle<POSNode>>& left,
                       RefHandle<POSNode>& right) {
  // Both sides are built in locals and moved out at the end, so a skip or a parse error leaves the
  // caller's arguments untouched.
  std::vector<RefHandle<POSNode>> left_side;
  ParseNodeSequence(line.left, left_side);
  if (left_side.empty()) return RuleSkip::kNoLeftElement;
  // The brackets are added here, so the description always has its form.
  RefHandle<POSNode> right_side = ParseNodeDescription("[" + line.right + "]");
  if (!right_side) return RuleSkip::kNoRightSide;
  left = std::move(left_side);
  right = std::move(right_side);
  return RuleSkip::kNone;
}

TransformRule::TransformRule(std::vector<RefHandle<POSNode>> left_side,
                             RefHandle<POSNode> right_side, std::string name,
                             std::int32_t max_recursivity, std::int32_t index)
    : left_side_(std::move(left_side)),
      right_side_(std::move(right_side)),
      name_(std::move(name)),
      max_recursivity_(max_recursivity),
      index_(index),
      recursive_(false) {
  // Match returns 0 for a match. A rule [NP] [PP] -> NP is recursive through its first element.
  // The member right_side_ is used because the parameter has already been moved from.
  for (const RefHandle<POSNode>& element : left_side_) {
    if (element->Match(*right_side_) == 0) recursive_ = true;
  }
}

RuleSet::RuleSet() { NewGeneration(); }

void RuleSet::NewGeneration() { generation_ = g_next_generation++; }

// The range check must come before the lookup, since produced_ reaches only as far as the highest
// code marked so far and operator[] does not check bounds.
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
  // The code is read before right_side is moved into the rule; afterwards the handle can no longer
  // be relied on.
  const std::int32_t code = right_side->GetPOSEntry().code();
  RefHandle<TransformRule> rule(new TransformRule(
      std::move(left_side), std::move(right_side), name, max_recursivity,
      static_cast<std::int32_t>(rules_.size())));
  rules_.push_back(rule);
  if (code >= 0) {
    // Grows only when needed, so earlier marks survive: code 7 on an empty vector gives 8 entries
    // with only the last set.
    if (produced_.size() <= static_cast<std::size_t>(code))
      produced_.resize(code + 1, false);
    produced_[code] = true;
  }
  NewGeneration();
  return rule;
}

void LoadTransformRules(RuleSet& rules, const std::string& file_name) {
  // Clearing comes before the file is opened, so a failed open cannot leave the rules of an
  // earlier load in place.
  rules.Clear();
  std::int32_t max_recursivity = kDefaultMaxRecursivity;
  std::ifstream in(file_name, std::ios::binary);
  if (!in) return;
  std::string text;
  while (ReadLine(in, text)) {
    const RuleLine line = ReadRuleLine(text);
    if (line.form == RuleLine::kKeyLine) {
      // The new value applies only to later rules: those above a "MAXRECURSIVITY : 3" line keep 2,
      // or the value of the previous such line. Other keys are ignored.
      if (line.name == kMaxRecursivityKey) {
        max_recursivity = ParseSettingInteger(line.right);
      }
      continue;
    }
    std::vector<RefHandle<POSNode>> left;
    RefHandle<POSNode> right;
    // The form is tested first, so a line without sides never reaches the node parser. An error
    // thrown there ends the load, with the rules added so far still in the set.
    if (line.form == RuleLine::kOther ||
        ReadRuleSides(line, left, right) != RuleSkip::kNone) {
      continue;
    }
    rules.AddRule(std::move(left), std::move(right), line.name,
                  max_recursivity);
  }
}

}  // namespace quenlix
