/*
 * Exercises the script host in a live V8 isolate, with wrapped C++ objects on one side and script
 * text on the other. The fixture supplies a context with two native functions, one that throws and
 * one that starts a nested run; sources go to ExecuteScript, and the tests compare the text of the
 * value, the captured output or the C++ exception that comes back. The current test cases, the
 * node and reference stacks, the run observer, the noted failures and standard input are shared
 * beyond a single test, so code that changes them has to put them back.
 */
#include "script/javascript_host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/calculation_context.h"
#include "common/exceptions.h"
#include "common/output.h"
#include "scratch_dir.h"
#include "script/script_failures.h"

namespace quenlix {
namespace {

// A wrapped class with a compact and a multi-line text form.
class Thing : public JSObjectSupport<Thing> {
 public:
  // The two text forms and the trace heading are passed in apart, so a test can tell from the
  // output which of them the host asked for.
  Thing(std::string compact, std::string pretty, std::string heading)
      : compact_(std::move(compact)),
        pretty_(std::move(pretty)),
        heading_(std::move(heading)) {}
  virtual ~Thing() = default;

  static const char* ScriptClassName() { return "Thing"; }
  static void DefineScriptMembers(v8::Isolate*,
                                  v8::Local<v8::FunctionTemplate>) {}

  std::string ScriptText(int mode) const override {
    return mode == 1 ? pretty_ : compact_;
  }
  std::string TraceHeading() const override { return heading_; }
  std::string Inspect(int indent) const override {
    return std::string(indent, '\t') + "Inspection of " + compact_ + "\n";
  }

 private:
  std::string compact_, pretty_, heading_;
};

// A second wrapped class, to show that one class never unwraps as another.
class Other : public JSObjectSupport<Other> {
 public:
  virtual ~Other() = default;
  static const char* ScriptClassName() { return "Other"; }
  static void DefineScriptMembers(v8::Isolate*,
                                  v8::Local<v8::FunctionTemplate>) {}
  std::string ScriptText(int) const override { return "other"; }
  std::string Inspect(int) const override { return "other\n"; }
};

// A class whose members are defined from tables.
class Counter : public JSObjectSupport<Counter> {
 public:
  virtual ~Counter() = default;
  static const char* ScriptClassName() { return "Counter"; }
  static const char* ScriptObjectNoun() { return "counter"; }
  static void DefineScriptMembers(v8::Isolate* isolate,
                                  v8::Local<v8::FunctionTemplate> tmpl) {
    static const Method kMethods[] = {{"add", &Add}, {"trace", &TraceAsNode}};
    static const Property kProperties[] = {
        {"value",
         [](v8::Isolate* i, Counter& c) -> v8::Local<v8::Value> {
           return v8::Integer::New(i, c.value);
         },
         [](Counter& c, v8::Local<v8::Value> v) {
           // The conversion may throw, and does so before the assignment, so a failed write leaves
           // the old value.
           c.value = ToNativeInteger(v);
         }},
        {"name",
         [](v8::Isolate* i, Counter&) -> v8::Local<v8::Value> {
           return ToScriptString(i, "counter");
         },
         nullptr},
    };
    DefineMembers(isolate, tmpl, kMethods, kProperties);
  }
  std::string ScriptText(int) const override { return "counter"; }
  std::string Inspect(int) const override { return "the counter\n"; }

  int value = 0;

