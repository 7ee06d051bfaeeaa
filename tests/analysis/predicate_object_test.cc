// The "Predicate" script object and the global predicate functions, seen by
// real script files run through RunPredicateScript.
#include <gtest/gtest.h>

#include <string>

#include "analysis/script_run_fixture.h"
#include "predicates/predicate_script.h"
#include "syntax/pos_node.h"

namespace quenlix_test {
namespace {

using quenlix::CPredicate;
using quenlix::RefHandle;

class PredicateObjectTest : public ScriptRunTest {};

// One row of the table below: a script is run on the given predicate and everything it prints is
// compared exactly.
struct PrintCase {
  // Shown by SCOPED_TRACE, so that a failure names its row.
  const char* what;
  const char* input;  // construction string of curPredicate; "" for none
  const char* script;
  const char* printed;
};

// The print function adds no line break, so consecutive outputs run together: in
// "0AND[VALUE1:1/VALUE2:2]" the 0 is the return value of setRoleFillerPair. A third argument of 0
// combines the new value with the old one, while 1 or no argument replaces it. Roles are kept in
// sorted order, so getFiller(0) on PP[B:2/A:1] gives the filler of A. Unknown roles and indexes
// outside the range give 0, and setRoleOperation on the absent role C adds nothing.
TEST_F(PredicateObjectTest, MethodsAndProperties) {
  const PrintCase cases[] = {
      {"a new predicate", "",
       "print(curPredicate.primitive + '|' + curPredicate.initialized())",
       "0|false"},
      {"desc and primitive after setPredicate", "",
       "var r = curPredicate.setPredicate('PTRANS[A:JOHN]');"
       "print([r, curPredicate.desc, curPredicate.primitive,"
       " curPredicate.initialized()].join('|'))",
       "0|PTRANS[A:JOHN]|PTRANS|true"},
      {"output is the pretty form", "PTRANS[A:JOHN/B:BOOK]",
       "print(curPredicate.output)", "PTRANS[A:JOHN\n       B:BOOK]"},
      {"desc is read only", "PP[A:1]",
       "curPredicate.desc = 'X[]'; print(curPredicate.desc)", "PP[A:1]"},
      {"primitive is written by name", "PP[A:1]",
       "curPredicate.primitive = 'MOVE'; print(curPredicate.desc)",
       "MOVE[A:1]"},
      {"a second value combines with AND", "PP[X:0]",
       "curPredicate.setRoleFillerPair('A', 1);"
       "print(curPredicate.setRoleFillerPair('A', 2, 0));"
       "print(curPredicate.getFiller('A'))",
       "0AND[VALUE1:1/VALUE2:2]"},
      {"or with OR", "PP[X:0]",
       "curPredicate.setRoleFillerPair('A', 1);"
       "curPredicate.setRoleFillerPair('A', 2, 0, 'OR');"
       "print(curPredicate.getFiller('A'))",
       "OR[VALUE1:1/VALUE2:2]"},
      {"replace by default and with 1", "PP[A:1/B:1]",
       "curPredicate.setRoleFillerPair('A', 2);"
       "curPredicate.setRoleFillerPair('B', 3, 1);"
       "print(curPredicate.desc)",
       "PP[A:2/B:3]"},
      {"the value is a filler, never a nested predicate", "PP[X:0]",
       "curPredicate.setRoleFillerPair('A', 'PP[B:1]');"
       "print(curPredicate.desc)",
       "PP[A:PP[B:1]/X:0]"},
      {"getFiller by index in role order and by exact role", "PP[B:2/A:1]",
       "print([curPredicate.getFiller(0), curPredicate.getFiller(1),"
       " curPredicate.getFiller(2), curPredicate.getFiller(-1),"
       " curPredicate.getFiller('B'), curPredicate.getFiller('a')].join('|'))",
       "1|2|0|0|2|0"},
      {"getFiller with neither an integer nor a text", "PP[A:1]",
       "print([curPredicate.getFiller(0.5), curPredicate.getFiller({}),"
       " curPredicate.getFiller(true), curPredicate.getFiller()].join('|'))",
       "0|0|0|0"},
      {"getRole", "PP[B:2/A:1]",
       "print([curPredicate.getRole(0), curPredicate.getRole(1),"
       " curPredicate.getRole(2)].join('|'))",
       "A|B|0"},
      {"variables", "PP[A:1]",
       "var none = curPredicate.getVariable('X');"
       "curPredicate.setVariable('X', 'DOG');"
       "print(none + '|' + curPredicate.getVariable('X'))",
       "0|DOG"},
      {"setRoleOperation", "PP[A:5/B:6]",
       "curPredicate.setRoleOperation('A', '<');"
       "curPredicate.setRoleOperation('C', '<');"
       "print(curPredicate.desc)",
       "PP[A:<5/B:6]"},
      {"a wrapper's string form is its class tag", "PP[A:1]",
       "print(String(curPredicate))", "[object Predicate]"},
  };
  for (const PrintCase& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty input string becomes a null handle, which is how a row asks for a run that starts
    // with a new predicate.
    RefHandle<CPredicate> input =
        *c.input ? Read(c.input) : RefHandle<CPredicate>();
    ScriptRun run = RunText(c.script, input);
    EXPECT_TRUE(run.success);
    EXPECT_EQ(c.printed, run.output);
  }
}

// setPredicate returns 0 here just as it does on success, and the run itself succeeds. A script or
// its caller can recognise the failure only by the state left behind: the abort mark, the UNSET
// primitive and the emptied variables.
TEST_F(PredicateObjectTest, MalformedStringEmptiesAndAbortsThePredicate) {
  const char* script =
      "print(curPredicate.setPredicate('PTRANS[A:') + '|' +"
      " curPredicate.primitive + '|' + curPredicate.desc);";
  const std::string line =
      "Javascript exception in JSSetPredicate: The predicate construction "
      "string 'PTRANS[A:' does not end with a role-filler pairs suffix.\n";
  // The trace setting may change only what is printed; the effect on the predicate has to be the
  // same with and without it.
  for (bool trace : {false, true}) {
    SCOPED_TRACE(trace);
    Setting("JAVASCRIPTTRACE", trace ? "TRUE" : "FALSE");
    RefHandle<CPredicate> input = Read("PP[A:1]");
    input->SetVariable("X", "DOG");
    ScriptRun run = RunText(script, input);
    EXPECT_TRUE(run.success);
    // Handles are compared, so the result is the input object itself, changed in place.
    EXPECT_EQ(input, run.result);
    EXPECT_TRUE(input->IsAborted());
    EXPECT_EQ("UNSET[]", Desc(input));
    EXPECT_TRUE(input->GetVariableMap().empty());
    if (trace) {
      // The line comes from inside the traced run, before its footer.
      const std::size_t at = run.output.find(line + "0|0|UNSET[]");
      EXPECT_NE(std::string::npos, at) << run.output;
      // The first and the last occurrence coincide, so the message is printed exactly once.
      EXPECT_EQ(at, run.output.rfind(line));
    } else {
      EXPECT_EQ("0|0|UNSET[]", run.output);
    }
  }
}

// Both scripts abort first and then store a value. The second gives PP[A:2] as well, because
// setRoleFillerPair without a third argument replaces the old filler instead of combining the two.
TEST_F(PredicateObjectTest, SettingClearsTheAbortedMark) {
  const char* scripts[] = {
      "curPredicate.abort(); curPredicate.setPredicate('PP[A:2]')",
      "curPredicate.abort(); curPredicate.setRoleFillerPair('A', 2)",
  };
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    RefHandle<CPredicate> input = Read("PP[A:1]");
    ScriptRun run = RunText(script, input);
    EXPECT_TRUE(run.success);
    EXPECT_FALSE(input->IsAborted());
    EXPECT_EQ("PP[A:2]", Desc(run.result));
  }
}

// These failures differ from the malformed string above: the whole run fails, the text after the
// statement is not printed, and the predicate stays as it was. The last two scripts call a
// Predicate method on a plain object and on a node object, so the receiver's type is checked too.
TEST_F(PredicateObjectTest, UncaughtFailuresFailTheRun) {
  const char* scripts[] = {
      "curPredicate.primitive = 'FOO'",
      "curPredicate.primitive = 'UNSET'",
      "curPredicate.setRoleFillerPair('A', 2, 0, 'FOO')",
      "curPredicate.setRoleFillerPair('A', '{X')",
      "curPredicate.setVariable('X', '')",
      // Still fails when the script catches: native failures end the run.
      "try { curPredicate.primitive = 'FOO' } catch (e) {}",
      "curPredicate.abort.call({})",
      "curPredicate.desc; Object.getOwnPropertyDescriptor("
      "Object.getPrototypeOf(curPredicate), 'abort').value.call(curNode)",
  };
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    // A new input for every script, so that a change made by one cannot hide behind the next.
    RefHandle<CPredicate> input = Read("PP[A:1]");
    ScriptRun run =
        RunText(std::string(script) + "; print('not reached')", input);
    EXPECT_FALSE(run.success);
    EXPECT_EQ(input, run.result);
    EXPECT_EQ("PP[A:1]", Desc(input));
    EXPECT_EQ("", run.output);
  }
}

