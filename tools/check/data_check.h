// The static checks of quenlix-check: the data files of the working
// directory (the current directory) read the way the program reads them,
// with a finding for everything the program would silently ignore, skip or
// read otherwise than it is written. Nothing is written to the directory.
//
// The checks run in this order, each adding what it learns to DataFacts for
// the checks after it: test cases, dictionary source, grammar, then the
// reach of the rules (which needs the tokens' parts of speech, the test
// cases' number and punctuation ones among them) and the scripts.
#ifndef QUENLIX_TOOLS_CHECK_DATA_CHECK_H_
#define QUENLIX_TOOLS_CHECK_DATA_CHECK_H_

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/check/findings.h"

namespace quenlix {

// One rule as the loader will make it from one source line of the grammar.
struct GrammarRule {
  int line;                       // of "SyntaxTransform.txt"
  std::string text;               // "name: [A] [B] -> C" after expansion
  std::string name;               // "UNNAMMED" when the line gives none
  std::vector<std::string> left;  // part-of-speech names, in order
  std::string right;              // part-of-speech name
  int max_recursivity;
};

// A test case as the reader will make it.
struct TestCaseFacts {
  int line;  // of its closing brace
  std::string id;
  bool enabled;
  bool earley;             // PARSING selects the Earley parser
  std::string target;      // TARGETPOS
  int target_line;         // where TARGETPOS was set; 0 for the default
  std::string number_pos;  // NUMBERPOS
  std::string punctuation_pos;
  std::string punctuation_chars;
  bool scope_isolation = false;  // SCRIPTISOLATION = SCOPE
};

struct DataFacts {
  std::string source;  // the dictionary source file read
  // Whether it could be read. Without it every rule and word script is
  // unused, which one error says: the checks of reach and names are left out.
  bool source_read = false;
  // Upper-case word -> its parts of speech.
  std::map<std::string, std::set<std::string>> words;
  std::set<std::string> dictionary_pos;
  // Part of speech -> the source line that names it first.
  std::map<std::string, int> pos_lines;
  std::vector<GrammarRule> rules;  // in the loader's order
  std::vector<TestCaseFacts> test_cases;
};

void CheckDictionarySource(DataFacts& facts, Findings& findings);
void CheckGrammar(DataFacts& facts, Findings& findings);
void CheckTestCases(DataFacts& facts, Findings& findings);
// Rules whose elements nothing builds, and rules that the bottom-up parser
// reaches before the rules that build their elements; test cases whose
// target part of speech nothing builds.
void CheckGrammarReach(const DataFacts& facts, Findings& findings);
// Compiles every script (V8 must be initialized and a context entered),
// and checks includes and the names of word, part-of-speech and
// permutation scripts against the dictionary and the grammar.
void CheckScripts(const DataFacts& facts, Findings& findings);

// The script files the program may run: the .js files of the script
// folders, sorted.
std::vector<std::string> ScriptFiles();

// Every check above, in order; returns what they learnt.
DataFacts CheckWorkingDirectory(Findings& findings);

}  // namespace quenlix

#endif  // QUENLIX_TOOLS_CHECK_DATA_CHECK_H_
