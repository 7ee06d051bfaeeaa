// Checks of the test-case file: the file read by the program's reader,
// which tells where blocks start and end and every line it reads, and every
// setting line checked against the key's value rule.
#include <cctype>
#include <fstream>
#include <map>
#include <set>

#include "common/calculation_context.h"
#include "common/data_files.h"
#include "common/text.h"
#include "run/test_case_file.h"
#include "script/script_library.h"
#include "tools/check/data_check.h"
#include "tools/check/source_lines.h"

namespace quenlix {
namespace {

// Where the settings of a block being read were written (inherited ones
// included); the values themselves are in the reader's context.
struct Block {
  // The line that last set each key; a later line for the same key replaces the earlier one.
  std::map<std::string, int> lines;
  // A FAILUREREASON line whose value the ID in force then completes
  // (ID + ":" + value), and that ID. An ID written later does not change it.
  int relative_failure_line = 0;
  std::string failure_id;

  int Line(const std::string& key) const {
    auto it = lines.find(key);
    // 0 means that neither the block nor one around it set the key, which is unambiguous because
    // lines count from 1.
    return it == lines.end() ? 0 : it->second;
  }
};

void CheckScriptName(const std::string& key, const std::string& name, int line,
                     Findings& findings) {
  // An empty name asks for no script under DISAMBIGUATION and FEEDBACK, so there is nothing to
  // look for. For POSTPROCESSING it is still looked up.
  if (name.empty() && key != "POSTPROCESSING") return;
  // The starting values are those for POSTPROCESSING; the two other keys replace them.
  int kind = kPostProcessingScript;
  std::string effect = "every predicate is dropped";
  if (key == "DISAMBIGUATION") {
    kind = kDisambiguationScript;
    effect = "the last predicate offered wins";
  } else if (key == "FEEDBACK") {
    kind = kFeedbackScript;
    effect = "nothing runs after the analysis";
  }
  std::string path;
  // No text means missing or empty alike. LoadScript also writes the path it tried, which the
  // message shows.
  if (!LoadScript(name, kind, &path).empty()) return;
  findings.Error(
      kTestCaseFile, line,
      key + ": no script \"" + path + "\" (or it is empty): " + effect);
}

// Checks one line by the kind of its key, then records where the key was set. A bad value is
// recorded too, since the program still reads it as something; only an unknown key leaves early
// and is not.
void CheckSetting(Block& block, const CalculationContext& context,
                  const std::string& key, const std::string& value, int line,
                  Findings& findings) {
  const SettingKind kind = KindOfSetting(key);
  switch (kind) {
    case SettingKind::kUnknown: {
      std::string upper = key;
      ToUpper(upper);
      // The most specific explanation is tried first: a brace in the key, then a known key in the
      // wrong case, such as "TargetPOS" for TARGETPOS, and only then a plain unknown key.
      if (key.find_first_of("{}") != std::string::npos) {
        findings.Error(kTestCaseFile, line,
                       "a brace must stand alone on its line");
      } else if (upper != key &&
                 KindOfSetting(upper) != SettingKind::kUnknown) {
        findings.Error(
            kTestCaseFile, line,
            "unknown key \"" + key + "\": keys are upper case (" + upper + ")");
      } else {
        findings.Error(kTestCaseFile, line, "unknown key \"" + key + "\"");
      }
      return;
    }
    case SettingKind::kFlag:
      if (value != "TRUE" && value != "FALSE") {
        findings.Error(kTestCaseFile, line,
                       key + " \"" + value +
                           "\" reads as FALSE: a flag is true only for TRUE");
      }
      break;
    case SettingKind::kInteger: {
      // The message gives the number that the program's own parser makes of the text, so it shows
      // the value actually in force.
      if (!IsPlainInteger(value)) {
        findings.Error(kTestCaseFile, line,
                       key + " \"" + value + "\" reads as " +
                           std::to_string(ParseSettingInteger(value)));
      }
      // The limits are tested on the parsed number even if the text was no plain integer, so one
      // line can get two findings.
      const std::int32_t n = ParseSettingInteger(value);
      if (key == "MAXCONCEPTUALANALYSIS" && n <= 0) {
        findings.Warning(kTestCaseFile, line,
                         "MAXCONCEPTUALANALYSIS " + std::to_string(n) +
                             ": no tree is analysed");
      } else if (key == "MAXSYNTAXPERMUTATIONS" && (n == 0 || n < -1)) {
        // -1 is the one negative value with a meaning, so 0 and -2 are reported while -1 and 5 are
        // not.
        findings.Warning(kTestCaseFile, line,
                         "MAXSYNTAXPERMUTATIONS " + std::to_string(n) +
                             ": the Earley parser builds nothing (-1 means "
                             "no limit)");
      } else if (key == "SCRIPTTIMEOUT" && n <= 0) {
        findings.Warning(kTestCaseFile, line,
                         "SCRIPTTIMEOUT " + std::to_string(n) +
                             ": script runs have no time limit, a script "
                             "that never ends stops the run");
      }
      break;
    }
    case SettingKind::kParser:
      if (value != "multi-dim-earley" && value != "bottom-up") {
        findings.Error(kTestCaseFile, line,
                       "PARSING \"" + value +
                           "\" selects the bottom-up parser: only "
                           "\"multi-dim-earley\" selects the Earley parser");
      }
      break;
    case SettingKind::kIsolation:
      if (value != "SCOPE" && value != "CONTEXT") {
        findings.Error(kTestCaseFile, line,
                       "SCRIPTISOLATION \"" + value +
                           "\" gives every script run a new context: only "
                           "\"SCOPE\" shares one");
      }
      break;
    case SettingKind::kPartOfSpeech:
      if (value.empty()) {
        findings.Error(kTestCaseFile, line, key + " names no part of speech");
      }
      break;
    case SettingKind::kScriptName:
      CheckScriptName(key, value, line, findings);
      break;
    case SettingKind::kFailureReason:
      // Such a value is already complete and takes no ID. Clearing the line also drops a relative
      // value that was inherited or set earlier in the block.
      if (value == "TRUE" || value == "FALSE" ||
          value.find(':') != std::string::npos) {
        block.relative_failure_line = 0;
      } else {
        if (!IsPlainInteger(value)) {
          findings.Warning(
              kTestCaseFile, line,
              "FAILUREREASON \"" + value + "\" names no sequence number");
        }
        // The ID is kept as it is on this line, because a later line may change it; BlockClosed
        // compares the two. With the ID T1 in force, the value 7 becomes T1:7. Without an ID there
        // is nothing to compare, so the line stays 0.
        const std::string id = context.GetID();
        block.relative_failure_line = id.empty() ? 0 : line;
        block.failure_id = id;
      }
      break;
    case SettingKind::kText:
      break;
  }
  // Leaves no entry for this key, so Block::Line gives 0 for it even when it was set.
  if (key == "POSTPROCESSING") return;
  block.lines[key] = line;
}

// Takes the values from the reader's context and the places from `block`. `line` is where the test
// case closes.
TestCaseFacts FactsOf(const CalculationContext& test_case, const Block& block,
                      int line) {
  TestCaseFacts t;
  t.line = line;
  t.id = test_case.GetID();
  t.enabled = test_case.IsEnabled();
  t.earley = test_case.GetParsing() == 1;
  t.target = test_case.GetTargetPOS().name();
  // May lie in an enclosing block, as inherited lines are kept; 0 if no line set the key.
  t.target_line = block.Line("TARGETPOS");
  t.number_pos = test_case.GetNumberPOS();
  t.punctuation_pos = test_case.GetPunctuationPOS();
  t.punctuation_chars = test_case.GetDetectPunctuation();
  t.scope_isolation = test_case.GetScopeIsolation();
  return t;
}

// The punctuation settings of a test case, reported once per line that
// set them.
void CheckPunctuation(const TestCaseFacts& test_case, const Block& block,
                      std::set<int>& reported, Findings& findings) {
  const int line = block.Line("DETECTPUNCTUATION");
  // Nested test cases inherit the same setting line, so a line that already has a finding is not
  // reported again. A line without one is looked at again for the next test case, whose
  // PUNCTUATIONPOS may differ.
  if (line == 0 || reported.count(line)) return;
  const int closing_line = test_case.line;
  const std::string& chars = test_case.punctuation_chars;
  if (test_case.punctuation_pos.empty() && !chars.empty()) {
    reported.insert(line);
    findings.Warning(kTestCaseFile, line,
                     "DETECTPUNCTUATION has no effect in the test case "
                     "closed at line " +
                         std::to_string(closing_line) +
                         ": it has no PUNCTUATIONPOS");
    return;
  }
  for (char c : chars) {
    // The first letter or digit settles it: one finding per line is enough, however many such
    // characters follow.
    if (std::isalnum(static_cast<unsigned char>(c))) {
      reported.insert(line);
      findings.Warning(kTestCaseFile, line,
                       std::string("DETECTPUNCTUATION holds \"") + c +
                           "\": every such character becomes a punctuation "
                           "token, also inside words");
      return;
    }
  }
}

bool IsComment(const std::string& text) {
  // compare cuts the count to the length of the text, so an empty or one-character text is fine.
  // Leading blanks must be gone already.
  return text.compare(0, 1, "#") == 0 || text.compare(0, 2, "//") == 0;
}

// The findings of what the reader tells, block by block.
class TestCaseChecker : public TestCaseFileSink {
 public:
  // The stack starts with one Block for settings outside all braces, so back() is valid before the
  // first block opens, and outer settings have a place to be inherited from.
  TestCaseChecker(DataFacts& facts, Findings& findings)
      : facts_(facts), findings_(findings), stack_(1) {}