// Both trace calls come before the print, yet their text follows "ran", so traces are collected
// and written when the script has ended. The syntactic context is printed once for the run, and a
// "Context:" line only for the call that was given a text. Each call contributes one Inspect(1)
// text.
TEST_F(PredicateObjectTest, TraceIsPrintedAfterTheRun) {
  quenlix::SetSyntacticContext("[S [NOUN] [VERB]]");
  RefHandle<CPredicate> input = Read("PP[A:1]");
  ScriptRun run = RunText(
      "curPredicate.trace('first'); curPredicate.trace(); print('ran\\n')",
      input);
  EXPECT_TRUE(run.success);
  EXPECT_EQ("ran\nSyntactic context: [S [NOUN] [VERB]]\nContext: first\n" +
                input->Inspect(1) + input->Inspect(1),
            run.output);
  // The trace went with its run.
  run = RunText("print('quiet')", input);
  EXPECT_EQ("quiet", run.output);
}

TEST_F(PredicateObjectTest, NewPredicateIsKeptAlive) {
  // The count covers the whole process and may already include predicates of earlier tests, so
  // only the difference is checked.
  const std::size_t kept = CPredicate::KeptAliveCount();
  ScriptRun run = RunText(
      "var p = new_predicate(); print(p.initialized() + '|' + p.desc);"
      "p.setPredicate('PP[A:1]'); curPredicate = p;",
      Read("PP[B:1]"));
  EXPECT_TRUE(run.success);
  EXPECT_EQ("false|UNSET[]", run.output);
  EXPECT_EQ("PP[A:1]", Desc(run.result));
  // The input and the new predicate.
  EXPECT_EQ(kept + 2, CPredicate::KeptAliveCount());
  // One reference is held by run.result and the other by the kept-alive store; the script
  // variables add none of their own.
  EXPECT_EQ(2, run.result.use_count());
}

