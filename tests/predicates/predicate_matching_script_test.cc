/*
 * Drives the matching methods of Predicate objects from script and compares their results, as
 * text, and the message log. Each source runs against newly read predicates, so no case depends on
 * an earlier one. A fault inside these methods does not reach the script as an exception: the call
 * gives a neutral value, NO or 0, and a line goes to the log if tracing is on.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/calculation_context.h"
#include "common/output.h"
#include "predicates/predicate.h"
#include "predicates/predicate_fixture.h"
#include "predicates/predicate_script.h"
#include "scratch_dir.h"
#include "script/javascript_host.h"
#include "script/script_library.h"

namespace quenlix {
namespace {

using quenlix_test::Read;
using quenlix_test::ScratchDir;

// A file that cannot be opened gives an empty string, so an empty log and an absent one compare
// equal.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Scripts see t (a predicate with a nested one), x (a flat one) and p (a
// pattern) as Predicate objects; messages go to a log in a scratch folder.
class MatchingScriptTest : public testing::Test {
 protected:
  // context_ is a local handle, so scope_ must be open before it is created. Members are
  // initialized in the order of their declaration, which therefore matters.
  MatchingScriptTest()
      : isolate_(JavascriptIsolate()),
        scope_(isolate_),
        context_(v8::Context::New(isolate_, nullptr, GlobalTemplate())) {
    SetOutputFile("QuenlixOutput.txt");
    ClearFileCache();
    cases_.emplace_back(new CalculationContext());
    cases_[0]->ApplySetting("JAVASCRIPTTRACE", "TRUE");
    SetCurrentTestCases(&cases_, &index_);
  }
  ~MatchingScriptTest() override {
    // The registration points into cases_ and index_, which are destroyed after this body, so it
    // is withdrawn first.
    SetCurrentTestCases(nullptr, nullptr);
    SetOutputFile("");
    ClearFileCache();
  }

  // Runs `source` with fresh t, x and p and gives its value as text.
  std::string Text(const std::string& source) {
    // Sources may change the predicates, for example through setPredicate, so each run gets new
    // ones. The members keep them alive afterwards, which lets a test inspect what the script did.
    t_ = Read("PTRANS[A:JOHN/B:PP[C:BOOK]]");
    x_ = Read("PTRANS[A:JOHN/B:BOOK]");
    p_ = Read("PP[C:BOOK]");
    SetJavascriptVariable(context_, "t", t_.get());
    SetJavascriptVariable(context_, "x", x_.get());
    SetJavascriptVariable(context_, "p", p_.get());
    return ValueToString(ExecuteScript(context_, source, "test", true), 0);
  }

  // Declared first, so the directory exists before the constructor sets the log file and is
  // destroyed after the other members.
  ScratchDir dir_;
  v8::Isolate* isolate_;
  v8::HandleScope scope_;
  v8::Local<v8::Context> context_;
  std::vector<RefHandle<CalculationContext>> cases_;
  std::int32_t index_ = 0;
  RefHandle<CPredicate> t_, x_, p_;
};

// Arguments may be Predicate objects or construction strings; other values count as no match.
// Because has uses adjusted answers, a match under NOT gives NO there, while search returns that
// same part. In the {DEFINED} case both nested predicates match, and the one under A is found
// first.
TEST_F(MatchingScriptTest, Answers) {
  const struct {
    const char* source;
    const char* expected;
  } cases[] = {
      {"x.is('PTRANS[A:JOHN]')", "YES"},
      {"x.is('PTRANS[A:JOHN/C:X]')", "MAYBE"},
      {"x.is('MTRANS[A:JOHN]')", "NO"},
      {"x.is(42)", "NO"},
      {"x.is({})", "NO"},
      {"x.is(t)", "NO"},
      {"t.is(t)", "YES"},
      {"typeof x.is('PTRANS[A:JOHN]')", "string"},
      // has: does the argument contain something that is-a this predicate.
      {"p.has(t)", "YES"},
      {"t.has(p)", "NO"},
      {"p.has('PTRANS[B:NOT[VALUE:PP[C:BOOK]]]')", "NO"},
      {"p.has('PTRANS[B:OR[VALUE1:PP[C:BOOK]/VALUE2:PP[C:PEN]]]')", "MAYBE"},
      {"p.has('PP[C:BOOK/D:RED]')", "YES"},
      {"p.has(null)", "NO"},
      // search: the first YES in search order, raw answers.
      {"t.search('PP[C:BOOK]').desc", "PP[C:BOOK]"},
      {"t.search(p).desc", "PP[C:BOOK]"},
      {"t.search('PTRANS[A:JOHN]').desc", "PTRANS[A:JOHN/B:PP[C:BOOK]]"},
      {"t.search('PP[C:PEN]')", "0"},
      {"t.search('PP[A:JOHN]')", "0"},
      {"t.search(7)", "0"},
      {"t.setPredicate('PP[A:PP[C:1/D:2]/B:PP[C:1/D:1]]');"
       " t.search('PP[C:1/D:{DEFINED}]').desc",
       "PP[C:1/D:2]"},
      {"t.setPredicate('PTRANS[B:NOT[VALUE:PP[C:BOOK]]]');"
       " t.search(p).desc",
       "PP[C:BOOK]"},
      // The match is the nested predicate itself, not a copy.
      {"t.search(p).setRoleFillerPair('D', 'RED'); t.desc",
       "PTRANS[A:JOHN/B:PP[C:BOOK/D:RED]]"},
      // An inference of a pattern text lives on in the instance.
      {"t.search('PTRANS[A:JOHN;MARY]');"
       " t.is('PTRANS[A:{X}]') + ' ' + t.getVariable('X') + ' ' + t.desc",
       "YES MARY PTRANS[A:MARY/B:PP[C:BOOK]]"},
      // replaceAll: the count as text, this predicate rebuilt.
      {"t.replaceAll('PP[C:BOOK]', 'PP[C:PEN]') + ' ' + t.desc",
       "1 PTRANS[A:JOHN/B:PP[C:PEN]]"},
      {"typeof t.replaceAll('PP[C:BOOK]', 'PP[C:PEN]')", "string"},
      {"t.replaceAll('PP[C:INK]', 'PP[C:PEN]') + ' ' + t.desc",
       "0 PTRANS[A:JOHN/B:PP[C:BOOK]]"},
      {"t.setPredicate('PTRANS[A:PP[C:BOOK]/B:PP[C:BOOK]]');"
       " t.replaceAll('PP[C:BOOK]', 'PP[C:PEN]') + ' ' + t.desc",
       "2 PTRANS[A:PP[C:PEN]/B:PP[C:PEN]]"},
      {"t.replaceAll('PP[C:{X}]', 'PP[D:{X}]') + ' ' + t.desc",
       "1 PTRANS[A:JOHN/B:PP[D:BOOK]]"},
      // Own variables stay; nested predicates are new objects afterwards.
      {"t.setVariable('Z', 'ZED'); var m = t.search(p);"
       " t.replaceAll('PP[C:BOOK]', 'PP[C:PEN]');"
       " t.getVariable('Z') + ' ' + m.desc + ' ' + t.search('PP[C:PEN]').desc",
       "ZED PP[C:BOOK] PP[C:PEN]"},
      {"t.abort(); t.replaceAll('PP[C:BOOK]', 'PP[C:PEN]'); t.desc",
       "PTRANS[A:JOHN/B:PP[C:PEN]]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.expected, Text(c.source));
  }
  // Tracing is on, so an empty log shows that no case above hid a fault behind a neutral value.
  EXPECT_EQ("", FileText("QuenlixOutput.txt"));
  // Text reads a new t_ first, so the flag checked next reflects this source alone: abort is
  // called, and replaceAll must leave the flag cleared.
  Text("t.abort(); t.replaceAll('PP[C:BOOK]', 'PP[C:PEN]')");
  EXPECT_FALSE(t_->IsAborted());
}

// In the first case x holds no PP[C:BOOK], so the unbound Y never matters and nothing is logged.
// The same replacement on t finds a match, fails and leaves t as it was. Percent signs must reach
// the log unchanged.
TEST_F(MatchingScriptTest, FailuresGiveNeutralValuesAndOneLine) {
  const struct {
    const char* source;
    const char* expected;
    const char* line;
  } cases[] = {
      {"x.replaceAll('PP[C:BOOK]', 'PP[C:{Y}]') + ' ' + x.desc",
       "0 PTRANS[A:JOHN/B:BOOK]", ""},
      {"t.replaceAll('PP[C:BOOK]', 'PP[C:{Y}]') + ' ' + t.desc",
       "0 PTRANS[A:JOHN/B:PP[C:BOOK]]",
       "Javascript exception in JSReplaceAll: The variable Y is not defined "
       "for the line \"PP[C:{Y}]\".\n"},
      {"t.replaceAll('PP[C:BOOK]', 'PP[C:{Y}/D:%s%n%d]')", "0",
       "Javascript exception in JSReplaceAll: The variable Y is not defined "
       "for the line \"PP[C:{Y}/D:%s%n%d]\".\n"},
      {"t.replaceAll('PP[C:BOOK', 'PP[C:PEN]')", "0",
       "Javascript exception in JSReplaceAll: The predicate construction "
       "string 'PP[C:BOOK' does not end with a role-filler pairs suffix.\n"},
      {"x.is('PTRANS[A:')", "NO",
       "Javascript exception in JSIsA: The predicate construction string "
       "'PTRANS[A:' does not end with a role-filler pairs suffix.\n"},
      {"x.is('PTRANS[A:<{Q}]')", "NO",
       "Javascript exception in JSIsA: The variable Q is not defined.\n"},
      {"x.has('FOO[A:1]')", "NO",
       "Javascript exception in JSHas: FOO is not a primitive.\n"},
      {"x.search('PP[]')", "0",
       "Javascript exception in JSSearch: A valid predicate needs at least "
       "one role-filler pair.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    // Setting the log file again starts it empty, so the comparison below covers this case alone.
    SetOutputFile("QuenlixOutput.txt");
    EXPECT_EQ(c.expected, Text(c.source));
    EXPECT_EQ(c.line, FileText("QuenlixOutput.txt"));
  }
  // The setting governs only the message: the failing call still gives NO.
  cases_[0]->ApplySetting("JAVASCRIPTTRACE", "FALSE");
  SetOutputFile("QuenlixOutput.txt");
  EXPECT_EQ("NO", Text("x.is('PTRANS[A:')"));
  EXPECT_EQ("", FileText("QuenlixOutput.txt"));
}

}  // namespace
}  // namespace quenlix
