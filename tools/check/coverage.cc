// Coverage of the data by the test cases.
#include "tools/check/coverage.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <map>
#include <set>

#include "common/calculation_context.h"
#include "common/data_files.h"
#include "common/output.h"
#include "common/text.h"
#include "run/entry.h"
#include "script/javascript_host.h"
#include "script/script_failures.h"
#include "script/script_library.h"
#include "syntax/transform_rules.h"
#include "tools/common/sentence.h"

namespace quenlix {
namespace {

// Which scripts ran, told by the host's observer. A named script runs
// under its path; a function script runs as its text (includes expanded)
// followed by the call, under another name.
class ScriptWatch {
 public:
  // All the scripts start out as unused, and Ran strikes them off. A function script is also
  // loaded in its expanded form here, because the name it runs under is not its path and only its
  // text can identify it.
  explicit ScriptWatch(const std::vector<std::string>& scripts) {
    for (const std::string& path : scripts) {
      unused_.insert(path);
      if (path.compare(0, sizeof kFunctionsFolder - 1, kFunctionsFolder) != 0) {
        continue;
      }
      // The path less the folder and its last three characters, the ".js" that ScriptFiles looks
      // for: "Agree.js" in that folder gives "Agree".
      std::string name = path.substr(sizeof kFunctionsFolder - 1);
      name.resize(name.size() - 3);
      Function f{path, LoadFunctionScript(name), {}};
      std::vector<std::string> includes;
      // The includes are looked up in the file as written, because f.text already has them
      // expanded.
      WildcardMatch(GetFileText(path), "uses(*);", &includes, true);
      for (const std::string& include : includes) {
        // The name inside uses(...) is joined to the folder as it stands, so it must be spelled
        // like the file, extension included, to match an entry of unused_.
        f.includes.push_back(kFunctionsFolder + include);
      }
      // An empty text is a prefix of any source, so keeping it would mark this function as run by
      // the first script of any kind.
      if (!f.text.empty()) functions_.push_back(f);
    }
    ClearFileCache();
  }

  // A function counts as run when the source begins with its text; the call that follows is not
  // compared. The loop does not stop at a match, so two functions with the same text are both
  // struck off. Erasing a name that is no script path does nothing.
  void Ran(const std::string& name, const std::string& source) {
    unused_.erase(name);
    for (const Function& f : functions_) {
      if (source.compare(0, f.text.size(), f.text) != 0) continue;
      unused_.erase(f.path);
      // The text of an include runs as part of the function's own, so it is used whenever the
      // function is.
      for (const std::string& include : f.includes) unused_.erase(include);
    }
  }

  const std::set<std::string>& unused() const { return unused_; }

 private:
  struct Function {
    std::string path;
    std::string text;
    std::vector<std::string> includes;
  };
  std::set<std::string> unused_;
  std::vector<Function> functions_;
};

// A rule's identity as its nodes show it.
std::string RuleKey(const std::string& name, const std::string& right,
                    const std::vector<std::string>& left) {
  // The line breaks keep the fields apart: without them the left sides [A] [BC] and [AB] [C] would
  // give one key. NoteUses and CheckCoverage must both build their keys here, or no rule would
  // match its nodes.
  std::string key = name + "\n" + right;
  for (const std::string& p : left) key += "\n" + p;
  return key;
}

// Standard output is thrown away while it lives.
class Silence {
 public:
  Silence() : saved_(dup(1)) {
    // Text printed earlier may still be in the buffer; it has to leave before descriptor 1
    // changes, or it would be thrown away too.
    std::fflush(stdout);
    const int null = open("/dev/null", O_WRONLY);
    // Descriptor 1 itself is redirected, so output that bypasses stdio is dropped as well. It
    // keeps /dev/null open, and the extra descriptor can be closed.
    dup2(null, 1);
    close(null);
  }
  ~Silence() {
    // What was printed in the meantime must reach /dev/null before descriptor 1 is restored, or it
    // would show up afterwards.
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
  }
  // A copy would restore and close saved_ a second time.
  Silence(const Silence&) = delete;
  Silence& operator=(const Silence&) = delete;

