// RunPredicateScript on real script files in a scratch working directory.
#include "analysis/script_runner.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "analysis/script_run_fixture.h"
#include "common/pos_entry.h"
#include "syntax/pos_node.h"

namespace quenlix_test {
namespace {

using quenlix::CPredicate;
using quenlix::POSEntry;
using quenlix::POSNode;
using quenlix::RefHandle;

// The tests name the script to run themselves, so the spelling "w" plays no part in finding it.
RefHandle<POSNode> Leaf(const char* pos) {
  return RefHandle<POSNode>(new POSNode(POSEntry(pos), "w", 0, 0, 1, ""));
}

// Builds just the links between parent and children. Spelling and positions are not filled in from
// the children, so tests using it may rely only on parts of speech and the shape of the tree.
RefHandle<POSNode> Over(const char* pos,
                        std::initializer_list<RefHandle<POSNode>> children) {
  RefHandle<POSNode> node(new POSNode(POSEntry(pos), "", 0, 0, 1, ""));
  for (const RefHandle<POSNode>& child : children) node->AddChild(child.get());
  return node;
}

class ScriptRunnerTest : public ScriptRunTest {
 protected:
  // Checked after every test, also those whose scripts throw: each run must take its path off the
  // reference stack and bring the script depth back to 0, or later runs would start from a wrong
  // state.
  void TearDown() override {
    EXPECT_EQ("", quenlix::TopReference());
    EXPECT_EQ(0, quenlix::ScriptDepth());
  }
};

// The input is replaced only if the script ends without a throw and curPredicate then holds
// another predicate that is not aborted. A number, a node or undefined in curPredicate is no
// failure; the input simply stays the result.
TEST_F(ScriptRunnerTest, ResultRule) {
  const struct {
    const char* script;
    bool success;
    const char* result;  // "input" for the input predicate itself
  } cases[] = {
      {"curPredicate.setPredicate('PP[A:2]')", true, "input"},
      {"curPredicate.abort()", true, "input"},
      {"curPredicate = 5", true, "input"},
      {"curPredicate = curNode", true, "input"},
      {"curPredicate = undefined", true, "input"},
      {"var p = new_predicate(); p.setPredicate('MOVE[B:1]');"
       " curPredicate = p",
       true, "MOVE[B:1]"},
      {"var p = new_predicate(); p.setPredicate('MOVE[B:1]'); p.abort();"
       " curPredicate = p",
       true, "input"},
      {"var p = new_predicate(); p.setPredicate('MOVE[B:1]');"
       " curPredicate = p; throw new Error('late')",
       false, "input"},
      {"null.x", false, "input"},
      {"curPredicate.setPredicate('PP[A:3]'); throw 'stop'", false, "input"},
      // Whatever is thrown, even a value whose text is empty, fails the run.
      {"var p = new_predicate(); p.setPredicate('MOVE[B:1]');"
       " curPredicate = p; throw ''",
       false, "input"},
      {"throw []", false, "input"},
      {"throw {toString() { return ''; }}", false, "input"},
      {"throw undefined", false, "input"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    RefHandle<CPredicate> input = Read("PP[A:1]");
    ScriptRun run = RunText(c.script, input);
    EXPECT_EQ(c.success, run.success);
    // The handles are compared here, not the texts. For the script that sets PP[A:3] and then
    // throws, this says that the result is still the input object, not that its old text is back.
    if (std::string(c.result) == "input") {
      EXPECT_EQ(input, run.result);
    } else {
      EXPECT_NE(input, run.result);
      EXPECT_EQ(c.result, Desc(run.result));
    }
    // A script's exception is not printed.
    EXPECT_EQ("", run.output);
  }
}

TEST_F(ScriptRunnerTest, WithoutInputTheScriptFillsAFreshPredicate) {
  ScriptRun run = RunText("curPredicate.setPredicate('PP[A:2]')");
  EXPECT_TRUE(run.success);
  EXPECT_EQ("PP[A:2]", Desc(run.result));
  EXPECT_EQ(2, run.result.use_count());  // ours and the KeepAlive list's

  // Success and result are separate answers. An aborted fresh predicate gives a successful run
  // with an empty handle, so a caller without an input must check the handle before using it.
  run = RunText("curPredicate.abort()");
  EXPECT_TRUE(run.success);
  EXPECT_FALSE(run.result);
}

TEST_F(ScriptRunnerTest, MissingOrBrokenScriptRunsNothing) {
  Setting("JAVASCRIPTTRACE", "TRUE");
  // The open bracket at the end is a syntax error, so the whole text fails to compile and even the
  // print before it does not run.
  Script("broken", "print('ran'); (");
  const struct {
    const char* name;
    int kind;
  } cases[] = {
      {"absent", quenlix::kPostProcessingScript},
      {"broken", quenlix::kPostProcessingScript},
      {"broken", 0},
      {"broken", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + std::string(" ") + std::to_string(c.kind));
    RefHandle<CPredicate> input = Read("PP[A:1]");
    ScriptRun run = Run(c.name, c.kind, input);
    EXPECT_FALSE(run.success);
    EXPECT_EQ(input, run.result);
    EXPECT_EQ("", run.output);
  }
}

// Not finding a file is cached like its content. The script written after the first attempt stays
// unseen until the cache is cleared.
TEST_F(ScriptRunnerTest, MissingFileIsReadOncePerTestCase) {
  RefHandle<CPredicate> input = Read("PP[A:1]");
  ScriptRun run = Run("late", quenlix::kPostProcessingScript, input);
  EXPECT_FALSE(run.success);
  Script("late", "print('here')");
  run = Run("late", quenlix::kPostProcessingScript, input);
  EXPECT_FALSE(run.success);
  EXPECT_EQ("", run.output);
  quenlix::ClearFileCache();  // the end of a test case
  run = Run("late", quenlix::kPostProcessingScript, input);
  EXPECT_TRUE(run.success);
  EXPECT_EQ("here", run.output);
}

TEST_F(ScriptRunnerTest, CompiledOncePerTestCaseAndRunInFreshContexts) {
  // If both runs shared a context, the second would find the variable of the first and print
  // "number".
  Script("count", "print(typeof seen); var seen = 1;");
  RefHandle<CPredicate> input = Read("PP[A:1]");
  for (int i = 0; i < 2; ++i) {
    ScriptRun run = Run("count", quenlix::kPostProcessingScript, input);
    EXPECT_TRUE(run.success);
    EXPECT_EQ("undefined", run.output);
  }
  // Two runs leave one compiled script, so the second run reused the first one's.
  EXPECT_EQ(1u, quenlix::FileCache::Instance().scripts.size());
  // Not the run context either.
  EXPECT_EQ("undefined",
            quenlix::ValueToString(
                quenlix::ExecuteScript(
                    quenlix::JavascriptIsolate()->GetCurrentContext(),
                    "typeof seen", "test", true),
                0));
  // The new text on disk is not noticed while the compiled script is cached, so the next run still
  // prints "undefined".
  Script("count", "print('changed')");
  EXPECT_EQ("undefined",
            Run("count", quenlix::kPostProcessingScript, input).output);
  quenlix::ClearFileCache();
  EXPECT_TRUE(quenlix::FileCache::Instance().scripts.empty());
  EXPECT_EQ("changed",
            Run("count", quenlix::kPostProcessingScript, input).output);
}

TEST_F(ScriptRunnerTest, QuestionMarkInAName) {
  // A question mark is not allowed in Windows file names, so the script is stored under a
  // replacement text while the caller goes on using the plain name.
  ScratchDir::Write("Conceptual Analysis/POS scripts/what$questionmark$.js",
                    "print(curNode.posType)");
  ScriptRun run =
      Run("what?", quenlix::kPOSScript, Read("PP[A:1]"), Leaf("QUESTION"));
  EXPECT_TRUE(run.success);
  EXPECT_EQ("QUESTION", run.output);
}

TEST_F(ScriptRunnerTest, WordScriptRetriesOnTheOnlyLeaf) {
  // Prints every node it runs on and gives a result only on a NOUN.
  const char* script =
      "print(curNode.posType + ' ');"
      "if (curNode.posType == 'NOUN') curPredicate.setRoleFillerPair('F', 1);"
      "else curPredicate.abort();";
  // The same script is put in two folders because the last case runs it as a post-processing
  // script. Without the second file that case would fail for want of a script and say nothing
  // about the retry.
  ScratchDir::Write("Conceptual Analysis/dog.js", script);
  Script("dog", script);
  const struct {
    const char* what;
    int kind;
    RefHandle<POSNode> node;
    const char* printed;
    bool found;
  } cases[] = {
      {"one leaf below", quenlix::kWordScript, Over("NP", {Leaf("NOUN")}),
       "NP NOUN ", true},
      {"a chain is only one step", quenlix::kWordScript,
       Over("S", {Over("NP", {Leaf("NOUN")})}), "S ", false},
      {"two leaves", quenlix::kWordScript,
       Over("NP", {Leaf("NOUN"), Leaf("NOUN")}), "NP ", false},
      {"the leaf itself", quenlix::kWordScript, Leaf("VERB"), "VERB ", false},
      {"no node", quenlix::kWordScript, RefHandle<POSNode>(), "", false},
      {"other kinds run once", quenlix::kPostProcessingScript,
       Over("NP", {Leaf("NOUN")}), "NP ", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RefHandle<CPredicate> input = Read("PP[A:1]");
    ScriptRun run = Run("dog", c.kind, input, c.node);
    if (!c.node) {
      // curNode wraps no node, so reading it throws.
      EXPECT_FALSE(run.success);
    } else {
      // The runs that refuse by aborting count as successful too, so success alone does not tell
      // whether the script found anything.
      EXPECT_TRUE(run.success);
    }
    EXPECT_EQ(c.printed, run.output);
    // In the first case the run on NP aborts the input and the retry on NOUN fills F in the same
    // object. The mark from the first run must therefore be gone by the end.
    EXPECT_EQ(c.found, input->GetFiller("F") && !input->IsAborted());
    EXPECT_EQ(input, run.result);
  }
}

// Success and result come from the last run: the throw on NP leaves no trace once the run on NOUN
// has set the predicate.
TEST_F(ScriptRunnerTest, RetryFollowsAThrowToo) {
  ScratchDir::Write("Conceptual Analysis/dog.js",
                    "print(curNode.posType + ' ');"
                    "if (curNode.posType != 'NOUN') throw 'not yet';"
                    "curPredicate.setPredicate('PP[FOUND:1]')");
  ScriptRun run = Run("dog", quenlix::kWordScript, RefHandle<CPredicate>(),
                      Over("NP", {Leaf("NOUN")}));
  EXPECT_TRUE(run.success);
  EXPECT_EQ("NP NOUN ", run.output);
  EXPECT_EQ("PP[FOUND:1]", Desc(run.result));
}

// The first run replaces curPredicate with a property whose setter throws and whose value is the
// number 1, which is no predicate. That leads to the retry on the only leaf, and setting
// curPredicate for it fails outside any script.
TEST_F(ScriptRunnerTest, FailureOutsideTheScriptReachesTheCaller) {
  // The retry cannot set curPredicate again once the script has made it
  // refuse.
  ScratchDir::Write("Conceptual Analysis/frozen.js",
                    "Object.defineProperty(globalThis, 'curPredicate',"
                    " {get: () => 1, set: v => { throw new Error('refused') },"
                    " configurable: false})");
  RefHandle<CPredicate> input = Read("PP[A:1]");
  bool success = true;
  try {
    // The capture has to be ended on both ways out, which is why it is fetched after the call and
    // again in the handler.
    testing::internal::CaptureStdout();
    quenlix::RunPredicateScript("frozen", quenlix::kWordScript, input,
                                Over("NP", {Leaf("NOUN")}), &success);
    testing::internal::GetCapturedStdout();
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_STREQ("Error: refused", e.what());
  }
  EXPECT_EQ("", quenlix::TopReference());
}

// Thrown by pointer; counts its deletions.
struct CountedFailure : std::runtime_error {
  static int deleted;
  CountedFailure() : std::runtime_error("counted") {}
  ~CountedFailure() override { ++deleted; }
};
int CountedFailure::deleted = 0;

// A predicate whose variables fail in the given way.
class FailingPredicate : public CPredicate {
 public:
  // The argument picks the kind of throw: 0 a pointer to a new exception, 1 an int, anything else
  // a std::logic_error by value, which a handler for std::runtime_error would not catch.
  explicit FailingPredicate(int how) : how_(how) {}
  void SetVariable(const std::string&, const std::string&) override {
    switch (how_) {
      case 0:
        throw new CountedFailure();
      case 1:
        throw 42;
      default:
        throw std::logic_error("by value");
    }
  }

 private:
  int how_;
};

TEST_F(ScriptRunnerTest, NativeFailuresOfAnyTypeFailTheRun) {
  for (int how = 0; how < 3; ++how) {
    SCOPED_TRACE(how);
    // The counter is static and would otherwise carry the deletion of round 0 into the next
    // rounds.
    CountedFailure::deleted = 0;
    RefHandle<CPredicate> input(new FailingPredicate(how));
    ScriptRun run = RunText(
        "curPredicate.setVariable('X', '1'); print('not reached')", input);
    EXPECT_FALSE(run.success);
    EXPECT_EQ(input, run.result);
    EXPECT_EQ("", run.output);
    // Only round 0 throws a pointer. A count of 0 there would be a leak and a count of 2 a double
    // deletion.
    EXPECT_EQ(how == 0 ? 1 : 0, CountedFailure::deleted);
    EXPECT_EQ("", quenlix::TopReference());
    EXPECT_EQ(0, quenlix::ScriptDepth());
  }
}

TEST_F(ScriptRunnerTest, ReferenceStackHoldsThePathDuringTheRun) {
  Setting("JAVASCRIPTTRACE", "TRUE");
  RefHandle<POSNode> node = Leaf("NOUN");
  // The node is handed over as a raw pointer, so the handle above must stay alive until PopNode.
  quenlix::PushNode(node.get());
  // The script "0" prints nothing itself, so the REF line searched for below comes from the trace
  // and names the file being run.
  ScriptRun run = RunText("0", Read("PP[A:1]"));
  quenlix::PopNode();
  EXPECT_TRUE(run.success);
  EXPECT_NE(
      std::string::npos,
      run.output.find("\nREF:\"Conceptual Analysis/Post-processing/run.js\""))
      << run.output;
}

}  // namespace
}  // namespace quenlix_test