  // Copying the enclosing Block is what makes settings inherited. Changes go to the copy, so they
  // disappear when the block closes.
  void BlockOpened(int) override { stack_.push_back(stack_.back()); }

  void BlockClosed(int line, const CalculationContext& test_case) override {
    const Block& block = stack_.back();
    facts_.test_cases.push_back(FactsOf(test_case, block, line));
    CheckPunctuation(facts_.test_cases.back(), block, punctuation_lines_,
                     findings_);
    const std::string id = test_case.GetID();
    // Example: ID A, FAILUREREASON 3, then ID B. The value became A:3 but the test case closes as
    // B, so the line is reported. A nested block that inherits the line and sets its own ID gets
    // here too; the set keeps it to one finding per line.
    if (block.relative_failure_line != 0 && block.failure_id != id &&
        misread_failure_lines_.insert(block.relative_failure_line).second) {
      findings_.Error(kTestCaseFile, block.relative_failure_line,
                      "FAILUREREASON is completed with the ID in force on "
                      "its line, " +
                          block.failure_id + ", not with the ID " + id +
                          " of the test case closed at line " +
                          std::to_string(line));
    }
    // Compared only if some line set the ID, here or in an enclosing block. The map keeps the
    // first test case with an ID, so each later one points back to that.
    if (block.Line("ID") != 0) {
      auto seen = explicit_ids_.find(id);
      if (seen != explicit_ids_.end()) {
        findings_.Warning(kTestCaseFile, line,
                          "the ID " + id +
                              " is also the ID of the test case closed at "
                              "line " +
                              std::to_string(seen->second));
      } else {
        explicit_ids_[id] = line;
      }
    }
    // Must come last, as `block` refers to this element. The reader reports a brace that closes
    // nothing through StrayBrace, so the bottom Block stays.
    stack_.pop_back();
  }

