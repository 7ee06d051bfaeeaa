// The matching methods of the "Predicate" script object (is, has, search,
// replaceAll) in real script files run through RunPredicateScript.
#include <gtest/gtest.h>

#include <string>

#include "analysis/script_run_fixture.h"

namespace quenlix_test {
namespace {

using quenlix::CPredicate;
using quenlix::RefHandle;

class MatchingMethodsRunTest : public ScriptRunTest {};

// Asks its predicate the matching questions, rewrites it, and leaves the
// answers in a new predicate as its result.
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
    "result.setPredicate('PP[' + answers + '/AFTER:' + curPredicate.desc +\n"
    "    ']');\n"
    "curPredicate = result;\n";

TEST_F(MatchingMethodsRunTest, AnswersAndRewrite) {
  RefHandle<CPredicate> input = Read("PTRANS[A:JOHN/B:PP[C:BOOK]]");
  const ScriptRun run = RunText(kAskingScript, input);
  EXPECT_TRUE(run.success);
  EXPECT_EQ(
      "PP[AFTER:PTRANS[A:JOHN/B:PP[C:PEN]]/COUNT:1/FAILED:0/FOUND:PP[C:PEN]/"
      "HAS:YES/IS:YES/NUMBER:NO/REVERSE:NO]",
      Desc(run.result));
  EXPECT_EQ("PTRANS[A:JOHN/B:PP[C:PEN]]", Desc(input));
  EXPECT_EQ("", run.output);
}

TEST_F(MatchingMethodsRunTest, FailureLineWithTheTrace) {
  Setting("JAVASCRIPTTRACE", "TRUE");
  RefHandle<CPredicate> input = Read("PTRANS[A:JOHN/B:PP[C:BOOK]]");
  const ScriptRun run = RunText(
      "print('[' + curPredicate.replaceAll('PP[C:BOOK]', 'PP[C:{Y}]') + ']')",
      input);
  EXPECT_TRUE(run.success);
  // The line comes before what the script prints after the call.
  EXPECT_NE(std::string::npos,
            run.output.find("Javascript exception in JSReplaceAll: The "
                            "variable Y is not defined for the line "
                            "\"PP[C:{Y}]\".\n[0]"))
      << run.output;
  EXPECT_EQ("PTRANS[A:JOHN/B:PP[C:BOOK]]", Desc(input));
}

}  // namespace
}  // namespace quenlix_test