 private:
  static void Add(const v8::FunctionCallbackInfo<v8::Value>& info) {
    // Holder gives null when the receiver is not a wrapped Counter, and the script then gets a
    // TypeError; nothing is left to do here but return.
    if (Counter* c = Holder(info.GetIsolate(), info.This())) {
      c->value += ToNativeInteger(info[0]);
      info.GetReturnValue().Set(c->value);
    }
  }
};

// fail(k) throws, by kind: 1 by value, 2 by pointer, 3 neither.
void Fail(const v8::FunctionCallbackInfo<v8::Value>& info) {
  switch (ToNativeInteger(info[0])) {
    case 1:
      throw FileErrorException();
    case 2:
      throw new std::runtime_error("Formatting error");
    default:
      throw 42;
  }
}

// nested(source) runs source traced, as a construction string's function
// call does, and returns its value.
void Nested(const v8::FunctionCallbackInfo<v8::Value>& info) {
  // The current context is that of the calling script, so the inner source sees the same globals.
  v8::Local<v8::Context> context = info.GetIsolate()->GetCurrentContext();
  info.GetReturnValue().Set(
      ExecuteScript(context, ToNativeString(info[0]), "inner", false));
}

// Gives each test a test case named T9, registered as the current one, and a context with the
// native functions in it. The name matters to tests that build keys such as T9:2.
class JavascriptHostTest : public testing::Test {
 protected:
  JavascriptHostTest() : isolate_(JavascriptIsolate()), scope_(isolate_) {
    SetOutputFile("");
    auto test_case = RefHandle<CalculationContext>(new CalculationContext());
    test_case->ApplySetting("ID", "T9");
    cases_.push_back(test_case);
    SetCurrentTestCases(&cases_, &index_);
    context_ = NewContext();
  }
  // The host was given the addresses of two members, which end with the fixture, so the
  // registration is withdrawn first.
  ~JavascriptHostTest() override { SetCurrentTestCases(nullptr, nullptr); }

  v8::Local<v8::Context> NewContext() {
    v8::Local<v8::Context> context =
        v8::Context::New(isolate_, nullptr, GlobalTemplate());
    v8::Context::Scope scope(context);
    SetJavascriptVariable(context, "fail", Function(context, &Fail));
    SetJavascriptVariable(context, "nested", Function(context, &Nested));
    return context;
  }

  v8::Local<v8::Function> Function(v8::Local<v8::Context> context,
                                   v8::FunctionCallback callback) {
    // Goes through the host's own wrapper: the tests rely on a C++ exception thrown by the
    // callback reaching the caller of ExecuteScript with its type.
    return NewNativeFunction(isolate_, callback)
        ->GetFunction(context)
        .ToLocalChecked();
  }

  // Tracing takes both this setting and false as the fourth argument of ExecuteScript; with the
  // setting off, such a run prints nothing.
  void SetTrace(bool on) {
    cases_[0]->ApplySetting("JAVASCRIPTTRACE", on ? "TRUE" : "FALSE");
  }

  // The text of what `source` gives, run untraced.
  std::string Run(const std::string& source) {
    return ValueToString(ExecuteScript(context_, source, "test", true), 0);
  }

  // Runs `source` traced and returns what was printed; `error` receives the
  // message of a CMathematicalError ("" if none was thrown).
  std::string Traced(const std::string& source, std::string* error) {
    error->clear();
    SetTrace(true);
    testing::internal::CaptureStdout();
    try {
      ExecuteScript(context_, source, "test", false);
    } catch (const std::exception& e) {
      *error = e.what();
    }
    // Reached after a throw as well, so neither the setting nor the capture outlives the call.
    // That holds for what derives from std::exception and is thrown by value; sources that throw
    // otherwise belong in a test with its own catch.
    SetTrace(false);
    return testing::internal::GetCapturedStdout();
  }

