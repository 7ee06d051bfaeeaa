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

#include "analysis/node_calculation.h"
#include "common/calculation_context.h"
#include "common/data_files.h"
#include "common/exceptions.h"
#include "common/output.h"
#include "common/pos_entry.h"
#include "common/text.h"
#include "common/wildcard_model.h"
#include "dictionary/index_structure.h"
#include "predicates/predicate.h"
#include "predicates/predicate_script.h"
#include "run/test_case_file.h"
#include "script/javascript_host.h"
#include "script/script_library.h"
#include "script/stack_based_context.h"
#include "syntax/earley_parser.h"
#include "syntax/flattening.h"
#include "syntax/node_description.h"
#include "syntax/parse_budget.h"
#include "syntax/parser.h"
#include "syntax/pos_list.h"
#include "syntax/transform_rules.h"
#include "syntax/word_lattice.h"

namespace quenlix_fuzz {
namespace {

using quenlix::CFiller;
using quenlix::CPredicate;
using quenlix::FillerKind;
using quenlix::MatchResult;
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

// What the targets that run scripts need, as the program has it: V8 with the
// program's global functions, a context entered for the call, and a current
// test case whose script budget is short, so that a formula that loops
// costs a fifth of a second. The unit tests' entry has started V8 already.
class ScriptWorld {
 public:
  ScriptWorld()
      : isolate_(Isolate()),
        scope_(isolate_),
        context_(Context(isolate_)),
        entered_(context_) {
    quenlix::SetCurrentTestCases(&Cases(), &index_);
  }
  ~ScriptWorld() { quenlix::SetCurrentTestCases(nullptr, nullptr); }
  ScriptWorld(const ScriptWorld&) = delete;
  ScriptWorld& operator=(const ScriptWorld&) = delete;

  v8::Isolate* isolate() const { return isolate_; }
  v8::Local<v8::Context> context() const { return context_; }

 private:
  static v8::Isolate* Isolate() {
    if (quenlix::JavascriptIsolate() == nullptr) {
      quenlix::InitializeJavascript(nullptr);
      quenlix::RegisterGlobalFunctions(quenlix::PredicateGlobalFunctions());
      quenlix::SetOutputFile("");
    }
    return quenlix::JavascriptIsolate();
  }
  static v8::Local<v8::Context> Context(v8::Isolate* isolate) {
    static v8::Global<v8::Context>* context = nullptr;
    if (context == nullptr) {
      context = new v8::Global<v8::Context>(
          isolate,
          v8::Context::New(isolate, nullptr, quenlix::GlobalTemplate()));
    }
    return context->Get(isolate);
  }
  static const std::vector<RefHandle<quenlix::CalculationContext>>& Cases() {
    static const auto* cases = [] {
      auto* made = new std::vector<RefHandle<quenlix::CalculationContext>>();
      made->emplace_back(new quenlix::CalculationContext());
      made->front()->ApplySetting("SCRIPTTIMEOUT", "200");
      return made;
    }();
    return *cases;
  }

