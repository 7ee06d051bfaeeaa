#include "analysis/script_runner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/calculation_context.h"
#include "common/output.h"
#include "scratch_dir.h"
#include "script/javascript_host.h"
#include "script/script_library.h"

namespace quenlix {
namespace {

using quenlix_test::ScratchDir;

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A word script that asks its predicate the matching questions, rewrites
// it, and leaves the answers in a new predicate as its result.
const char kAskingScript[] =
    "var book = new_predicate();\n"
    "book.setPredicate('PP[C:BOOK]');\n"
    "var answers = 'IS:' + curPredicate.is('PTRANS[A:JOHN]') +\n"
    "    '/NUMBER:' + curPredicate.is(42) +\n"
    "    '/HAS:' + book.has(curPredicate) +\n"
    "    '/REVERSE:' + curPredicate.has(book) +\n"
    "    '/COUNT:' + curPredicate.replaceAll('PP[C:BOOK]', 'PP[C:PEN]') +\n"
    "    '/FAILED:' + curPredicate.replaceAll('PP[C:PEN]', 'PP[C:{Y}]') +\n"
    "    '/FOUND:' + curPredicate.search('PP[C:PEN]').desc;\n"
    "var result = new_predicate();\n"
    "result.setPredicate('PP[' + answers + '/AFTER:' + curPredicate.desc + "
    "']');\n"
    "curPredicate = result;\n";

TEST(ScriptRunnerTest, MatchingMethodsInAWordScript) {
  ScratchDir dir;
  ScratchDir::Write("Conceptual Analysis/give.js", kAskingScript);
  v8::Isolate* isolate = JavascriptIsolate();
  v8::HandleScope scope(isolate);
  v8::Local<v8::Context> context =
      v8::Context::New(isolate, nullptr, GlobalTemplate());
  v8::Context::Scope context_scope(context);
  std::vector<RefHandle<CalculationContext>> cases = {
      RefHandle<CalculationContext>(new CalculationContext())};
  cases[0]->ApplySetting("JAVASCRIPTTRACE", "TRUE");
  std::int32_t index = 0;
  SetCurrentTestCases(&cases, &index);
  SetOutputFile("QuenlixOutput.txt");
  ClearFileCache();

  RefHandle<CPredicate> input(new CPredicate());
  input->SetPredicateString("PTRANS[A:JOHN/B:PP[C:BOOK]]");
  bool success = false;
  RefHandle<CPredicate> result = RunPredicateScript(
      "give", kWordScript, input, RefHandle<POSNode>(), &success);
  EXPECT_TRUE(success);
  EXPECT_EQ(
      "PP[AFTER:PTRANS[A:JOHN/B:PP[C:PEN]]/COUNT:1/FAILED:0/FOUND:PP[C:PEN]/"
      "HAS:YES/IS:YES/NUMBER:NO/REVERSE:NO]",
      result->ToString(false));
  EXPECT_EQ("PTRANS[A:JOHN/B:PP[C:PEN]]", input->ToString(false));
  // The line comes inside the run's trace, which the same setting prints.
  const std::string log = FileText("QuenlixOutput.txt");
  EXPECT_NE(std::string::npos,
            log.find("\nJavascript exception in JSReplaceAll: The variable Y "
                     "is not defined for the line \"PP[C:{Y}]\".\n"))
      << log;

  SetOutputFile("");
  ClearFileCache();
  CPredicate::ReleaseKeptAlive();
  SetCurrentTestCases(nullptr, nullptr);
}

}  // namespace
}  // namespace quenlix
