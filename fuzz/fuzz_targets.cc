// The fuzz targets. Inputs are cut into parts at NUL bytes where a target
// needs several texts.
#include "fuzz/fuzz_targets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/data_files.h"
#include "common/exceptions.h"
#include "common/pos_entry.h"
#include "common/text.h"
#include "common/wildcard_model.h"
#include "dictionary/index_structure.h"
#include "predicates/predicate.h"
#include "run/test_case_file.h"
#include "script/script_library.h"
#include "syntax/flattening.h"
#include "syntax/node_description.h"
#include "syntax/transform_rules.h"

namespace quenlix_fuzz {
namespace {

using quenlix::RefHandle;

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "Broken: %s\n", what);
  std::abort();
}

std::string Text(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

void WriteFile(const char* name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

// Byte 0: bit 0 scan-all, bit 1 the excluded set "|". Then the text, a NUL
// and the pattern.
void WildcardMatchTarget(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  const bool scan_all = (data[0] & 1) != 0;
  const char* excluded = (data[0] & 2) != 0 ? "|" : nullptr;
  const std::string rest = Text(data + 1, size - 1);
  const std::size_t nul = rest.find('\0');
  const std::string text = rest.substr(0, nul);
  const std::string pattern =
      nul == std::string::npos ? std::string() : rest.substr(nul + 1);

  std::vector<std::string> captures;
  const int count =
      quenlix::WildcardMatch(text, pattern, &captures, scan_all, excluded);
  Require(count == static_cast<int>(captures.size()), "count is list size");
  for (const std::string& capture : captures) {
    Require(!quenlix::ContainsAnyOf(capture, excluded),
            "no capture holds an excluded character");
  }
  std::vector<std::string> appended = {"old"};
  quenlix::WildcardMatch(text, pattern, &appended, scan_all, excluded);
  if (!scan_all) {
    Require(
        appended.size() == captures.size() + 1 &&
            std::equal(captures.begin(), captures.end(), appended.begin() + 1),
        "without scan-all captures are appended");
  } else {
    Require(appended == captures, "scan-all clears the list");
  }
  const auto stars = std::count(pattern.begin(), pattern.end(), '*');
  if (stars <= 4 && text.size() <= 32) {
    std::vector<std::string> expected;
    const int model = quenlix_test::ModelMatch(text, pattern, expected,
                                               scan_all, excluded, 0);
    Require(model == count && expected == captures, "agrees with the model");
  }
}

void TestCaseReaderTarget(const std::uint8_t* data, std::size_t size) {
  WriteFile("cases.txt", Text(data, size));
  for (const auto& context : quenlix::ReadTestCases("cases.txt")) {
    Require(context.get() != nullptr, "every test case has a context");
    context->GetContent();
    context->GetTargetPOS();
  }
}

// The grammar file through both passes and the rule loader. The names the
// input registered are dropped again at the end: an execution that keeps
// memory is run a second time by libFuzzer's leak check, which doubled the
// cost of every input. A line may give kGrammarRulesPerLine rules: the
// program's limit let one input load tens of thousands of rules that all
// take the same paths, at a twentieth of a second or more each.
constexpr std::size_t kGrammarRulesPerLine = 64;

void GrammarTarget(const std::uint8_t* data, std::size_t size) {
  quenlix::POSEntry::ClearRegistry();
  WriteFile("SyntaxTransform.txt", Text(data, size));
  quenlix::FlattenSyntaxTransform("SyntaxTransform.txt", "flat.txt",
                                  kGrammarRulesPerLine);
  RefHandle<quenlix::RuleSet> rules(new quenlix::RuleSet());
  quenlix::LoadTransformRules(*rules, "flat.txt");
  for (const auto& rule : rules->GetRules()) {
    Require(rule->LeftSize() >= 1, "every rule has a left side");
    Require(rules->IsProduced(rule->RightSide().GetPOSEntry().code()),
            "every right side is produced");
  }
  rules = RefHandle<quenlix::RuleSet>();
  quenlix::POSEntry::ClearRegistry();
}

void NodeDescriptionTarget(const std::uint8_t* data, std::size_t size) {
  quenlix::POSEntry::ClearRegistry();
  const std::string description = Text(data, size);
  std::vector<RefHandle<quenlix::POSNode>> nodes;
  try {
    RefHandle<quenlix::POSNode> first =
        quenlix::ParseNodeDescription(description, &nodes);
    Require(nodes.empty() ? !first : first.get() == nodes.front().get(),
            "the first node is returned");
  } catch (const std::exception* e) {
    Require(std::strcmp(e->what(), "Formatting error") == 0,
            "only a formatting error is thrown");
    delete e;
  }
  // Pairs among the first nodes only: a description may make thousands.
  const std::size_t paired = std::min<std::size_t>(nodes.size(), 32);
  for (std::size_t i = 0; i < paired; ++i) {
    const auto& a = nodes[i];
    a->GetLabel();
    for (std::size_t k = 0; k < paired; ++k) {
      const auto& b = nodes[k];
      const int match = a->Match(*b);
      Require(match == 0 || match == 1, "match gives 0 or 1");
    }
  }
  std::vector<RefHandle<quenlix::POSNode>> sequence;
  quenlix::ParseNodeSequence(description, sequence);
}

// An index file as a saved dictionary: opening, the whole check, and for a
// file that passes, every node, its spelling and the walk of each word of
// the input's last line.
void IndexFileTarget(const std::uint8_t* data, std::size_t size) {
  WriteFile("index", Text(data, size));
  try {
    quenlix::IndexStructure index("index", 64);
    index.CheckRecords(1000, 1000);
    const std::uint32_t count = index.GetNodeCount();
    for (std::uint32_t id = 1; id <= count && id <= 4096; ++id) {
      RefHandle<quenlix::IndexNode> node = index.GetNode(id);
      if (node->GetEntry() != nullptr) {
        const std::string word = index.GetSpelling(*node);
        Require(!word.empty(), "an entry has a spelling");
        index.Contains(word);
      }
    }
    quenlix::IndexCursor cursor(index.GetRoot());
    for (std::size_t i = size > 64 ? size - 64 : 0; i < size; ++i) {
      if (!index.Step(cursor, static_cast<char>(data[i]))) {
        index.Reset(cursor);
        cursor = quenlix::IndexCursor(index.GetRoot());
      }
    }
  } catch (const std::exception&) {
    // Files that are no sound index are refused; that is all they may do.
  }
}

// A construction string read into a predicate: reading either succeeds or
// fails with the program's own exceptions, both printed forms can be made,
// and one text read twice gives equal predicates. The compact text does not
// always read back to the same pairs (a literal or a variable name may hold
// "/" or "]"), so a round trip is not required.
void ConstructionStringTarget(const std::uint8_t* data, std::size_t size) {
  const std::string text = Text(data, size);
  RefHandle<quenlix::CPredicate> first(new quenlix::CPredicate());
  try {
    first->SetPredicateString(text);
  } catch (const std::exception&) {
    return;
  }
  RefHandle<quenlix::CPredicate> second(new quenlix::CPredicate());
  second->SetPredicateString(text);
  first->ToString(true);
  Require(first->ToString(false) == second->ToString(false),
          "one text prints alike");
  Require(
      first->IsEqual(second) && second->IsEqual(first) && first->IsEqual(first),
      "one text reads to equal predicates");
}

// A function script and two files it may include, cut at NUL bytes: the
// expansion ends, replaces exactly the uses statements of the script's own
// text (whatever the includes hold, the script itself among them), and
// grows the text by at most one include per statement.
void IncludeExpansionTarget(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> parts = quenlix::SplitAt(Text(data, size), '\0');
  parts.resize(3);
  std::error_code error;
  std::filesystem::create_directories(quenlix::kFunctionsFolder, error);
  const char* const names[] = {"Main.js", "A.js", "B.js"};
  for (int i = 0; i < 3; ++i) {
    WriteFile((std::string(quenlix::kFunctionsFolder) + names[i]).c_str(),
              parts[i]);
  }
  quenlix::ClearFileCache();
  const std::string expanded = quenlix::LoadFunctionScript("Main");
  std::string main = parts[0];
  if (main.compare(0, 3, "\xEF\xBB\xBF") == 0) main.erase(0, 3);
  std::size_t largest = 0;
  for (const std::string& part : parts)
    largest = std::max(largest, part.size());
  const std::size_t statements =
      quenlix::ReplaceText(main, "uses(", "uses(", -1, true);
  Require(expanded.size() <= main.size() + statements * largest,
          "at most one include per statement");
  if (main.find("uses(") == std::string::npos) {
    Require(expanded == main, "a script without includes stays as it is");
  }
}

}  // namespace

const FuzzTarget kFuzzTargets[] = {
    {"wildcard_match", WildcardMatchTarget},
    {"test_cases", TestCaseReaderTarget},
    {"grammar", GrammarTarget},
    {"node_description", NodeDescriptionTarget},
    {"index_file", IndexFileTarget},
    {"construction_string", ConstructionStringTarget},
    {"include_expansion", IncludeExpansionTarget},
};
const std::size_t kFuzzTargetCount =
    sizeof kFuzzTargets / sizeof kFuzzTargets[0];

const FuzzTarget* FindFuzzTarget(const char* name) {
  for (const FuzzTarget& target : kFuzzTargets) {
    if (std::strcmp(target.name, name) == 0) return &target;
  }
  return nullptr;
}

}  // namespace quenlix_fuzz