 private:
  int saved_;
};

// Looks at all the nodes in the lattice, whether or not they belong to a finished tree. A leaf is
// a token and gives its part of speech; any other node gives the key of the rule that built it.
void NoteUses(const POSList& lattice, std::set<std::string>& rules,
              std::set<std::string>& pos) {
  for (const auto& by_start : lattice.Tokens()) {
    for (const auto& by_code : by_start.second) {
      for (const RefHandle<POSNode>& node : by_code.second) {
        if (node->IsLeaf()) {
          pos.insert(node->GetPOSEntry().name());
          continue;
        }
        std::vector<std::string> children;
        for (int i = 0; i < node->GetChildCount(); ++i) {
          children.push_back(node->GetChild(i)->GetPOSEntry().name());
        }
        // The construction line takes the place that the rule's name has in CheckCoverage, so the
        // two must be equal for the rule to count as used.
        rules.insert(RuleKey(node->GetConstructionLine(),
                             node->GetPOSEntry().name(), children));
      }
    }
  }
}

// Works on single bytes and ignores the locale: a non-ASCII letter ends a word, as do a hyphen and
// an apostrophe, so "don't" is read as "don" and "t".
bool IsWordCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9');
}

std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) {
    if (!text.empty()) text += ", ";
    text += word;
  }
  return text;
}

}  // namespace

