// Checks of the test-case file: the file read block by block as the reader
// reads it, every setting line checked against the key's value rule.
#include <cctype>
#include <map>
#include <set>

#include "common/calculation_context.h"
#include "common/text.h"
#include "script/script_library.h"
#include "tools/check/data_check.h"
#include "tools/check/source_lines.h"

namespace quenlix {
namespace {

const char kTestCaseFile[] = "TestCases/SimpleTestCases.txt";

struct Setting {
  std::string value;
  int line;
};

// A block being read: its settings (inherited ones included) and where
// they were written.
struct Block {
  int open_line = 0;
  std::map<std::string, Setting> settings;
  // A FAILUREREASON line whose value the ID in force then completes
  // (ID + ":" + value), and that ID. An ID written later does not change it.
  int relative_failure_line = 0;
  std::string failure_id;

  std::string Value(const std::string& key, const std::string& def) const {
    auto it = settings.find(key);
    return it == settings.end() ? def : it->second.value;
  }
  int Line(const std::string& key) const {
    auto it = settings.find(key);
    return it == settings.end() ? 0 : it->second.line;
  }
};

void CheckScriptName(const std::string& key, const std::string& name, int line,
                     Findings& findings) {
  if (name.empty() && key != "POSTPROCESSING") return;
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
  if (!LoadScript(name, kind, &path).empty()) return;
  findings.Error(
      kTestCaseFile, line,
      key + ": no script \"" + path + "\" (or it is empty): " + effect);
}

void CheckSetting(Block& block, const std::string& key,
                  const std::string& value, int line, Findings& findings) {
  const SettingKind kind = KindOfSetting(key);
  switch (kind) {
    case SettingKind::kUnknown: {
      std::string upper = key;
      ToUpper(upper);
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
      if (!IsPlainInteger(value)) {
        findings.Error(kTestCaseFile, line,
                       key + " \"" + value + "\" reads as " +
                           std::to_string(ParseSettingInteger(value)));
      }
      const std::int32_t n = ParseSettingInteger(value);
      if (key == "MAXCONCEPTUALANALYSIS" && n <= 0) {
        findings.Warning(kTestCaseFile, line,
                         "MAXCONCEPTUALANALYSIS " + std::to_string(n) +
                             ": no tree is analysed");
      } else if (key == "MAXSYNTAXPERMUTATIONS" && (n == 0 || n < -1)) {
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
    case SettingKind::kPartOfSpeech:
      if (value.empty()) {
        findings.Error(kTestCaseFile, line, key + " names no part of speech");
      }
      break;
    case SettingKind::kScriptName:
      CheckScriptName(key, value, line, findings);
      break;
    case SettingKind::kFailureReason:
      if (value == "TRUE" || value == "FALSE" ||
          value.find(':') != std::string::npos) {
        block.relative_failure_line = 0;
      } else {
        if (!IsPlainInteger(value)) {
          findings.Warning(
              kTestCaseFile, line,
              "FAILUREREASON \"" + value + "\" names no sequence number");
        }
        const std::string id = block.Value("ID", "NONE");
        block.relative_failure_line = id.empty() ? 0 : line;
        block.failure_id = id;
      }
      break;
    case SettingKind::kText:
      break;
  }
  if (key == "POSTPROCESSING") return;
  block.settings[key] = Setting{value, line};
}

TestCaseFacts FactsOf(const Block& block, int line) {
  TestCaseFacts t;
  t.line = line;
  t.id = block.Value("ID", "NONE");
  t.enabled = block.Value("ENABLED", "TRUE") == "TRUE";
  t.earley = block.Value("PARSING", "") == "multi-dim-earley";
  t.target = block.Value("TARGETPOS", "SENTENCE");
  t.target_line = block.Line("TARGETPOS");
  t.number_pos = block.Value("NUMBERPOS", "");
  t.punctuation_pos = block.Value("PUNCTUATIONPOS", "");
  t.punctuation_chars = block.Value("DETECTPUNCTUATION", "");
  return t;
}

// The punctuation settings of a test case, reported once per line that
// set them.
void CheckPunctuation(const Block& block, int closing_line,
                      std::set<int>& reported, Findings& findings) {
  const int line = block.Line("DETECTPUNCTUATION");
  if (line == 0 || reported.count(line)) return;
  const std::string chars = block.Value("DETECTPUNCTUATION", "");
  if (block.Value("PUNCTUATIONPOS", "").empty() && !chars.empty()) {
    reported.insert(line);
    findings.Warning(kTestCaseFile, line,
                     "DETECTPUNCTUATION has no effect in the test case "
                     "closed at line " +
                         std::to_string(closing_line) +
                         ": it has no PUNCTUATIONPOS");
    return;
  }
  for (char c : chars) {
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
  return text.compare(0, 1, "#") == 0 || text.compare(0, 2, "//") == 0;
}

}  // namespace

void CheckTestCases(DataFacts& facts, Findings& findings) {
  const SourceFile file = ReadSourceFile(kTestCaseFile);
  if (!file.readable) {
    findings.Warning(kTestCaseFile, 0, "no test-case file: nothing to run");
    return;
  }
  std::vector<Block> stack(1);
  std::map<std::string, int> explicit_ids;
  std::set<int> misread_failure_lines;
  std::set<int> punctuation_lines;
  std::vector<std::string> captures;
  for (const SourceLine& line : file.lines) {
    if (line.text.empty()) continue;
    std::string text = line.text;
    TrimBlanksThenTabs(text);
    if (text == "{") {
      Block block = stack.back();
      block.open_line = line.number;
      stack.push_back(block);
    } else if (text == "}") {
      if (stack.size() == 1) {
        findings.Error(kTestCaseFile, line.number,
                       "no block is open: this brace closes nothing");
        continue;
      }
      const Block& block = stack.back();
      facts.test_cases.push_back(FactsOf(block, line.number));
      CheckPunctuation(block, line.number, punctuation_lines, findings);
      const std::string id = block.Value("ID", "NONE");
      if (block.relative_failure_line != 0 && block.failure_id != id &&
          misread_failure_lines.insert(block.relative_failure_line).second) {
        findings.Error(kTestCaseFile, block.relative_failure_line,
                       "FAILUREREASON is completed with the ID in force on "
                       "its line, " +
                           block.failure_id + ", not with the ID " + id +
                           " of the test case closed at line " +
                           std::to_string(line.number));
      }
      const int id_line = block.Line("ID");
      if (id_line != 0) {
        auto seen = explicit_ids.find(id);
        if (seen != explicit_ids.end()) {
          findings.Warning(kTestCaseFile, line.number,
                           "the ID " + id +
                               " is also the ID of the test case closed at "
                               "line " +
                               std::to_string(seen->second));
        } else {
          explicit_ids[id] = line.number;
        }
      }
      stack.pop_back();
    } else if (WildcardMatch(text, "* = *", &captures, true) == 2) {
      std::string key = captures[0], value = captures[1];
      TrimBlanksThenTabs(key);
      TrimBlanksThenTabs(value);
      CheckSetting(stack.back(), key, value, line.number, findings);
    } else {
      const std::string bare = Stripped(text);
      if (bare == "{" || bare == "}") {
        findings.Error(kTestCaseFile, line.number,
                       "not read as a brace: blanks are trimmed before tabs, "
                       "so a blank after a tab stays");
      } else if (bare.find('=') != std::string::npos) {
        findings.Error(kTestCaseFile, line.number,
                       "not a setting: write KEY = value, with a blank on "
                       "each side of \"=\"");
      } else if (!IsComment(bare)) {
        findings.Warning(kTestCaseFile, line.number,
                         "ignored: neither a brace nor a KEY = value line");
      }
    }
  }
  if (file.unterminated.number != 0 &&
      !Stripped(file.unterminated.text).empty()) {
    findings.Error(kTestCaseFile, file.unterminated.number,
                   "not read: the last line has no line break");
  }
  for (std::size_t i = 1; i < stack.size(); ++i) {
    findings.Error(kTestCaseFile, stack[i].open_line,
                   "this block is never closed, so it is no test case");
  }
}

}  // namespace quenlix