  void StrayBrace(int line) override {
    findings_.Error(kTestCaseFile, line,
                    "no block is open: this brace closes nothing");
  }

  void SettingLine(int line, const std::string& key, const std::string& value,
                   const CalculationContext& block) override {
    CheckSetting(stack_.back(), block, key, value, line, findings_);
  }

  void IgnoredLine(int line, const std::string& text) override {
    // Removes blanks and tabs in any mix, unlike the reader, so it uncovers the brace in a line of
    // a tab, a blank and "}": the reader finds no blanks in front, removes the tab, and is left
    // with " }".
    const std::string bare = Stripped(text);
    if (bare == "{" || bare == "}") {
      findings_.Error(kTestCaseFile, line,
                      "not read as a brace: blanks are trimmed before tabs, "
                      "so a blank after a tab stays");
    } else if (bare.find('=') != std::string::npos) {
      findings_.Error(kTestCaseFile, line,
                      "not a setting: write KEY = value, with a blank on "
                      "each side of \"=\"");
    } else if (!IsComment(bare)) {
      findings_.Warning(kTestCaseFile, line,
                        "ignored: neither a brace nor a KEY = value line");
    }
  }

  void UnterminatedLine(int line, const std::string& text) override {
    // A last line of blanks and tabs loses nothing by not being read.
    if (Stripped(text).empty()) return;
    findings_.Error(kTestCaseFile, line,
                    "not read: the last line has no line break");
  }

  void UnclosedBlock(int line) override {
    findings_.Error(kTestCaseFile, line,
                    "this block is never closed, so it is no test case");
  }

 private:
  DataFacts& facts_;
  Findings& findings_;
  std::vector<Block> stack_;
  // From an ID to the closing line of the first test case that had it.
  std::map<std::string, int> explicit_ids_;
  std::set<int> misread_failure_lines_;
  std::set<int> punctuation_lines_;
};

}  // namespace

void CheckTestCases(DataFacts& facts, Findings& findings) {
  // Opened only to see whether it can be read. Without it the facts hold no test cases, and the
  // caller goes on with its other checks.
  if (!std::ifstream(kTestCaseFile)) {
    findings.Warning(kTestCaseFile, 0, "no test-case file: nothing to run");
    return;
  }
  TestCaseChecker checker(facts, findings);
  // The reader calls the checker line by line during this call, so the facts and findings are
  // complete when it returns.
  ReadTestCases(kTestCaseFile, &checker);
}

}  // namespace quenlix