std::vector<std::string> WordsWithoutToken(const std::string& sentence,
                                           const POSList& lattice) {
  std::vector<std::pair<std::int32_t, std::int32_t>> spans;
  for (const auto& by_start : lattice.Tokens()) {
    for (const auto& by_code : by_start.second) {
      for (const RefHandle<POSNode>& node : by_code.second) {
        // Only leaves are tokens. A node built by a rule spans several of them and says nothing
        // about a single word.
        if (node->IsLeaf()) {
          spans.emplace_back(node->GetStartPosition(), node->GetEndPosition());
        }
      }
    }
  }
  std::vector<std::string> words;
  std::set<std::string> listed;
  for (std::size_t i = 0; i < sentence.size();) {
    if (!IsWordCharacter(sentence[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < sentence.size() && IsWordCharacter(sentence[end])) ++end;
    const auto first = static_cast<std::int32_t>(i);
    // Token positions are compared as inclusive at both ends. In "the cat" the second word has i =
    // 4 and end = 7, so it needs a token that spans 4 to 6.
    const auto last = static_cast<std::int32_t>(end - 1);
    bool covered = false;
    for (const auto& span : spans) {
      // One token must hold the whole word, though it may be longer: a token from 0 to 6 covers
      // both words of "the cat". Two tokens that each hold half a word do not cover it.
      if (span.first <= first && span.second >= last) {
        covered = true;
        break;
      }
    }
    const std::string word = sentence.substr(i, end - i);
    // Each occurrence is tested on its own, and only uncovered words enter `listed`. The
    // comparison keeps case, so "Cat" and "cat" are two words.
    if (!covered && listed.insert(word).second) words.push_back(word);
    i = end;
  }
  return words;
}

CoverageCounts CheckCoverage(const char* program, const DataFacts& facts,
                             Findings& findings) {
  CoverageCounts counts;
  ScriptWatch watch(ScriptFiles());
  // The observer refers to the local `watch`, so it has to be removed before this function
  // returns.
  SetScriptRunObserver(
      [&watch](const std::string& name, const std::string& source) {
        watch.Ran(name, source);
      });
  std::set<std::string> used_rules, used_pos;
  struct Dropped {
    int line;
    std::string id;
    std::vector<std::string> words;
  };
  // Kept until the rule notes have been added, because Findings prints files in the order in which
  // they are first named.
  std::vector<Dropped> dropped;
  // Failures from before the run would otherwise be counted among the places read at the end.
  ClearScriptFailures();
  SetScriptFailuresTold(false);
  {
    // Lives for this block only, so standard output is back before the notes are made.
    Silence silence;
    SetOutputFile("");
    WithRunEnvironment(
        program, [&](Quenlix& engine, StackBasedContext* run_context) {
          RefHandle<RuleSet> rules(new RuleSet());
          LoadTransformRules(*rules, engine.flatFileName);
          for (std::size_t i = 0; i < engine.testCases.size(); ++i) {
            if (!engine.testCases[i]->IsEnabled()) continue;
            // ParseCurrentTestCase gets no index, so the engine must point at the test case first.
            engine.currentTestCase = static_cast<std::int32_t>(i);
            ++counts.test_cases;
            std::string failure;
            try {
              StartScriptFailureCase();
              ParsedSentence parsed = ParseCurrentTestCase(engine, rules);
              // Uses and missing words are recorded before the analysis, so a test case that fails
              // there still counts for what it parsed.
              NoteUses(*parsed.lattice, used_rules, used_pos);
              std::vector<std::string> words = WordsWithoutToken(
                  engine.testCases[i]->GetContent(), *parsed.lattice);
              if (!words.empty()) {
                // Words are distinct within a test case only: one that is missing in two test
                // cases adds 2. The size is read before `words` is moved away.
                counts.words += static_cast<int>(words.size());
                dropped.push_back(Dropped{
                    i < facts.test_cases.size() ? facts.test_cases[i].line : 0,
                    engine.testCases[i]->GetID(), std::move(words)});
              }
              engine.PerformConceptualAnalysis(run_context, parsed.lattice);
            } catch (const std::exception& e) {
              failure = e.what();
            } catch (const std::exception* e) {
              failure = e->what();
              delete e;
            }
            ClearFileCache();
            if (failure.empty()) continue;
            const int line =
                i < facts.test_cases.size() ? facts.test_cases[i].line : 0;
            // A failure ends only its own test case; the loop goes on with the next.
            findings.Error(kTestCaseFile, line,
                           "the run stops in test case " +
                               engine.testCases[i]->GetID() + ": " + failure);
          }
        });
  }
  SetScriptRunObserver(nullptr);
  SetScriptFailuresTold(true);

  std::set<std::pair<int, std::string>> noted;
  for (const GrammarRule& r : facts.rules) {
    if (used_rules.count(RuleKey(r.name, r.right, r.left))) continue;
    // Variants of one source line can come out with the same text. They get one note and count
    // once, so counts.rules equals the number of notes.
    if (!noted.insert({r.line, r.text}).second) continue;
    findings.Note(kSyntaxTransformFile, r.line,
                  "the rule " + r.text + " built no node");
    ++counts.rules;
  }
  for (const Dropped& d : dropped) {
    findings.Note("TestCases/SimpleTestCases.txt", d.line,
                  "test case " + d.id + ": no token for " + Joined(d.words));
  }
  for (const ScriptFailurePlace& p : ScriptFailurePlaces()) {
    findings.Add(Finding{p.failure.path, p.failure.line, p.failure.column,
                         Severity::kNote,
                         "failed in " + CountOf(p.runs, "run", "runs") + ": " +
                             p.failure.message});
    // Two places that failed in 3 runs and 1 run give 4 script failures in 2 places.
    counts.script_failures += p.runs;
    ++counts.failure_places;
  }
  for (const std::string& path : watch.unused()) {
    findings.Note(path, 0, "never ran");
    ++counts.scripts;
  }
  // Only parts of speech from the dictionary are checked, so one that comes solely from a test
  // case's number or punctuation setting is not noted.
  for (const std::string& pos : facts.dictionary_pos) {
    if (used_pos.count(pos)) continue;
    auto line = facts.pos_lines.find(pos);
    findings.Note(facts.source,
                  line == facts.pos_lines.end() ? 0 : line->second,
                  "no token had the part of speech " + pos);
    ++counts.parts_of_speech;
  }
  return counts;
}

std::string CoverageSummary(const CoverageCounts& counts) {
  // The three unused counts are printed even when they are 0; the clauses on words and script
  // failures appear only when there is something to count.
  return "Coverage of " +
         CountOf(counts.test_cases, "test case", "test cases") + ": " +
         CountOf(counts.rules, "rule", "rules") + ", " +
         CountOf(counts.scripts, "script", "scripts") + " and " +
         CountOf(counts.parts_of_speech, "part of speech", "parts of speech") +
         " unused" +
         (counts.words == 0 ? ""
                            : "; " + CountOf(counts.words, "word", "words") +
                                  " gave no token") +
         (counts.script_failures == 0
              ? ""
              : "; " +
                    CountOf(counts.script_failures, "script failure",
                            "script failures") +
                    " in " +
                    CountOf(counts.failure_places, "place", "places")) +
         "\n";
}

}  // namespace quenlix