  v8::Isolate* isolate_;
  // The local handles of the whole test, context_ among them, live in this scope. It is declared
  // after isolate_, which it needs, and before context_.
  v8::HandleScope scope_;
  std::vector<RefHandle<CalculationContext>> cases_;
  std::int32_t index_ = 0;
  v8::Local<v8::Context> context_;
  Thing predicate_{"P[A:b]", "P[\n\tA:b]", "unused"};
  Thing node_{"node text", "node text", "[NOUN], NP1"};
};

// Each case compares the whole trace. Source lines get one tab per nesting level; \r\n becomes a
// plain line break while a lone \r stays. In the nested case the inner run is traced in full, one
// tab further in, before the outer footer. Its result is a Thing, shown in the multi-line form,
// but the outer script joins it to '!' and so gets [object Thing]!.
TEST_F(JavascriptHostTest, ExecutionTraceTable) {
  // With no node on the stack the NODE and REF parts are empty, and just the blank after each is
  // left.
  const std::string empty_header =
      "  \ncurPredicate: undefined \ncurNode: undefined\n[\n";
  struct Case {
    const char* prelude;  // run untraced first
    const char* source;
    bool with_stacks;  // node and reference on the stacks, globals set
    std::string expected;
    std::string error;
  } cases[] = {
      {"", "1 + 2", false,
       empty_header + "\t1 + 2\n] -> 3, curPredicate -> "
                      "undefined\n\n",
       ""},
      {"", "a = 1;\r\nb = 2;\nc = 3;\rd = 4", false,
       empty_header +
           "\ta = 1;\n\tb = 2;\n\tc = 3;\rd = 4\n] -> 4, curPredicate -> "
           "undefined\n\n",
       ""},
      {"", "throw new Error('boom')", false,
       empty_header +
           "\tthrow new Error('boom')\n] -> (exception: Error: boom at "
           "test:1:1), "
           "curPredicate -> undefined\n\n",
       "Error: boom"},
      {"", "fail(1)", false,
       empty_header + "\tfail(1)\n] -> (exception: Could not open the file.), "
                      "curPredicate -> undefined\n\n",
       "Could not open the file."},
      {"let curPredicate = 5", "curPredicate + 1", false,
       empty_header +
           "\tcurPredicate + 1\n] -> 6, curPredicate -> undefined\n\n",
       ""},
      {"", "nested('curPredicate') + '!'", true,
       "NODE:[NOUN], NP1 \nREF:\"Feedback/f.js\" \ncurPredicate: P[A:b] "
       "\ncurNode: NULL\n[\n"
       "\tnested('curPredicate') + '!'\n"
       "\tNODE:[NOUN], NP1 \n\tREF:\"Feedback/f.js\" \n\tcurPredicate: P[A:b] "
       "\n\tcurNode: NULL\n\t[\n"
       "\t\tcurPredicate\n"
       "\t] -> P[\n\t\tA:b], curPredicate -> P[A:b]\n\n"
       "] -> [object Thing]!, curPredicate -> P[A:b]\n\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    context_ = NewContext();
    if (c.with_stacks) {
      PushNode(&node_);
      PushReference("Feedback/f.js");
      SetJavascriptVariable(context_, "curPredicate", &predicate_);
      // A typed null pointer shows as NULL, while a global that was not set shows as undefined, as
      // in the empty header.
      SetJavascriptVariable(context_, "curNode", static_cast<Thing*>(nullptr));
    }
    // A let declaration makes no property of the global object: the script reads 5 and gives 6,
    // while the trace shows curPredicate as undefined.
    Run(c.prelude);
    std::string error;
    EXPECT_EQ(c.expected, Traced(c.source, &error));
    EXPECT_EQ(c.error, error);
    EXPECT_EQ(0, ScriptDepth());
    if (c.with_stacks) {
      // The stacks are not the fixture's, so entries left here would show in later traces.
      PopNode();
      PopReference();
    }
  }
}

TEST_F(JavascriptHostTest, ReferenceIsShownOnlyWithANode) {
  PushReference("Feedback/f.js");
  std::string error;
  EXPECT_EQ(
      "  \ncurPredicate: undefined \ncurNode: undefined\n[\n\t0\n"
      "] -> 0, curPredicate -> undefined\n\n",
      Traced("0", &error));
  PopReference();
}

TEST_F(JavascriptHostTest, UntracedRunsReadNoGlobals) {
  // The getter counts how often curPredicate is read. A run with tracing off must not touch it, as
  // reading a global can run script code with effects of its own.
  Run("var reads = 0;"
      "Object.defineProperty(globalThis, 'curPredicate',"
      "  {get() { ++reads; return 1; }})");
  testing::internal::CaptureStdout();
  ExecuteScript(context_, "0", "test", false);
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
  EXPECT_EQ("0", Run("reads"));
  std::string error;
  EXPECT_NE("", Traced("0", &error));
  EXPECT_EQ("2", Run("reads"));  // the header's and the footer's read
}

TEST_F(JavascriptHostTest, CompileErrorThrowsBeforeAnyTrace) {
  std::string error;
  EXPECT_EQ("", Traced("1 +* 2", &error));
  EXPECT_EQ(0u, error.find("SyntaxError")) << error;
  EXPECT_THROW(ExecuteScript(context_, "(", "test", true), CMathematicalError);
}

TEST_F(JavascriptHostTest, ObserverSeesEveryScriptThatCompiles) {
  std::vector<std::string> seen;
  // The observer is told after compiling and whether or not the run succeeds: throw 0 is seen, the
  // broken source is not. Passing null removes it, which is why the final 2 is missing; left in
  // place, it would keep a reference to the local list.
  SetScriptRunObserver([&](const std::string& name, const std::string& source) {
    seen.push_back(name + "|" + source);
  });
  Run("1 + 1");
  EXPECT_THROW(ExecuteScript(context_, "(", "broken", true),
               CMathematicalError);
  EXPECT_THROW(Run("throw 0"), CMathematicalError);
  SetScriptRunObserver(nullptr);
  Run("2");
  EXPECT_EQ((std::vector<std::string>{"test|1 + 1", "test|throw 0"}), seen);
}

TEST_F(JavascriptHostTest, PrecompiledScriptRunsInTheGivenContext) {
  v8::ScriptCompiler::Source source(
      ToScriptString(isolate_, "typeof mark === 'undefined' ? 1 : 2"));
  // An unbound script belongs to no context, so its globals are looked up where it runs: 2 where
  // mark was declared, 1 in a fresh context. The source text passed beside it is empty and plays
  // no part.
  v8::Local<v8::UnboundScript> script =
      v8::ScriptCompiler::CompileUnboundScript(isolate_, &source)
          .ToLocalChecked();
  Run("var mark = 1");
  EXPECT_EQ("2",
            ValueToString(ExecuteScript(context_, "", "pre", true, script), 0));
  EXPECT_EQ("1", ValueToString(
                     ExecuteScript(NewContext(), "", "pre", true, script), 0));
}

TEST_F(JavascriptHostTest, PrintIsVerbatim) {
  testing::internal::CaptureStdout();
  Run("print('%d %s'); print(12)");
  EXPECT_EQ("%d %s12", testing::internal::GetCapturedStdout());
}

TEST_F(JavascriptHostTest, ValuesWithoutTextFailTheRun) {
  const char* sources[] = {
      "print(Symbol())",
      "print({toString() { throw new Error('no text'); }})",
  };
  for (const char* source : sources) {
    SCOPED_TRACE(source);
    EXPECT_THROW(ExecuteScript(context_, source, "test", true),
                 CMathematicalError);
  }
  // Making a Symbol succeeds; turning it into text is what fails. In a trace that failure is
  // written in place of the result, and the run itself throws nothing.
  v8::Local<v8::Value> symbol = ExecuteScript(context_, "Symbol()", "t", true);
  EXPECT_THROW(ValueToString(symbol, 0), CMathematicalError);
  std::string error;
  const std::string printed = Traced("Symbol()", &error);
  EXPECT_EQ("", error);
  EXPECT_NE(std::string::npos,
            printed.find("] -> (exception: TypeError: Cannot convert a "
                         "Symbol value to a string), curPredicate"))
      << printed;
}

TEST_F(JavascriptHostTest, NativeFailureEndsTheRunDespiteTryCatch) {
  // The variable after records how far the script got. It must stay 0: neither catch, finally nor
  // the statement behind them may run once native code has failed, or a script could hide the
  // failure.
  const std::string guarded =
      "var after = 0;"
      "try { fail(%d); } catch (e) { after = 1; } finally { after = 2; }"
      "after = 3;";
  for (int kind : {1, 2, 3}) {
    SCOPED_TRACE(kind);
    context_ = NewContext();
    const std::string source = FormatString(guarded.c_str(), kind);
    bool caught = false;
    try {
      ExecuteScript(context_, source, "test", true);
    } catch (const FileErrorException& e) {
      caught = kind == 1 && std::string(e.what()) == "Could not open the file.";
    } catch (const std::exception* e) {
      caught = kind == 2 && std::string(e->what()) == "Formatting error";
      delete e;
    } catch (int n) {
      caught = kind == 3 && n == 42;
    }
    EXPECT_TRUE(caught);
    EXPECT_EQ("0", Run("after"));
    EXPECT_EQ(0, ScriptDepth());
  }
  // A failure in a nested run, or under a conversion of the host, ends the
  // outer run too, with its type.
  const char* indirect[] = {
      "var after = 0; try { nested('fail(1)'); } catch (e) {} after = 3",
      "var after = 0;"
      "try { print({toString() { fail(1); return 'x'; }}); } catch (e) {}"
      "after = 3",
  };
  for (const char* source : indirect) {
    SCOPED_TRACE(source);
    context_ = NewContext();
    EXPECT_THROW(ExecuteScript(context_, source, "test", true),
                 FileErrorException);
    EXPECT_EQ("0", Run("after"));
    EXPECT_EQ("2", Run("1 + 1"));
  }
}

// An error of the nested script counts as a failure of the native function that ran it, so the
// outer catch does not see it and the 5 is never reached.
TEST_F(JavascriptHostTest, NestedScriptErrorFailsTheOuterRun) {
  EXPECT_THROW(
      ExecuteScript(context_, "try { nested('undefinedName') } catch (e) {} 5",
                    "test", true),
      CMathematicalError);
}

// Each failing run is noted once, at the place that failed: the script's
// own line for a compile error or an exception, the line of the call for a
// native failure, the nested script for a failure inside a nested run.
// Runs without a trace (the host's own reads) note nothing.
TEST_F(JavascriptHostTest, FailuresAreNotedWithTheirPlace) {
  // Lines and columns count from 1 and a tab is one column, so the call in "1;\n\tfail(1);" is at
  // 2:2.
  struct Case {
    const char* source;
    bool no_trace;
    const char* place;  // "" when nothing is noted
    const char* message;
    const char* source_line;
  } cases[] = {
      {"var a = 1;\n  b.c = 2;", false, "test:2:3",
       "ReferenceError: b is not defined", "  b.c = 2;"},
      {"var x = ;", false, "test:1:9", "SyntaxError: Unexpected token ';'",
       "var x = ;"},
      {"1;\n\tfail(1);", false, "test:2:2", "Could not open the file.",
       "\tfail(1);"},
      {"nested('1;\\nnoSuchName')", false, "inner:2:1",
       "ReferenceError: noSuchName is not defined", "noSuchName"},
      {"b.c = 2;", true, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    // Noted failures are kept across runs, so the list is emptied to make the count of one below
    // concern this case alone.
    ClearScriptFailures();
    SetScriptFailuresTold(false);
    context_ = NewContext();
    std::string thrown;
    try {
      ExecuteScript(context_, c.source, "test", c.no_trace);
    } catch (const ScriptError& e) {
      thrown = e.what();
      EXPECT_EQ(e.failure().message, thrown);
    } catch (const std::exception& e) {
      thrown = e.what();
    }
    SetScriptFailuresTold(true);
    EXPECT_FALSE(thrown.empty());
    const std::vector<ScriptFailurePlace> places = ScriptFailurePlaces();
    if (*c.place == '\0') {
      EXPECT_TRUE(places.empty());
      continue;
    }
    ASSERT_EQ(1u, places.size());
    EXPECT_EQ(c.place, places[0].failure.Place());
    EXPECT_EQ(c.message, places[0].failure.message);
    EXPECT_EQ(c.source_line, places[0].failure.source_line);
    EXPECT_EQ(1, places[0].runs);
  }
  ClearScriptFailures();
}

// The description of a thrown run carries the source line and the caret.
TEST_F(JavascriptHostTest, ScriptErrorCarriesTheSourceLine) {
  try {
    ExecuteScript(context_, "var a;\n\ta.b.c = 1;", "s.js", true);
    ADD_FAILURE() << "no exception";
  } catch (const ScriptError& e) {
    // The tab is column 1 and a is column 2, so b stands in column 4; the caret line repeats the
    // tab and adds two blanks to stand below it.
    EXPECT_EQ(
        "s.js:2:4: TypeError: Cannot read properties of undefined (reading "
        "'b')\n\ta.b.c = 1;\n\t  ^\n",
        DescribeScriptFailure(e.failure()));
  }
}

TEST_F(JavascriptHostTest, GetJavascriptVariableUnwrapsOnlyItsClass) {
  Thing thing("t", "t", "t");
  Other other;
  SetJavascriptVariable(context_, "thing", &thing);
  SetJavascriptVariable(context_, "other", &other);
  SetJavascriptVariable(context_, "none", static_cast<Thing*>(nullptr));
  Run("var number = 7; var plain = {}; var made = new thing.constructor();"
      "var derived = Object.create(thing); var swapped = other;");
  // Each of these gives null and no exception: missing or plain values, an object made by the
  // constructor without a native one behind it, one that merely inherits from a wrapped object, a
  // null, another class, and sources that do not compile or that throw.
  const char* nulls[] = {"undefinedName", "number",  "plain",
                         "made",          "derived", "none",
                         "swapped",       "1 +* 2",  "fail(1)"};
  for (const char* name : nulls) {
    SCOPED_TRACE(name);
    EXPECT_EQ(nullptr, GetJavascriptVariable<Thing>(context_, name));
  }
  EXPECT_EQ(&thing, GetJavascriptVariable<Thing>(context_, "thing"));
  EXPECT_EQ(&other, GetJavascriptVariable(context_, "swapped"));
  EXPECT_EQ(&other, Other::Unwrap(isolate_, ExecuteScript(context_, "other",
                                                          "test", true)));
  EXPECT_EQ(nullptr, Thing::Unwrap(isolate_, ExecuteScript(context_, "other",
                                                           "test", true)));
}

TEST_F(JavascriptHostTest, MembersDefinedFromTables) {
  Counter counter;
  SetJavascriptVariable(context_, "c", Counter::ValueOf(isolate_, &counter));
  SetJavascriptVariable(context_, "none", Counter::ValueOf(isolate_, nullptr));
  EXPECT_EQ("0", Run("none"));
  EXPECT_EQ("5", Run("c.add(2); c.add(3)"));
  EXPECT_EQ("7", Run("c.value = 7; c.value"));
  EXPECT_EQ(7, counter.value);
  EXPECT_EQ("counter", Run("c.name = 'x'; c.name"));
  // Calling add on a plain object is an ordinary script error, which the script may catch, unlike
  // the failure below it.
  EXPECT_EQ("TypeError: This Counter object holds no counter.",
            Run("try { c.add.call({}, 1) } catch (e) { String(e) }"));
  // A failure in a property's native work ends the run.
  EXPECT_THROW(Run("c.value = {toString: null, valueOf: null}"),
               CMathematicalError);
  EXPECT_EQ(7, counter.value);
}

TEST_F(JavascriptHostTest, ValueToStringOfWrappers) {
  Other other;
  SetJavascriptVariable(context_, "pred", &predicate_);
  SetJavascriptVariable(context_, "other", &other);
  SetJavascriptVariable(context_, "none", static_cast<Other*>(nullptr));
  // The wrapper is recognized by the object and not by its text: a plain object or a string that
  // reads [object Thing] keeps that text, while pred gives its own form.
  const std::pair<const char*, const char*> cases[] = {
      {"pred", "P[\n\tA:b]"},
      {"other", "other"},
      {"none", "NULL"},
      {"({toString() { return '[object Thing]'; }})", "[object Thing]"},
      {"String(pred)", "[object Thing]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    EXPECT_EQ(c.second,
              ValueToString(ExecuteScript(context_, c.first, "t", true), 1));
  }
  EXPECT_EQ("P[A:b]",
            ValueToString(ExecuteScript(context_, "pred", "t", true), 0));
}

TEST_F(JavascriptHostTest, EveryByteSurvivesARoundTrip) {
  std::string bytes;
  std::string literal = "'";
  for (int b = 0; b < 256; ++b) {
    bytes += static_cast<char>(b);
    // Quotes, backslashes and control characters need an escape inside the literal; bytes from
    // 0x80 up go in raw, so the source text is tested byte for byte too.
    const bool plain = b >= 0x20 && b != '\'' && b != '\\' && b != 0x7f;
    literal += plain ? std::string(1, static_cast<char>(b))
                     : FormatString("\\x%02x", b);
  }
  literal += "'";
  EXPECT_EQ(bytes, Run(literal));
  SetJavascriptVariable(context_, "s", ToScriptString(isolate_, bytes));
  EXPECT_EQ("256", Run("s.length"));
  EXPECT_EQ("255 233", Run("s.charCodeAt(255) + ' ' + s.charCodeAt(0xe9)"));
  EXPECT_EQ(bytes, Run("s"));
}

TEST_F(JavascriptHostTest, HandlesDoNotPileUp) {
  Thing thing("t", "t", "t");
  SetJavascriptVariable(context_, "thing", &thing);
  const int before = v8::HandleScope::NumberOfHandles(isolate_);
  // ExecuteScript runs twice a round, once inside Run, so 100 rounds leave 200 handles; reading
  // and setting variables must leave none.
  for (int i = 0; i < 100; ++i) {
    ExecuteScript(context_, "thing", "test", true);
    Run("'text'");
    GetJavascriptVariable(context_, "thing");
    SetJavascriptVariable(context_, "again", &thing);
  }
  // ExecuteScript's own value is the caller's: one handle per call.
  EXPECT_EQ(before + 200, v8::HandleScope::NumberOfHandles(isolate_));
}

TEST_F(JavascriptHostTest,
       AlertShowsOnTheConsoleOnlyAndNeverWaitsWithoutTerminal) {
  quenlix_test::ScratchDir dir;
  SetOutputFile("log.txt");
  SetCurrentSequenceNumber(2);
  int saved = dup(STDIN_FILENO);
  int pipe_ends[2];
  ASSERT_EQ(0, pipe(pipe_ends));
  ASSERT_EQ(5, write(pipe_ends[1], "rest\n", 5));
  // With the write end closed, a read beyond the five bytes would meet the end of input and not
  // block the test.
  close(pipe_ends[1]);
  dup2(pipe_ends[0], STDIN_FILENO);
  close(pipe_ends[0]);
  testing::internal::CaptureStdout();
  // The second argument is a key compared with the current test case and sequence number, here
  // T9:2: two is shown, three is not. Without arguments nothing is shown.
  Run("alert('one'); alert('two', 'T9:2'); alert('three', 'T9:3'); alert()");
  close(STDIN_FILENO);
  Run("alert('closed')");
  const std::string printed = testing::internal::GetCapturedStdout();
  dup2(saved, STDIN_FILENO);
  close(saved);
  // Clears an end-of-file or error state that stdin may have taken on meanwhile, since it would
  // outlast the restored descriptor.
  clearerr(stdin);
  EXPECT_EQ(
      "Javascript message: one\nJavascript message: two\n"
      "Javascript message: closed\n",
      printed);
  EXPECT_EQ("", quenlix_test::ScratchDir::Read("log.txt"));
  SetOutputFile("");
}

TEST_F(JavascriptHostTest, AlertLeavesPipedInputUnread) {
  int saved = dup(STDIN_FILENO);
  int pipe_ends[2];
  ASSERT_EQ(0, pipe(pipe_ends));
  ASSERT_EQ(5, write(pipe_ends[1], "rest\n", 5));
  close(pipe_ends[1]);
  dup2(pipe_ends[0], STDIN_FILENO);
  close(pipe_ends[0]);
  testing::internal::CaptureStdout();
  Run("alert('one')");
  testing::internal::GetCapturedStdout();
  char buffer[8] = {};
  // Reads the descriptor itself: had alert taken input, the five bytes would no longer be in the
  // pipe. Asking for one byte less than the buffer keeps its final zero.
  const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer - 1);
  dup2(saved, STDIN_FILENO);
  close(saved);
  EXPECT_EQ(5, n);
  EXPECT_STREQ("rest\n", buffer);
}

// Entries count between a start and its flush; those before and after are dropped, and a repeated
// start or flush adds nothing. An entry with empty text prints no Context line and a null object
// prints nothing, so the second entry adds just one inspection of T and the third adds none.
TEST_F(JavascriptHostTest, ScriptTrace) {
  Thing thing("T", "T", "T");
  SetSyntacticContext("[S [NP]]");
  AddToScriptTrace("ignored while off", &thing, nullptr);
  StartScriptTrace();
  StartScriptTrace();
  AddToScriptTrace("first", &thing, nullptr);
  AddToScriptTrace("", nullptr, &thing);
  AddToScriptTrace("", RefHandle<Thing>(), RefHandle<Thing>());
  testing::internal::CaptureStdout();
  FlushScriptTrace();
  FlushScriptTrace();
  AddToScriptTrace("after flush", &thing, nullptr);
  FlushScriptTrace();
  SetSyntacticContext("");
  StartScriptTrace();
  AddToScriptTrace("second", nullptr, nullptr);
  FlushScriptTrace();
  EXPECT_EQ(
      "Syntactic context: [S [NP]]\nContext: first\n\tInspection of T\n"
      "\tInspection of T\nContext: second\n",
      testing::internal::GetCapturedStdout());
}

// Nodes and references are separate stacks; an empty one gives null or an empty text instead of
// failing. TopNode returns the very pointer that was pushed, so a node must live until it is
// popped.
TEST_F(JavascriptHostTest, Stacks) {
  EXPECT_EQ(nullptr, TopNode());
  EXPECT_EQ("", TopReference());
  PushNode(&node_);
  PushNode(&predicate_);
  PushReference("a");
  PushReference("b");
  EXPECT_EQ(&predicate_, TopNode());
  EXPECT_EQ("b", TopReference());
  PopNode();
  PopReference();
  EXPECT_EQ(&node_, TopNode());
  EXPECT_EQ("a", TopReference());
  PopNode();
  PopReference();
  EXPECT_EQ(nullptr, TopNode());
}

TEST_F(JavascriptHostTest, GlobalFunctionsInOrderAndOnlyWhenRegistered) {
  GlobalFunctionTable table;
  // Functions left unset in the table are not defined at all: the filter would let new_ and
  // setResult names through, yet none appears.
  table.get_result_predicate = &Fail;
  v8::Local<v8::Context> context =
      v8::Context::New(isolate_, nullptr, NewGlobalTemplate(isolate_, table));
  EXPECT_EQ("alert,print,getResultPredicate",
            ValueToString(ExecuteScript(context,
                                        "Object.getOwnPropertyNames(this)"
                                        ".filter(n => /^(alert|print|new_|"
                                        "setResult|getResult)/.test(n))"
                                        ".join()",
                                        "test", true),
                          0));
  EXPECT_THROW(ExecuteScript(context, "getResultPredicate(1)", "test", true),
               FileErrorException);
  EXPECT_EQ(
      "undefined",
      ValueToString(
          ExecuteScript(context, "typeof new_predicate", "test", true), 0));
  // By now the fixture has made a context from GlobalTemplate(), and a table that comes after that
  // is refused.
  EXPECT_THROW(RegisterGlobalFunctions(table), std::logic_error);
}

}  // namespace
}  // namespace quenlix