TEST_F(PredicateObjectTest, ResultPredicateOfTheTestCase) {
  ScriptRun run = RunText("print(getResultPredicate())");
  // A script sees 0 where no result predicate has been set, while the C++ side holds a null
  // handle.
  EXPECT_EQ("0", run.output);
  EXPECT_FALSE(TestCase().GetResultPredicate());

  RefHandle<CPredicate> input = Read("PP[A:1]");
  run = RunText("print(setResultPredicate(curPredicate))", input);
  EXPECT_EQ("0", run.output);
  // The test case shares the script's predicate instead of copying it, so later changes to that
  // object would show in the result.
  EXPECT_EQ(input, TestCase().GetResultPredicate());

  // Values that are no Predicate object set nothing.
  const char* others[] = {"{}", "curNode", "5", "'PP[B:2]'", "undefined"};
  // The text 'PP[B:2]' is among the refused values: setResultPredicate does not build a predicate
  // from a string. Each run still succeeds and the earlier result stays in place.
  for (const char* other : others) {
    SCOPED_TRACE(other);
    run = RunText(std::string("setResultPredicate(") + other +
                  "); print(getResultPredicate().desc)");
    EXPECT_TRUE(run.success);
    EXPECT_EQ("PP[A:1]", run.output);
    EXPECT_EQ(input, TestCase().GetResultPredicate());
  }
}

