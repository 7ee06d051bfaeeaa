/*
 * Runs small scripts against a tree of nodes and checks what the script side sees: properties,
 * direction constants, navigation, tracing and errors. A fixture builds the tree, prepares its
 * parent links and publishes several nodes as script variables, plus one variable with no node
 * behind it. Each test evaluates source text in that context and compares the value as text, or
 * looks at the native node afterwards. The fixture's handles keep the nodes alive while scripts
 * refer to them.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/calculation_context.h"
#include "common/exceptions.h"
#include "common/output.h"
#include "common/pos_entry.h"
#include "script/javascript_host.h"
#include "syntax/pos_node.h"

namespace quenlix {
namespace {

using Node = RefHandle<POSNode>;

Node Make(const char* pos, const std::string& spelling) {
  return Node(new POSNode(POSEntry(pos), spelling, 0, 0, 0, ""));
}
Node Inner(const char* pos, std::initializer_list<Node> children) {
  Node node = Make(pos, "");
  for (const Node& child : children) node->AddChild(child.get());
  node->UpdateFromChildren();
  return node;
}

class POSNodeScriptTest : public testing::Test {
 protected:
  // V8 needs a live handle scope before a local handle such as the context can be created, so
  // isolate, scope and context are set up in this order. The scope is a member and therefore lasts
  // for the whole test, including the values that Run returns.
  POSNodeScriptTest()
      : isolate_(JavascriptIsolate()),
        scope_(isolate_),
        context_(v8::Context::New(isolate_, nullptr, GlobalTemplate())) {
    // An empty name sends output to standard output, where the trace test captures it.
    SetOutputFile("");
    cases_.emplace_back(new CalculationContext());
    // Passes the addresses of two members, which is why the destructor has to reset them before
    // the members go away.
    SetCurrentTestCases(&cases_, &index_);
    // S over NP (the dog) and VP (runs, quickly, a second verb).
    det_ = Make("DET", "the");
    noun_ = Make("NOUN", "dog");
    verb1_ = Make("VERB", "runs");
    adv_ = Make("ADV", "quickly");
    verb2_ = Make("VERB", "jumps");
    np_ = Inner("NP", {det_, noun_});
    vp_ = Inner("VP", {verb1_, verb2_, adv_});
    s_ = Inner("S", {np_, vp_});
    np_->SetConstructionLine("NP -> DET NOUN");
    noun_->SetData("animal");
    noun_->SetWordIndex(1);
    // Must follow the building of the tree: it sets the parent links behind "noun.parent" and
    // upward navigation.
    s_->PrepareTree(nullptr, false);
    SetJavascriptVariable(context_, "s", s_.get());
    SetJavascriptVariable(context_, "np", np_.get());
    SetJavascriptVariable(context_, "noun", noun_.get());
    SetJavascriptVariable(context_, "vp", vp_.get());
    // Creates a script object of the node class that holds no node, used for the error cases.
    SetJavascriptVariable<POSNode>(context_, "none", nullptr);
  }
  ~POSNodeScriptTest() override { SetCurrentTestCases(nullptr, nullptr); }

  v8::Local<v8::Value> Run(const std::string& source) {
    return ExecuteScript(context_, source, "test", true);
  }
  std::string Text(const std::string& source) {
    return ValueToString(Run(source), 0);
  }
  // The error message of running `source`; "" when it runs.
  std::string Error(const std::string& source) {
    try {
      Run(source);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }

  // Initialization follows this declaration order whatever the constructor's list says, so the
  // isolate must stay first and the scope must stay before the context.
  v8::Isolate* isolate_;
  v8::HandleScope scope_;
  v8::Local<v8::Context> context_;
  std::vector<RefHandle<CalculationContext>> cases_;
  std::int32_t index_ = 0;
  Node det_, noun_, verb1_, adv_, verb2_, np_, vp_, s_;
};

TEST_F(POSNodeScriptTest, NodeObjectsShowTheirClassAndLabel) {
  EXPECT_EQ("[object POSNode]", ToNativeString(Run("String(np)")));
  EXPECT_EQ("[object POSNode]", ToNativeString(Run("'' + none")));
  EXPECT_EQ("[NP & \"the dog\"], NP -> DET NOUN", Text("np"));
  EXPECT_EQ("NULL", Text("none"));
  EXPECT_EQ(np_.get(), POSNode::Unwrap(isolate_, Run("np")));
  EXPECT_EQ(np_.get(), GetJavascriptVariable<POSNode>(context_, "np"));
  EXPECT_EQ(np_.get(), POSNode::Unwrap(isolate_, Run("noun.parent")));
  // Each read of the property makes a new script object, so identity fails even though both unwrap
  // to the same node. Scripts cannot compare nodes with ===.
  EXPECT_EQ("false", Text("noun.parent === noun.parent"));
}

TEST_F(POSNodeScriptTest, TraceHeadingOmitsAnEmptyConstructionLine) {
  EXPECT_EQ("[NOUN & \"dog\"]", noun_->TraceHeading());
  // The script text keeps the comma and blank when the construction line is empty; the trace
  // heading drops them.
  EXPECT_EQ("[NOUN & \"dog\"], ", noun_->ScriptText(0));
  EXPECT_EQ("[NP & \"the dog\"], NP -> DET NOUN", np_->TraceHeading());
}

TEST_F(POSNodeScriptTest, Properties) {
  const struct {
    const char* source;
    const char* value;
  } cases[] = {
      {"np.constructionLine", "NP -> DET NOUN"},
      {"noun.constructionLine", ""},
      {"s.spelling", "the dog runs jumps quickly"},
      {"noun.data", "animal"},
      {"np.data", ""},
      {"noun.posType", "NOUN"},
      {"np.posType", "NP"},
      {"typeof noun.wordIndex + noun.wordIndex", "number1"},
      {"typeof s.parent + s.parent", "number0"},
      {"noun.parent.parent.posType", "S"},
      {"noun.spelling = 'cat'; noun.spelling", "dog"},
  };
  // Joining typeof with the value checks both at once: "number1" is the number 1, and "number0"
  // shows that a root's parent is the number 0, not null. The assignment to spelling has no effect
  // and raises no error.
  for (const auto& c : cases) {
    EXPECT_EQ(c.value, Text(c.source)) << c.source;
  }
}

TEST_F(POSNodeScriptTest, DirectionConstantsAreOnEveryNodeAndReadOnly) {
  const char* names[] = {"eSibling",         "eSiblingLeft", "eSiblingRight",
                         "eFirstSibling",    "eLastSibling", "eNextSibling",
                         "ePreviousSibling", "eAncestre",    "eParent",
                         "eTopParent",       "eChild",       "eFirstChild",
                         "eLastChild",       "eDescendant",  "ePreviousWord",
                         "eNextWord",        "eFirstWord",   "eLastWord"};
  // A name's place in the array is its expected value, so eSibling is 0, eParent is 8 and
  // eLastWord is 17. Reordering the array breaks the test.
  for (int i = 0; i < 18; ++i) {
    EXPECT_EQ(std::to_string(i), Text(std::string("noun.") + names[i]))
        << names[i];
    // The constants do not need a node, unlike the properties, which throw on the same object.
    EXPECT_EQ(std::to_string(i), Text(std::string("none.") + names[i]))
        << names[i];
  }
  EXPECT_EQ("8", Text("noun.eParent = 3; noun.eParent"));
  // The class name is not a global, so a script that wants the prototype has to take it from a
  // node object.
  EXPECT_EQ("undefined", Text("typeof POSNode"));
}

TEST_F(POSNodeScriptTest, Navigate) {
  const struct {
    const char* source;
    const char* result;
  } cases[] = {
      {"vp.navigate(vp.eChild)", "[ADV & \"quickly\"], "},
      {"vp.navigate(vp.eChild, 'VERB')", "[VERB & \"jumps\"], "},
      {"vp.navigate(vp.eChild, 'VERB & \"runs\"')", "[VERB & \"runs\"], "},
      {"vp.navigate(vp.eChild, 'NOUN')", "0"},
      {"noun.navigate(noun.eParent)", "[NP & \"the dog\"], NP -> DET NOUN"},
      {"noun.navigate('8')", "[NP & \"the dog\"], NP -> DET NOUN"},
      {"noun.navigate(noun.eTopParent).posType", "S"},
      {"noun.navigate(noun.eSiblingLeft, 'DET').spelling", "the"},
      {"np.navigate(np.eNextSibling, 'VP').navigate(7).posType", "S"},
      {"noun.navigate(noun.eNextWord)", "0"},
      {"noun.navigate(noun.ePreviousWord)", "0"},
      {"noun.navigate(noun.eFirstWord)", "0"},
      {"noun.navigate(noun.eLastWord)", "0"},
      {"s.navigate(18)", "0"},
      {"s.navigate(-1)", "0"},
      {"s.navigate(s.eParent)", "0"},
  };
  // A search among children starts from the end: without a pattern VP gives "quickly", with 'VERB'
  // it gives "jumps" and not "runs". A direction may be text, as '8' shows, and 18 and -1 lie
  // outside 0 to 17 and give 0.
  for (const auto& c : cases) {
    EXPECT_EQ(c.result, Text(c.source)) << c.source;
  }
  EXPECT_EQ("number", Text("typeof s.navigate(s.eParent)"));
}

TEST_F(POSNodeScriptTest, DebugAndAddInitializer) {
  EXPECT_EQ("0", Text("noun.debug({})"));
  EXPECT_EQ("0", Text("noun.debug()"));
  EXPECT_EQ("0", Text("noun.addInitializer('PP[CLASS:DOG]')"));
  Run("noun.addInitializer('PP[CLASS:DOG]')");
  // The two lines above added the same text twice, and the second was dropped as equal.
  ASSERT_EQ(1u, noun_->GetInitializers().size());
  EXPECT_EQ("PP[CLASS:DOG]", noun_->GetInitializers()[0]->ToString(false));
}

TEST_F(POSNodeScriptTest, MalformedInitializerEndsTheRun) {
  // The native exception reaches the C++ caller with its own type, and the script's final
  // statement does not supply a result.
  EXPECT_THROW(Run("noun.addInitializer('PP[CLASS:DOG'); 1"),
               CPredicate::CMisconstructedPredicateString);
  EXPECT_TRUE(noun_->GetInitializers().empty());
}

TEST_F(POSNodeScriptTest, AnObjectWithoutNodeThrowsATypeError) {
  const char* sources[] = {
      "none.spelling",
      "none.parent",
      "none.posType",
      "none.navigate(8)",
      "none.debug(1)",
      "none.trace('x')",
      "none.addInitializer('PP[A:1]')",
      "none.toPredicate()",
      "POSNode = Object.getPrototypeOf(noun); POSNode.navigate.call({}, 8)",
  };
  for (const char* source : sources) {
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // message begins with the prefix. The last source borrows the method and calls it on a plain
    // object, which must fail in the same way.
    EXPECT_EQ(0u, Error(source).rfind("TypeError: ", 0))
        << source << ": " << Error(source);
  }
  // A script can catch it like any script error.
  EXPECT_EQ("caught", Text("try { none.data } catch (e) { 'caught' }"));
}

TEST_F(POSNodeScriptTest, TraceCollectsContextAndInspection) {
  SetSyntacticContext("");
  // The text contains the node's address, so it has to be taken from this very node during the
  // run.
  const std::string inspection = noun_->Inspect(1);
  const struct {
    const char* source;
    std::string printed;
  } cases[] = {
      {"noun.trace('here')", "Context: here\n" + inspection},
      {"noun.trace()", inspection},
      {"noun.trace(undefined)", inspection},
      {"noun.trace(''); noun.trace(2)",
       inspection + "Context: 2\n" + inspection},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_EQ("0", Text(c.source));
    // Trace text is collected first and printed by this call, so it must come before the capture
    // ends. A missing, undefined or empty argument gives no context line, while the number 2 is
    // turned into text.
    FlushScriptTrace();
    EXPECT_EQ(c.printed, testing::internal::GetCapturedStdout()) << c.source;
  }
}

}  // namespace
}  // namespace quenlix
