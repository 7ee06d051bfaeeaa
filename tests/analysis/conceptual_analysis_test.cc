// Disambiguate: how the chosen predicate and the decision to go on follow
// from the disambiguation script, and what the run context keeps.
#include "analysis/conceptual_analysis.h"

#include "script/stack_based_context.h"
#include "script_run_fixture.h"

namespace quenlix_test {
namespace {

using quenlix::CPredicate;
using quenlix::RefHandle;

class DisambiguateTest : public ScriptRunTest {
 protected:
  DisambiguateTest() : run_context_(quenlix::JavascriptIsolate()) {}

  // Offers each predicate in turn, as the analysis does, and returns the
  // compact text of the best one after each offer with the keep-going flag.
  std::vector<std::string> Offer(const std::vector<std::string>& texts) {
    std::vector<std::string> seen;
    bool keep_going = true;
    for (const std::string& text : texts) {
      if (!keep_going) break;
      testing::internal::CaptureStdout();
      quenlix::Disambiguate(&run_context_, best_, Read(text), keep_going);
      testing::internal::GetCapturedStdout();
      seen.push_back(Desc(best_) + (keep_going ? " go" : " stop"));
    }
    return seen;
  }

  static void Disambiguation(const std::string& name, const std::string& text) {
    ScratchDir::Write("Conceptual Analysis/Disambiguation/" + name + ".js",
                      text);
  }

  quenlix::StackBasedContext run_context_;
  RefHandle<CPredicate> best_;
};

TEST_F(DisambiguateTest, ScriptDecidesBestAndWhetherToGoOn) {
  Disambiguation("Stop", "curPredicate.abort();\n");
  Disambiguation("Prefer",
                 "if (curPredicate.desc == 'PP[B:2]') "
                 "curPredicate.setPredicate('PP[CHOSEN:B]');\n");
  struct Case {
    std::string setting;
    std::vector<std::string> expected;
  } cases[] = {
      // Without a script the first predicate wins and ends the analysis.
      {"", {"PP[A:1] stop"}},
      // A missing script behaves as one that fails: every offer replaces
      // best, and the analysis goes on.
      {"Missing", {"PP[A:1] go", "PP[B:2] go", "PP[C:3] go"}},
      // Aborting stops at the predicate offered, which is not left aborted.
      {"Stop", {"PP[A:1] stop"}},
      // A script's own predicate becomes best.
      {"Prefer", {"PP[A:1] go", "PP[CHOSEN:B] go", "PP[C:3] go"}},
  };
  for (const Case& c : cases) {
    Setting("DISAMBIGUATION", c.setting);
    best_ = RefHandle<CPredicate>();
    EXPECT_EQ(c.expected, Offer({"PP[A:1]", "PP[B:2]", "PP[C:3]"}))
        << c.setting;
    EXPECT_FALSE(best_->IsAborted());
  }
}

TEST_F(DisambiguateTest, RunContextSeesTheEarlierBest) {
  Setting("DISAMBIGUATION", "Missing");
  Offer({"PP[A:1]", "PP[B:2]"});
  // The run context's purestPredicate stays valid after the sentence's
  // handles are gone, also when no script run ever held the predicate.
  best_ = RefHandle<CPredicate>();
  CPredicate* purest = quenlix::GetJavascriptVariable<CPredicate>(
      run_context_.Get(quenlix::JavascriptIsolate()), "purestPredicate");
  ASSERT_NE(nullptr, purest);
  EXPECT_EQ("PP[A:1]", purest->ToString(false));
}

}  // namespace
}  // namespace quenlix_test