TEST(ResultPredicateTest, SameOneKeepsOneReferenceAndCopiesShare) {
  RefHandle<CPredicate> p(new CPredicate());
  quenlix::CalculationContext context;
  context.SetResultPredicate(p);
  context.SetResultPredicate(p);
  // One reference belongs to p and one to the context. Setting the same predicate again must
  // release as many references as it takes.
  EXPECT_EQ(2, p.use_count());
  {
    quenlix::CalculationContext copy(context);
    EXPECT_EQ(p, copy.GetResultPredicate());
    // The copied context holds a reference to the same predicate, which goes away at the end of
    // this block.
    EXPECT_EQ(3, p.use_count());
  }
  // A null handle clears the result. The copy is gone by now, so p is the only owner left.
  context.SetResultPredicate(RefHandle<CPredicate>());
  EXPECT_EQ(1, p.use_count());
}

// A Predicate object is passed through and a string is read as a construction string; anything
// else gives a null handle, which Desc shows as "(none)". The node is the telling case, being a
// wrapped native object of another type. The parentheses around {} make the script parse it as an
// object instead of an empty block.
TEST_F(PredicateObjectTest, PredicateArgumentTakesObjectsAndStringsOnly) {
  v8::Isolate* isolate = quenlix::JavascriptIsolate();
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  RefHandle<CPredicate> p = Read("PP[A:1]");
  RefHandle<quenlix::POSNode> node(
      new quenlix::POSNode(quenlix::POSEntry("NOUN"), "dog", 0, 2, 4, ""));
  // The variables are set from raw pointers; the handles p and node stay in scope for as long as
  // the scripts below use them.
  quenlix::SetJavascriptVariable(context, "p", p.get());
  quenlix::SetJavascriptVariable(context, "n", node.get());
  const struct {
    const char* value;
    const char* read;
  } cases[] = {
      {"p", "PP[A:1]"}, {"'MOVE[B:2]'", "MOVE[B:2]"},
      {"n", "(none)"},  {"({})", "(none)"},
      {"42", "(none)"}, {"null", "(none)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    RefHandle<CPredicate> read = quenlix::PredicateArgument(
        isolate, quenlix::ExecuteScript(context, c.value, "test", true));
    EXPECT_EQ(c.read, Desc(read));
  }
  // An object argument gives back the same predicate, not a copy with equal text.
  EXPECT_EQ(p,
            quenlix::PredicateArgument(
                isolate, quenlix::ExecuteScript(context, "p", "test", true)));
  // A malformed string is reported by an exception instead of a null handle, so callers can tell
  // it from an argument of the wrong type.
  EXPECT_THROW(
      quenlix::PredicateArgument(
          isolate, quenlix::ExecuteScript(context, "'PP[A:'", "test", true)),
      CPredicate::CMisconstructedPredicateString);
}

TEST_F(PredicateObjectTest, KeptValueOutlivesTheTreeItCameFrom) {
  v8::Isolate* isolate = quenlix::JavascriptIsolate();
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  RefHandle<CPredicate> tree = Read("PP[A:MOVE[B:2]]");
  // Only a raw pointer is taken, so the test itself holds no reference that could keep the nested
  // predicate alive.
  CPredicate* nested = tree->GetFiller("A")->GetSubPredicate().get();
  quenlix::SetJavascriptVariable(
      context, "kept", quenlix::PredicateValue(isolate, nested, true));
  // Replacing the content of the tree drops its reference to MOVE[B:2]. The script variable can
  // still be read afterwards only because PredicateValue was called with true, which keeps the
  // predicate alive.
  tree->SetPredicateString("PP[A:1]");
  EXPECT_EQ("MOVE[B:2]",
            quenlix::ValueToString(
                quenlix::ExecuteScript(context, "kept", "test", true), 0));
  // A null predicate becomes the number 0, which is false in a script condition.
  EXPECT_EQ("0", quenlix::ValueToString(
                     quenlix::PredicateValue(isolate, nullptr, false), 0));
}

}  // namespace
}  // namespace quenlix_test