  v8::Isolate* isolate_;
  v8::HandleScope scope_;
  v8::Local<v8::Context> context_;
  v8::Context::Scope entered_;
  const std::int32_t index_ = 0;
};

// The predicate read from `text`, or null when the text is no predicate.
// Only the program's standard exceptions may say so.
RefHandle<CPredicate> ReadPredicate(const std::string& text) {
  RefHandle<CPredicate> predicate(new CPredicate());
  try {
    predicate->SetPredicateString(text);
  } catch (const std::exception&) {
    return RefHandle<CPredicate>();
  }
  return predicate;
}

bool IsAnswer(MatchResult answer) {
  return answer == MatchResult::NO || answer == MatchResult::MAYBE ||
         answer == MatchResult::YES;
}

bool InTree(const CPredicate* node, const CPredicate* root) {
  for (; node != nullptr; node = node->parent()) {
    if (node == root) return true;
  }
  return false;
}

// The matching methods of the script object on an instance and a pattern
// text (and a replacement text), cut at NUL bytes. Each question is asked
// of a fresh reading, as a script asks it of a predicate it has just made.
// is: one answer, one entry for equal primitives. search and has: every
// entry matched a predicate of the instance, the raw answer is the best
// entry's, and the adjusted answer is no better. replaceAll: it counts the
// raw search's YES entries. The methods' failures are standard exceptions,
// which they turn into their failure values.
void MatchingTarget(const std::uint8_t* data, std::size_t size) {
  ScriptWorld world;
  std::vector<std::string> parts = quenlix::SplitAt(Text(data, size), '\0');
  parts.resize(3);
  const std::string& instance_text = parts[0];
  const std::string& pattern_text = parts[1];
  if (!ReadPredicate(instance_text) || !ReadPredicate(pattern_text)) return;

  try {
    RefHandle<CPredicate> instance = ReadPredicate(instance_text);
    RefHandle<CPredicate> pattern = ReadPredicate(pattern_text);
    quenlix::SearchResults entries;
    const MatchResult answer = instance->IsA(pattern, &entries);
    Require(IsAnswer(answer), "is gives NO, MAYBE or YES");
    const bool same = instance->GetPrimitive() == pattern->GetPrimitive();
    Require(entries.size() == (same ? 1u : 0u),
            "is adds one entry exactly for equal primitives");
    if (same) {
      Require(entries[0].answer == answer && entries[0].adjusted == answer &&
                  entries[0].matched.get() == instance.get(),
              "the entry of is holds its answer and the instance");
    }
  } catch (const std::exception&) {
  }

  std::size_t raw_entries = 0;
  std::size_t raw_yes = 0;
  bool raw_done = false;
  MatchResult raw_answer = MatchResult::NO;
  try {
    RefHandle<CPredicate> instance = ReadPredicate(instance_text);
    RefHandle<CPredicate> pattern = ReadPredicate(pattern_text);
    quenlix::SearchResults entries;
    raw_answer = instance->Search(pattern, true, &entries);
    MatchResult best = MatchResult::NO;
    for (const quenlix::SearchEntry& entry : entries) {
      Require(IsAnswer(entry.answer) && entry.adjusted == entry.answer,
              "a raw search leaves the answers as they are");
      Require(InTree(entry.matched.get(), instance.get()),
              "search matches predicates of the instance");
      best = std::max(best, entry.answer);
      if (entry.answer == MatchResult::YES) ++raw_yes;
    }
    Require(raw_answer == best, "the raw answer is the best entry's");
    raw_entries = entries.size();
    raw_done = true;
  } catch (const std::exception&) {
  }

  try {
    // has: the instance searched with the pattern, answers adjusted.
    RefHandle<CPredicate> instance = ReadPredicate(instance_text);
    RefHandle<CPredicate> pattern = ReadPredicate(pattern_text);
    quenlix::SearchResults entries;
    const MatchResult answer = instance->Search(pattern, false, &entries);
    Require(IsAnswer(answer), "has gives NO, MAYBE or YES");
    MatchResult best = MatchResult::NO;
    for (const quenlix::SearchEntry& entry : entries) {
      Require(entry.adjusted <= entry.answer,
              "an adjusted answer is never better");
      Require(InTree(entry.matched.get(), instance.get()),
              "has matches predicates of the instance");
      best = std::max(best, entry.adjusted);
    }
    Require(answer == best, "the answer is the best adjusted one");
    if (raw_done) {
      Require(entries.size() == raw_entries && answer <= raw_answer,
              "the adjusted search compares as the raw one, no better");
    }
  } catch (const std::exception&) {
  }

  try {
    RefHandle<CPredicate> instance = ReadPredicate(instance_text);
    std::int32_t count = -1;
    RefHandle<CPredicate> result =
        instance->ReplaceAll(pattern_text, parts[2], &count);
    Require(result && result->parent() == nullptr,
            "replaceAll gives a predicate of its own");
    if (raw_done) {
      Require(count == static_cast<std::int32_t>(raw_yes),
              "replaceAll counts the matches of the raw search");
    }
    result->ToString(false);
  } catch (const std::exception&) {
  }
}

// Whether `filler` reads back from its print as an equal filler: a current
// time prints its stamp, which reads as a literal, and a literal that would
// break a pair list prints in quotes, which read as part of its text.
bool ReadsBackEqual(const CFiller& filler) {
  for (const CFiller* f = &filler; f != nullptr;
       f = f->GetAlternative().get()) {
    if (f->GetKind() == FillerKind::CurrentTime) return false;
    if (f->GetKind() == FillerKind::Literal &&
        RefHandle<CFiller>(
            new CFiller(nullptr, FillerKind::Literal, f->GetText()))
                ->ToString(false) != f->GetText()) {
      return false;
    }
  }
  return true;
}

std::size_t ChainLength(const CFiller& filler) {
  std::size_t length = 0;
  for (const CFiller* f = &filler; f != nullptr; f = f->GetAlternative().get())
    ++length;
  return length;
}

// A filler text, a variable name and a second value, cut at NUL bytes.
// A filler reads or fails with the filler's own exception; its print reads
// to a filler that prints alike, and to an equal one unless ReadsBackEqual
// says why not; every alternative after a ";" counted one inference in the
// owner and its parent. Bound in a nested predicate, the value is seen in
// the root; two values give an OR, or a standard exception when their
// texts do not form one.
void FillerTarget(const std::uint8_t* data, std::size_t size) {
  ScriptWorld world;
  std::vector<std::string> parts = quenlix::SplitAt(Text(data, size), '\0');
  parts.resize(3);
  RefHandle<CPredicate> root(new CPredicate());
  root->SetPredicateString("PP[A:PP[B:1]]");
  RefHandle<CPredicate> nested = root->GetFiller("A")->GetSubPredicate();

  RefHandle<CFiller> filler;
  try {
    filler = RefHandle<CFiller>(new CFiller(nested.get(), parts[0]));
  } catch (const CFiller::CMisconstructedFiller&) {
    return;
  }
  Require(filler->GetKind() != FillerKind::Predicate,
          "a text never reads as a nested predicate");
  const std::size_t inferences = ChainLength(*filler) - 1;
  Require(
      nested->GetInferenceCount() == static_cast<std::int32_t>(inferences) &&
          root->GetInferenceCount() == nested->GetInferenceCount(),
      "each alternative counts one inference up the tree");
  const std::string printed = filler->ToString(false);
  Require(printed == filler->ToString(true), "a text filler prints one way");
  RefHandle<CFiller> again(new CFiller(nested.get(), printed));
  Require(again->ToString(false) == printed, "a printed filler prints alike");
  if (ReadsBackEqual(*filler)) {
    Require(again->IsEqual(*filler) && filler->IsEqual(*again),
            "the printed filler reads back equal");
  }

  const std::string& name = parts[1];
  nested->SetVariableFiller(name, filler);
  RefHandle<CFiller> seen = root->GetVariable(name);
  Require(seen && seen->ToString(false) == printed,
          "a binding reaches the root");
  quenlix::VariableMap two;
  try {
    two[name].push_back(filler);
    two[name].push_back(RefHandle<CFiller>(new CFiller(root.get(), parts[2])));
  } catch (const CFiller::CMisconstructedFiller&) {
    return;
  }
  RefHandle<CPredicate> holder(new CPredicate());
  holder->ImportVariables(two);
  try {
    RefHandle<CFiller> both = holder->GetVariable(name);
    Require(both && both->GetKind() == FillerKind::Predicate &&
                both->GetSubPredicate()->GetPrimitive() == quenlix::OR,
            "two values give an OR");
  } catch (const std::exception&) {
  }
}

// A comparison filler's formula, a role filler and a variable value, cut at
// NUL bytes, in the predicate PP[AGE:<role filler>] with X bound to the
// value. Preparing the formula ends (a role or variable that brings itself
// back is cut short) and fails only with standard exceptions; the number
// of a prepared formula made only of decimal digits, the first not a zero,
// is their value.
void FormulaTarget(const std::uint8_t* data, std::size_t size) {
  ScriptWorld world;
  std::vector<std::string> parts = quenlix::SplitAt(Text(data, size), '\0');
  parts.resize(3);
  RefHandle<CPredicate> predicate(new CPredicate());
  RefHandle<CFiller> formula;
  try {
    predicate->SetPredicateString("PP[B:1]");
    predicate->SetRoleFillerPair(
        "AGE", RefHandle<CFiller>(new CFiller(predicate.get(), parts[1])), true,
        quenlix::AND);
    predicate->SetVariable("X", parts[2]);
    formula = RefHandle<CFiller>(new CFiller(predicate.get(), parts[0]));
  } catch (const std::exception&) {
    return;
  }
  if (!quenlix::IsComparisonKind(formula->GetKind())) {
    formula = RefHandle<CFiller>(
        new CFiller(predicate.get(), FillerKind::EqualTo, parts[0]));
  }
  try {
    const bool several = predicate->MathematicalEvaluation(formula);
    Require(!several, "one value of X gives no OR");
    Require(quenlix::IsComparisonKind(formula->GetKind()),
            "the prepared formula keeps its kind");
    const std::string& text = formula->GetText();
    quenlix::StackBasedContext context;
    context.SetContext(world.isolate(), world.context());
    const double number = predicate->EvaluateNumber(&context, text);
    // Digits after a leading zero are octal to the script engine, whose
    // number syntax formulas have: 065 is 53.
    if (!text.empty() && text.size() <= 15 &&
        (text[0] != '0' || text.size() == 1) &&
        text.find_first_not_of("0123456789") == std::string::npos) {
      Require(number == std::stod(text), "digits give their value");
    }
  } catch (const std::exception&) {
  }
}

// A small grammar with what makes parsers work: ambiguous attachment, left
// and right recursion, coordination and a rule for unknown stretches.
const char kSentenceRules[] =
    "MAXRECURSIVITY: 6\n"
    "NOM: [ADJ] [NOM] -> NOM\n"
    "NOMN: [NOUN] -> NOM\n"
    "NPD: [DET] [NOM] -> NP\n"
    "NPN: [NAME] -> NP\n"
    "NPP: [NP] [PP] -> NP\n"
    "NPC: [NP] [CONJ] [NP] -> NP\n"
    "PP: [PREP] [NP] -> PP\n"
    "VPT: [VERB] [NP] -> VP\n"
    "VPI: [VERB] -> VP\n"
    "VPP: [VP] [PP] -> VP\n"
    "VPC: [VP] [CONJ] [VP] -> VP\n"
    "S: [NP] [VP] -> SENTENCE\n"
    "SP: [SENTENCE] [PUNCT] -> SENTENCE\n"
    "SC: [SENTENCE] [CONJ] [SENTENCE] -> SENTENCE\n";

// The parts of speech of a word: a few words of their own, the others by
// their first byte, some with none (a word no dictionary knows).
std::vector<std::string> WordClasses(const std::string& word) {
  static const std::pair<const char*, const char*> kWords[] = {
      {"the", "DET"},   {"a", "DET"},         {"dog", "NOUN"},
      {"man", "NOUN"},  {"saw", "NOUN|VERB"}, {"park", "NOUN|VERB"},
      {"ran", "VERB"},  {"in", "PREP"},       {"with", "PREP"},
      {"and", "CONJ"},  {"or", "CONJ"},       {"old", "ADJ|NOUN"},
      {"john", "NAME"}, {".", "PUNCT"},
  };
  std::string classes;
  for (const auto& entry : kWords) {
    if (word == entry.first) classes = entry.second;
  }
  if (classes.empty()) {
    static const char* const kByByte[] = {"NOUN", "VERB",      "ADJ",  "PREP",
                                          "DET",  "NOUN|VERB", "CONJ", ""};
    classes = kByByte[static_cast<unsigned char>(word[0]) % 8];
  }
  return classes.empty() ? std::vector<std::string>()
                         : quenlix::SplitAt(classes, '|');
}

// The grammar's rules, loaded once: a new rule set would have the Earley
// parser index it and write its listing at every execution. They are
// loaded again when the registry of parts of speech was emptied since,
// which other targets do.
const RefHandle<quenlix::RuleSet>& SentenceRules() {
  static auto* rules = new RefHandle<quenlix::RuleSet>();
  static std::int32_t sentence = -1;
  if (!*rules || sentence < 0 ||
      quenlix::POSEntry::NameOfCode(sentence) != "SENTENCE") {
    WriteFile("sentence_rules.txt", kSentenceRules);
    *rules = RefHandle<quenlix::RuleSet>(new quenlix::RuleSet());
    quenlix::LoadTransformRules(**rules, "sentence_rules.txt");
    sentence = quenlix::POSEntry("SENTENCE").code();
  }
  return *rules;
}

void CheckBuilt(quenlix::POSList& lattice, std::int32_t last_end) {
  RefHandle<quenlix::POSNode> node;
  while (lattice.Next(node)) {
    Require(node->GetStartPosition() >= 0 &&
                node->GetStartPosition() <= node->GetEndPosition() &&
                node->GetEndPosition() <= last_end,
            "a node lies within the sentence");
    if (node->IsLeaf()) continue;
    const int children = node->GetChildCount();
    Require(children >= 1, "an inner node has children");
    Require(node->GetChild(0)->GetStartPosition() == node->GetStartPosition() &&
                node->GetChild(children - 1)->GetEndPosition() ==
                    node->GetEndPosition(),
            "a node spans its children");
    for (int i = 1; i < children; ++i) {
      Require(node->GetChild(i)->GetStartPosition() ==
                  node->GetChild(i - 1)->GetBridgePosition(),
              "each child starts where the one before bridges to");
    }
  }
}

// Enough words for the parsers' chains to multiply; more would only make
// each execution slower.
constexpr std::size_t kMaxSentenceWords = 48;

// A sentence of at most kMaxSentenceWords words, parsed with the grammar
// above by both parsers, each on a lattice of its own, under a parse budget
// of 8 MB, which the ambiguous ones reach.
// The property is that both end within libFuzzer's time and memory limits;
// what they build is checked for its shape: every node within the sentence,
// each inner node spanning its children, which follow one another.
void SentenceTarget(const std::uint8_t* data, std::size_t size) {
  ScriptWorld world;
  std::vector<quenlix_test::LatticeWord> words;
  int position = 0;
  for (const std::string& word : quenlix::SplitAt(Text(data, size), ' ')) {
    if (word.empty() || words.size() == kMaxSentenceWords) continue;
    quenlix_test::LatticeWord w;
    w.spelling = word;
    w.pos = WordClasses(word);
    w.start = position;
    w.end = position + static_cast<int>(word.size()) - 1;
    position = w.end + 2;
    words.push_back(std::move(w));
  }
  if (words.empty()) return;
  const RefHandle<quenlix::RuleSet>& rules = SentenceRules();
  const std::uint64_t budget = quenlix::ParseMemoryBudget();
  quenlix::SetParseMemoryBudget(std::uint64_t{8} << 20);
  for (int earley = 0; earley < 2; ++earley) {
    RefHandle<quenlix::POSList> lattice = quenlix_test::Lattice(words);
    RefHandle<quenlix::Parser> parser(
        earley ? static_cast<quenlix::Parser*>(
                     new quenlix::MultiDimEarleyParser(rules))
               : new quenlix::BottomUpParser(rules));
    parser->Parse(lattice);
    CheckBuilt(*lattice, words.back().end);
  }
  quenlix::SetParseMemoryBudget(budget);
}

// Two texts (cut at the first NUL; the second may hold NUL bytes) through
// the junction's call of entityJunction and back: a Hooks script that
// returns its arguments joined gets exactly the bytes it was given, quotes,
// backslashes, line breaks and bytes above 127 included, and returning the
// first gives the first.
void JunctionTarget(const std::uint8_t* data, std::size_t size) {
  ScriptWorld world;
  const std::string input = Text(data, size);
  const std::size_t nul = input.find('\0');
  const std::string current = input.substr(0, nul);
  const std::string previous =
      nul == std::string::npos ? std::string() : input.substr(nul + 1);
  std::error_code error;
  std::filesystem::create_directories(quenlix::kFunctionsFolder, error);
  WriteFile((std::string(quenlix::kFunctionsFolder) + "Hooks.js").c_str(),
            "function entityJunction(current, previous) {\n"
            "  return joined ? current + '|' + previous : current;\n"
            "}\n");
  quenlix::ClearFileCache();
  const std::string call = quenlix::EntityJunctionCall(current, previous);
  // The program runs each junction in a fresh context; the literals read
  // the same in any, and one context for all keeps the target fast.
  v8::Local<v8::Context> context = world.context();
  for (int joined = 0; joined < 2; ++joined) {
    v8::HandleScope scope(world.isolate());
    quenlix::SetJavascriptVariable(context, "joined",
                                   v8::Boolean::New(world.isolate(), joined));
    const std::string returned = quenlix::ToNativeString(
        quenlix::ExecuteFunctionCall(context, "Hooks", call, "POSNode::Hooks"));
    Require(returned == (joined ? current + "|" + previous : current),
            "the junction gets the texts byte for byte");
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
    {"matching", MatchingTarget},
    {"filler", FillerTarget},
    {"formula", FormulaTarget},
    {"sentence", SentenceTarget},
    {"junction", JunctionTarget},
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
