/*
 * Checks how predicates work out formulas held in their role fillers, and how script function
 * calls are expanded while a predicate is read. MathematicalEvaluation substitutes the 'ROLE' and
 * {VARIABLE} references in a filler, and Compare goes on to the numbers, which the script engine
 * computes. FunctionCallTest adds script files in a scratch directory, so that a call in a
 * construction string is replaced by the text its function returns, which is read in turn. Script
 * errors arrive as CMathematicalError, unreadable construction strings as
 * CMisconstructedPredicateString.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/calculation_context.h"
#include "common/exceptions.h"
#include "predicates/decimal_number.h"
#include "predicates/predicate.h"
#include "predicates/predicate_fixture.h"
#include "scratch_dir.h"
#include "script/javascript_host.h"
#include "script/stack_based_context.h"

namespace quenlix {
namespace {

using quenlix_test::ExpectThrowsWithMessage;
using quenlix_test::Filler;
using quenlix_test::Read;
using FormulaTest = quenlix_test::PredicateTest;

// The longest decimal prefix counts and the rest is ignored: "1e" gives 1 because its exponent has
// no digits, and "0x1A" gives 0 because reading stops at the x. Text without such a prefix gives
// 0, words for infinity and NaN included, but a decimal too large for a double still overflows to
// HUGE_VAL.
TEST(DecimalNumberTest, PlainDecimalsOnly) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"7", 7},
      {"2.5e1", 25},
      {"  -3.5", -3.5},
      {"+4", 4},
      {".5", 0.5},
      {"5.", 5},
      {"1e", 1},
      {"1e+", 1},
      {"1E-2", 0.01},
      {"12abc", 12},
      {"0x1A", 0},
      {"inf", 0},
      {"Infinity", 0},
      {"nan", 0},
      {"NaN", 0},
      {"true", 0},
      {"", 0},
      {"-", 0},
      {".", 0},
      {"\t\n 8", 8},
      {"1e400", HUGE_VAL},
      {"-1e400", -HUGE_VAL},
      {"1e-400", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The comparison is exact. A NaN would fail it even against itself, so "nan" has to come back
    // as a real 0.
    EXPECT_EQ(c.value, ReadDecimalNumber(c.text));
  }
}

// A reference is replaced by text that may hold another one: <'B' becomes <'C' and then <2. A
// quoted name without a role, such as 'C' in ='B'+'C', stays as it is. Alternatives after ";"
// survive when nothing is substituted (=3;=4) but are dropped when the filler is rewritten
// (={X};=4 becomes =5).
TEST_F(FormulaTest, RolesAndVariablesAreSubstituted) {
  const struct {
    const char* predicate;  // holds the formula under role F
    const char* prepared;   // F printed afterwards
    // Expected return value of MathematicalEvaluation: true only when several values of a variable
    // were combined into an OR, which the next test covers.
    bool combined;
  } cases[] = {
      {"PP[AGE:30/F:>'AGE'+1]", ">30+1", false},
      {"PP[_X:5/F:={X}*2]", "=5*2", false},
      {"PP[F:<'B'/B:'C'/C:2]", "<2", false},
      {"PP[F:='B'+'C'/B:1]", "=1+'C'", false},
      {"PP[F:=7]", "=7", false},
      {"PP[F:=3;=4]", "=3;=4", false},
      {"PP[_X:5/F:={X};=4]", "=5", false},
      {"PP[F:PP[A:1]]", "PP[A:1]", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.predicate);
    RefHandle<CPredicate> p = Read(c.predicate);
    RefHandle<CFiller> f = p->GetFiller("F");
    EXPECT_EQ(c.combined, p->MathematicalEvaluation(f));
    // Evaluation rewrites the filler in place, so the handle taken before the call shows the
    // result.
    EXPECT_EQ(c.prepared, f->ToString(false));
  }
}

// One comparison is made per value of X, here 1*2 and 2*2. The filler keeps its identity but
// changes its kind from formula to predicate, so handles held elsewhere see the OR.
TEST_F(FormulaTest, SeveralValuesBecomeAnOrOfComparisons) {
  RefHandle<CPredicate> p = Read("PP[F:={X}*2]");
  p->ImportVariables({{"X", {Filler(p.get(), "1"), Filler(p.get(), "2")}}});
  RefHandle<CFiller> f = p->GetFiller("F");
  EXPECT_TRUE(p->MathematicalEvaluation(f));
  EXPECT_EQ(f, p->GetFiller("F"));
  EXPECT_EQ(FillerKind::Predicate, f->GetKind());
  EXPECT_EQ("OR[VALUE1:=1*2/VALUE2:=2*2]", f->ToString(false));
  // As an instance it answers for every value: 2 or 4 against =4.
  RefHandle<CPredicate> q = Read("PP[F:={X}*2]");
  q->ImportVariables({{"X", {Filler(q.get(), "1"), Filler(q.get(), "2")}}});
  EXPECT_EQ(NO, q->GetFiller("F")->Compare("F", Filler(nullptr, "=4")));
  // Compare does the substitution itself, without a prior MathematicalEvaluation. Here X holds 2
  // twice, both products are 4 and the answer is YES; above, the product 2 missed =4 and made it
  // NO.
  RefHandle<CPredicate> r = Read("PP[F:=2*{X}]");
  r->ImportVariables({{"X", {Filler(r.get(), "2"), Filler(r.get(), "2")}}});
  EXPECT_EQ(YES, r->GetFiller("F")->Compare("F", Filler(nullptr, "=4")));
}

// The limit on variables counts occurrences, not names, so {X}+{X} fails as {X}+{Y} does. The
// message for an endless substitution quotes the formula as first written, without its operator,
// and not the text it had grown to.
TEST_F(FormulaTest, Faults) {
  const struct {
    const char* predicate;
    const char* message;
  } cases[] = {
      {"PP[F:={X}+{Y}]", "A formula can't have more than one variable in it."},
      {"PP[F:={X}+{X}]", "A formula can't have more than one variable in it."},
      {"PP[F:={Z}]", "The variable Z is not defined."},
      // Substitutions that never end.
      {"PP[F:='A'/A:'A']", "The formula 'A' does not resolve."},
      {"PP[F:='A'/A:'B'/B:'A']", "The formula 'A' does not resolve."},
      {"PP[F:={X}/_X:{X}]", "The formula {X} does not resolve."},
      // A role that brings itself back twice doubles the text every pass:
      // it stops at the size bound, long before the last pass.
      {"PP[F:='A'/A:'A'+'A']", "The formula 'A' does not resolve."},
      // Named many times in the formula, it is still replaced once a pass.
      {"PP[F:='A'+'A'+'A'+'A'+'A'+'A'/A:'A'+'A'+'A'+'A'+'A'+'A']",
       "The formula 'A'+'A'+'A'+'A'+'A'+'A' does not resolve."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.predicate);
    // Reading stays outside the lambda: these predicates are well formed, and the fault must come
    // from the evaluation alone.
    RefHandle<CPredicate> p = Read(c.predicate);
    ExpectThrowsWithMessage<CMathematicalError>(
        [&] { p->MathematicalEvaluation(p->GetFiller("F")); }, c.message);
  }
}

TEST_F(FormulaTest, ChainsOfRolesResolveUpToTheLimit) {
  // R0 refers to R1, ..., the last holds 9: one pass per link.
  const auto chain = [](int links) {
    // chain(2) gives PP[F:='R0'/R0:'R1'/R1:'R2'/R2:9], which takes three replacements to reach 9,
    // one more than its links. So kMaxFormulaPasses - 1 links use up exactly the permitted passes,
    // and one link more must throw.
    std::string s = "PP[F:='R0'";
    for (int i = 0; i < links; ++i) {
      s += "/R" + std::to_string(i) + ":'R" + std::to_string(i + 1) + "'";
    }
    return s + "/R" + std::to_string(links) + ":9]";
  };
  RefHandle<CPredicate> ok = Read(chain(CPredicate::kMaxFormulaPasses - 1));
  ok->MathematicalEvaluation(ok->GetFiller("F"));
  EXPECT_EQ("=9", ok->GetFiller("F")->ToString(false));
  RefHandle<CPredicate> too_long = Read(chain(CPredicate::kMaxFormulaPasses));
  EXPECT_THROW(too_long->MathematicalEvaluation(too_long->GetFiller("F")),
               CMathematicalError);
}

TEST_F(FormulaTest, CurrentTimeNeedsNoBinding) {
  RefHandle<CPredicate> p = Read("PP[F:={CURRENTTIME}]");
  // The evaluation itself adds CURRENTTIME to the variable map, with a single value of its own
  // filler kind.
  p->MathematicalEvaluation(p->GetFiller("F"));
  ASSERT_EQ(1u, p->GetVariableMap().at("CURRENTTIME").size());
  EXPECT_EQ(FillerKind::CurrentTime,
            p->GetVariableMap().at("CURRENTTIME")[0]->GetKind());
  EXPECT_EQ(0u, p->GetFiller("F")->GetText().find("DATETIME|"));
}

// The results agree with reading the value's text as a plain decimal. The script number 0x1A is
// 26, but the string '0x1A' gives 0; 1/0 and 0/0 give 0 because Infinity and NaN are no decimals.
TEST_F(FormulaTest, NumbersComeFromTheScriptEngine) {
  const struct {
    const char* formula;
    double value;
  } cases[] = {
      {"30+1", 31},          {"5*2", 10},    {"'B'", 0},   {"'0x1A'", 0},
      {"0x1A", 26},          {"1/0", 0},     {"0/0", 0},   {"'1e'", 1},
      {"2.5e1", 25},         {"true", 0},    {"'  7'", 7}, {"-3.5", -3.5},
      {"Math.max(2, 8)", 8}, {"1e21", 1e21},
  };
  RefHandle<CPredicate> p(new CPredicate());
  StackBasedContext context(JavascriptIsolate());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    EXPECT_EQ(c.value, p->EvaluateNumber(&context, c.formula));
  }
}

TEST_F(FormulaTest, ScriptErrorsArriveWithTheirMessage) {
  // F is valid syntax that fails when it runs, G does not even compile; both must reach the caller
  // of Compare as the same exception type.
  RefHandle<CPredicate> p = Read("PP[F:=nosuchname/G:=(]");
  StackBasedContext context(JavascriptIsolate());
  for (const char* role : {"F", "G"}) {
    SCOPED_TRACE(role);
    try {
      p->GetFiller(role)->Compare(role, Filler(nullptr, "=1"));
      ADD_FAILURE() << "no exception";
    } catch (const CMathematicalError& e) {
      EXPECT_NE(std::string::npos, std::string(e.what()).find("Error"));
    }
  }
}

// Function scripts of a scratch working directory.
class FunctionCallTest : public FormulaTest {
 protected:
  void SetUp() override {
    FormulaTest::SetUp();
    // The file name is the prefix of the calls. The function again returns another call, so
    // Make.again('MARY') goes through Make.pp("MARY") to PP[A:MARY]. leak creates a global by
    // assigning to an undeclared name, and probe reports whether it can see that global.
    quenlix_test::ScratchDir::Write(
        "Conceptual Analysis/Functions/Make.js",
        "function pp(x) { return 'PP[A:' + x + ']'; }\n"
        "function again(x) { return 'Make.pp(\"' + x + '\")'; }\n"
        "function fail() { throw new Error('broken on purpose'); }\n"
        "function shared() { return 'PP[P:' + purestPredicate + '/S:' + "
        "curSequence + ']'; }\n"
        "function leak() { leaked = 1; return 'PP[A:1]'; }\n"
        "function probe() { return 'PP[A:' + typeof leaked + ']'; }\n"
        "function object() { return new_predicate('PP[A:1]'); }\n");
    // Each call returns normally, so no single script runs forever; only the repeated expansion of
    // its result has no end.
    quenlix_test::ScratchDir::Write(
        "Conceptual Analysis/Functions/Loop.js",
        "function loop() { return 'Loop.loop()'; }");
  }

 private:
  // Constructed before SetUp runs, so the static Write calls there already have the scratch
  // directory to write to.
  quenlix_test::ScratchDir dir_;
};

// A dot alone makes no call, as PP[A:3.5] shows. A call whose script file does not exist is a
// misconstructed string, unlike a missing function in an existing file, which is a script error.
TEST_F(FunctionCallTest, CallsAreReadAsConstructionStrings) {
  const struct {
    const char* input;
    const char* compact;
  } cases[] = {
      {"Make.pp('JOHN')", "PP[A:JOHN]"},
      {"Make.again('MARY')", "PP[A:MARY]"},
      {"PTRANS[B:Make.pp('BOOK')/C:2]", "PTRANS[B:PP[A:BOOK]/C:2]"},
      {"PP[A:3.5]", "PP[A:3.5]"},
      {"Nothing.here()", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    if (c.compact == nullptr) {
      EXPECT_THROW(Read(c.input), CPredicate::CMisconstructedPredicateString);
      continue;
    }
    RefHandle<CPredicate> p = Read(c.input);
    EXPECT_EQ(c.compact, p->ToString(false));
  }
  RefHandle<CPredicate> p = Read("PTRANS[B:Make.pp('BOOK')]");
  // The printed form would be the same for plain text, so the kind is checked too: the call's
  // result must be a nested predicate.
  EXPECT_EQ(FillerKind::Predicate, p->GetFiller("B")->GetKind());
}

// A call's value is read through its plain text: a Predicate object gives
// "[object Predicate]", which names no primitive.
TEST_F(FunctionCallTest, ObjectValuesAreReadAsTheirPlainText) {
  try {
    Read("Make.object()");
    ADD_FAILURE() << "no exception";
  } catch (const CPredicate::CMisconstructedPredicateString& e) {
    // The message starts with a space because the name before it is empty: the text has nothing in
    // front of its bracket.
    EXPECT_EQ(" is not a primitive.", std::string(e.what()));
  }
}

// An unclosed call such as Make.pp( still goes to the script engine, so its fault is a script
// error and not a misconstructed string.
TEST_F(FunctionCallTest, ScriptFaultsPropagate) {
  for (const char* input :
       {"Make.fail()", "Make.missing()", "PP[A:Make.fail()]", "Make.pp("}) {
    SCOPED_TRACE(input);
    try {
      Read(input);
      ADD_FAILURE() << "no exception";
    } catch (const CMathematicalError& e) {
      EXPECT_NE(std::string::npos, std::string(e.what()).find("Error"));
    }
  }
  try {
    Read("Make.fail()");
  } catch (const CMathematicalError& e) {
    EXPECT_NE(std::string::npos,
              std::string(e.what()).find("broken on purpose"));
  }
}

TEST_F(FunctionCallTest, EndlessCallsStop) {
  ExpectThrowsWithMessage<CPredicate::CMisconstructedPredicateString>(
      [&] { Read("Loop.loop()"); }, "Function call nesting too deep.");
  ExpectThrowsWithMessage<CPredicate::CMisconstructedPredicateString>(
      [&] { Read("PP[A:Loop.loop()]"); }, "Function call nesting too deep.");
}

TEST_F(FunctionCallTest, EachCallHasItsOwnContextWithTheRunGlobals) {
  v8::Isolate* isolate = JavascriptIsolate();
  // The string and integer made below are local V8 handles, which need an open handle scope.
  v8::HandleScope scope(isolate);
  StackBasedContext run(isolate);
  SetJavascriptVariable(run.Get(isolate), "purestPredicate",
                        ToScriptString(isolate, "BEST"));
  SetJavascriptVariable(run.Get(isolate), "curSequence",
                        v8::Integer::New(isolate, 3));
  StackBasedContext* previous = RunContext();
  // The calls take purestPredicate and curSequence from the context registered here. It is a local
  // object, so the previous one must be put back before this function returns.
  SetRunContext(&run);
  EXPECT_EQ("PP[P:BEST/S:3]", Read("Make.shared()")->ToString(false));
  EXPECT_EQ("PP[A:1]", Read("Make.leak()")->ToString(false));
  // The global that leak set is undefined here, which shows that the two calls did not share a
  // context.
  EXPECT_EQ("PP[A:undefined]", Read("Make.probe()")->ToString(false));
  SetRunContext(previous);
}

}  // namespace
}  // namespace quenlix
