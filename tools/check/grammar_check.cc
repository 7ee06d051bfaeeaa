// Checks of the grammar: each source line expanded as the flattening does
// and read as the rule loader reads it, then the reach of every rule.
#include <algorithm>
#include <exception>
#include <set>

#include "common/calculation_context.h"
#include "common/data_files.h"
#include "common/text.h"
#include "syntax/flattening.h"
#include "syntax/node_description.h"
#include "syntax/transform_rules.h"
#include "tools/check/data_check.h"
#include "tools/check/source_lines.h"

namespace quenlix {
namespace {

const char* const kGrammarFile = kSyntaxTransformFile;

// Findings of one source line, each message once however many of the
// line's variants give it.
class LineFindings {
 public:
  // One object serves one source line; sharing it between the line's variants is what makes seen_
  // work.
  LineFindings(Findings& findings, int line) : f_(findings), line_(line) {}
  void Error(const std::string& m) {
    // Errors and warnings share seen_, so a message given as one is not repeated as the other.
    if (seen_.insert(m).second) f_.Error(kGrammarFile, line_, m);
  }
  void Warning(const std::string& m) {
    if (seen_.insert(m).second) f_.Warning(kGrammarFile, line_, m);
  }

 private:
  Findings& f_;
  int line_;
  std::set<std::string> seen_;
};

// `text` without its bracketed groups and parentheses (an unbalanced one
// has a report of its own).
std::string OutsideBrackets(const std::string& text) {
  // For "[A] and ([B])" this leaves " and " with its blanks, which the caller strips. A "]"
  // without an opening bracket is dropped and does not take the depth below 0.
  std::string outside;
  int depth = 0;
  for (char c : text) {
    if (c == '[') {
      ++depth;
    } else if (c == ']') {
      if (depth > 0) --depth;
    } else if (depth == 0 && c != '(' && c != ')') {
      outside.push_back(c);
    }
  }
  return outside;
}

// Every early return leaves the rule out of facts.rules, so the check of reach and the coverage
// notes deal only with rules that can be loaded. The warnings do not stop a rule.
void CheckRule(DataFacts& facts, LineFindings& out, int line,
               const RuleLine& read, int max_recursivity) {
  const std::string& name = read.name;
  const std::string& left = read.left;
  const std::string& right = read.right;
  // In "[A:x] -> C" the first colon is inside the element and the name comes out as "[A", so a
  // bracket or a quote in the name gives the mistake away.
  if (name.find_first_of("[\"") != std::string::npos) {
    out.Error(
        "the rule name ends at the first \":\", which stands inside "
        "the left side here");
    return;
  }
  if (right.find_first_of("[]") != std::string::npos) {
    out.Error(
        "the right side is written without brackets (\"-> NP\", not "
        "\"-> [NP]\")");
    return;
  }
  std::vector<RefHandle<POSNode>> elements;
  RefHandle<POSNode> right_node;
  RuleSkip skip;
  // The exception comes as a pointer and is deleted here. It costs only this variant; the line's
  // other variants are still checked.
  try {
    skip = ReadRuleSides(read, elements, right_node);
  } catch (const std::exception* e) {
    out.Error(std::string("the loader stops here: ") + e->what());
    delete e;
    return;
  }
  if (skip == RuleSkip::kNoLeftElement) {
    out.Error("skipped: the left side holds no bracketed element");
    return;
  }
  const std::string outside = Stripped(OutsideBrackets(left));
  if (!outside.empty()) {
    out.Warning("ignored on the left side: \"" + outside +
                "\" (only bracketed elements count)");
  }
  // The skip is tested first, because right_node starts out empty and must not be followed when
  // there is no right side.
  if (skip == RuleSkip::kNoRightSide ||
      right_node->GetPOSEntry().name().empty()) {
    out.Error("skipped: the right side names no part of speech");
    return;
  }
  if (right.find('|') != std::string::npos) {
    out.Warning("only the first part of speech of the right side counts");
  }
  // This text identifies the rule in notes, so the placeholder name of an unnamed rule is left
  // out: S, "[NP] [VP]" and "SENTENCE" give "S: [NP] [VP] -> SENTENCE".
  const std::string text =
      (name == kUnnamedRuleName ? "" : name + ": ") + left + " -> " + right;
  GrammarRule rule{
      line, text, name, {}, right_node->GetPOSEntry().name(), max_recursivity};
  // Only the part-of-speech name of each element is kept. Whatever else its description demands
  // plays no part in the check of reach.
  for (const RefHandle<POSNode>& e : elements) {
    rule.left.push_back(e->GetPOSEntry().name());
  }
  facts.rules.push_back(std::move(rule));
}

// max_recursivity belongs to the caller and is passed by reference: a key line changes it for the
// rules below, and each rule takes the value that holds at its own place in the file.
void CheckVariant(DataFacts& facts, LineFindings& out, int line,
                  const std::string& text, int& max_recursivity) {
  const RuleLine read = ReadRuleLine(text);
  switch (read.form) {
    case RuleLine::kNamedRule:
    case RuleLine::kUnnamedRule:
      CheckRule(facts, out, line, read, max_recursivity);
      return;
    case RuleLine::kKeyLine:
      if (read.name != kMaxRecursivityKey) {
        out.Warning("ignored: \"" + read.name +
                    "\" is not MAXRECURSIVITY and the line holds no \"->\"");
        return;
      }
      // The parsed value takes effect even when the text is no plain integer; the error then tells
      // which value it became.
      max_recursivity = ParseSettingInteger(read.right);
      if (!IsPlainInteger(Stripped(read.right))) {
        out.Error("MAXRECURSIVITY \"" + read.right + "\" reads as " +
                  std::to_string(max_recursivity));
      }
      if (max_recursivity <= 0) {
        out.Warning("MAXRECURSIVITY " + std::to_string(max_recursivity) +
                    ": the bottom-up parser applies none of the rules after "
                    "this line");
      }
      return;
    case RuleLine::kOther:
      out.Warning(
          "ignored: neither a rule (name: [A] [B] -> C) nor "
          "MAXRECURSIVITY: n");
      return;
  }
}

}  // namespace

// Each line loses its comment, is checked for balance, is expanded into its variants, and each
// variant is then read as a rule or a setting. The resulting rules keep file order, on which
// CheckGrammarReach depends.
void CheckGrammar(DataFacts& facts, Findings& findings) {
  const SourceFile grammar = ReadSourceFile(kGrammarFile);
  if (!grammar.readable) {
    findings.Warning(kGrammarFile, 0, "no grammar: the parsers build nothing");
    return;
  }
  int max_recursivity = kDefaultMaxRecursivity;
  for (const SourceLine& line : grammar.lines) {
    std::string text = line.text;
    if (text.find('#') != std::string::npos) text = BeforeFirst(text, "#");
    if (Stripped(text).empty()) continue;
    // Made once for each source line, outside the loop over variants, so a fault that all the
    // variants share is told once.
    LineFindings out(findings, line.number);
    if (std::count(text.begin(), text.end(), '(') !=
        std::count(text.begin(), text.end(), ')')) {
      out.Warning(
          "unbalanced parentheses: an optional group is written "
          "([ADJ])");
    }
    if (std::count(text.begin(), text.end(), '[') !=
        std::count(text.begin(), text.end(), ']')) {
      out.Error("unbalanced brackets");
    }
    try {
      std::vector<std::string> rules;
      // Two optional groups and one group of three alternatives give 2 * 2 * 3 = 12 rules. Over
      // the limit none of them is checked or added to the facts.
      if (!ExpandRuleLine(text, &rules)) {
        out.Error("skipped: the line gives more than " +
                  std::to_string(kMaxRulesPerLine) +
                  " rules (each optional group doubles them, each group of "
                  "alternatives multiplies them)");
        continue;
      }
      for (const std::string& rule : rules) {
        if (!rule.empty()) {
          CheckVariant(facts, out, line.number, rule, max_recursivity);
        }
      }
    } catch (const std::exception* e) {
      out.Error(std::string("the flattening stops here: ") + e->what());
      delete e;
    }
  }
  // The added "#" gives BeforeFirst something to find in a line without a comment. A last line
  // that holds only blanks or a comment loses nothing and is not reported.
  if (grammar.unterminated.number != 0 &&
      !Stripped(BeforeFirst(grammar.unterminated.text + "#", "#")).empty()) {
    findings.Error(kGrammarFile, grammar.unterminated.number,
                   "not read: the last line has no line break");
  }
}

void CheckGrammarReach(const DataFacts& facts, Findings& findings) {
  // Without a dictionary hardly a part of speech would be reachable, and nearly every rule would
  // get a warning.
  if (!facts.source_read) return;
  std::set<std::string> tokens = facts.dictionary_pos;
  bool bottom_up = false;
  for (const TestCaseFacts& t : facts.test_cases) {
    // Disabled test cases contribute their token parts of speech too, but only an enabled one can
    // make the order of the rules matter.
    if (!t.number_pos.empty()) tokens.insert(t.number_pos);
    if (!t.punctuation_pos.empty()) tokens.insert(t.punctuation_pos);
    if (t.enabled && !t.earley) bottom_up = true;
  }
  // Tells apart the two reasons for an unreachable element: nothing builds it, or only rules that
  // never apply do.
  std::set<std::string> built_by_some_rule;
  for (const GrammarRule& r : facts.rules) built_by_some_rule.insert(r.right);

  // Every part of speech that some sentence can have: the tokens', and the
  // right sides of rules whose elements all can be had.
  std::set<std::string> reachable = tokens;
  // Repeats until a pass adds nothing. With tokens N and V and the rules S from NP V, then NP from
  // N, the first pass adds NP, the second S and the third ends the loop. A rule that needs its own
  // result cannot start itself. The loop ends because each pass but the last adds a right side,
  // and those are finite.
  for (bool grew = true; grew;) {
    grew = false;
    for (const GrammarRule& r : facts.rules) {
      if (reachable.count(r.right)) continue;
      if (std::all_of(r.left.begin(), r.left.end(), [&](const std::string& p) {
            return reachable.count(p) != 0;
          })) {
        reachable.insert(r.right);
        grew = true;
      }
    }
  }

  std::set<std::pair<int, std::string>> reported;
  for (std::size_t i = 0; i < facts.rules.size(); ++i) {
    const GrammarRule& r = facts.rules[i];
    for (const std::string& p : r.left) {
      // One report for each element and source line, however many variants of the line hold it or
      // how often it occurs in one of them.
      if (!reported.insert({r.line, p}).second) continue;
      if (!reachable.count(p)) {
        if (!built_by_some_rule.count(p)) {
          findings.Warning(kGrammarFile, r.line,
                           "[" + p +
                               "] is no dictionary part of speech and no "
                               "rule builds it: the rule never applies");
        } else {
          findings.Warning(kGrammarFile, r.line,
                           "[" + p +
                               "] is built only by rules that never apply: "
                               "the rule never applies");
        }
        continue;
      }
      // Tokens are there before any rule is applied, so order matters only for parts of speech
      // that rules alone build, and only if an enabled test case uses the bottom-up parser.
      if (!bottom_up || tokens.count(p)) continue;
      // The bottom-up parser applies each rule once, in file order.
      int first = 0;
      for (std::size_t j = 0; j < i && first == 0; ++j) {
        if (facts.rules[j].right == p) first = facts.rules[j].line;
      }
      // A rule further up builds the element, so the order is right. Rule i itself is in neither
      // search.
      if (first != 0) continue;
      for (std::size_t j = i + 1; j < facts.rules.size() && first == 0; ++j) {
        if (facts.rules[j].right == p) first = facts.rules[j].line;
      }
      findings.Warning(kGrammarFile, r.line,
                       "[" + p + "] is first built at line " +
                           std::to_string(first) +
                           ": the bottom-up parser applies the rules in file "
                           "order, so this rule never applies there");
    }
  }

  // What a rule builds matters only inside a tree of a target part of
  // speech; SENTENCE is the target of a test case that names none.
  std::set<std::string> wanted = {"SENTENCE"};
  for (const GrammarRule& r : facts.rules) {
    wanted.insert(r.left.begin(), r.left.end());
  }
  // Targets of disabled test cases count as wanted as well, so switching a test case off brings no
  // new warning here.
  for (const TestCaseFacts& t : facts.test_cases) wanted.insert(t.target);
  std::set<int> unwanted_lines;
  for (const GrammarRule& r : facts.rules) {
    // The insertion is tried only for an unwanted right side, and it lets one warning through for
    // each source line.
    if (wanted.count(r.right) || !unwanted_lines.insert(r.line).second) {
      continue;
    }
    findings.Warning(kGrammarFile, r.line,
                     "[" + r.right +
                         "] is in no rule's left side and no test case's "
                         "TARGETPOS: what this rule builds is never used");
  }

  std::set<std::pair<int, std::string>> targets;
  for (const TestCaseFacts& t : facts.test_cases) {
    if (!t.enabled || reachable.count(t.target)) continue;
    // Points to the TARGETPOS setting, or to the test case's closing brace when the target is the
    // default.
    const int line = t.target_line != 0 ? t.target_line : t.line;
    // Test cases that share one TARGETPOS line and target give a single finding.
    if (!targets.insert({line, t.target}).second) continue;
    const std::string what =
        "no rule builds [" + t.target +
        "] and no token has it: the analysis finds no tree";
    // A target that was written down is an error; one that came by default is only a warning, and
    // it names the test case because no setting can be pointed to.
    if (t.target_line != 0) {
      findings.Error(kTestCaseFile, line, "TARGETPOS: " + what);
    } else {
      findings.Warning(kTestCaseFile, line,
                       "test case " + t.id + " (TARGETPOS " + t.target +
                           " by default): " + what);
    }
  }
}

}  // namespace quenlix
