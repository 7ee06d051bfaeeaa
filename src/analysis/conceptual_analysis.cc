// The analysis driver: PerformConceptualAnalysis walks the candidate trees,
// asks each root for its predicates and runs the post-processing and
// disambiguation scripts on them, then the feedback script once. The
// engine's Disambiguate operation is the one defined here.
#include "analysis/conceptual_analysis.h"

#include <string>
#include <vector>

#include "analysis/script_runner.h"
#include "common/calculation_context.h"
#include "common/output.h"
#include "predicates/provenance.h"
#include "script/javascript_host.h"
#include "script/script_library.h"
#include "syntax/node_description.h"

namespace quenlix {
namespace {

using PredicateList = std::vector<RefHandle<CPredicate>>;

const char kScriptName[] = "Quenlix::PerformConceptualAnalysis";

bool IsUsable(const RefHandle<CPredicate>& p) {
  return p.get() != nullptr && !p->IsAborted();
}

// With EXPLAIN the list is followed by where the roles of each predicate
// came from, so that readers of the list itself find it as before.
void PrintPredicates(const PredicateList& predicates) {
  // Every Output reopens the log, so a long list goes out in a few large
  // pieces. A text is cut at a NUL byte as when printed one by one.
  std::string pending;
  for (const RefHandle<CPredicate>& p : predicates) {
    const std::string text = p->ToString(true);
    pending += '\n';
    pending.append(text.c_str());
    pending += '\n';
    if (pending.size() >= (std::size_t{1} << 16)) {
      Output("%s", pending.c_str());
      pending.clear();
    }
  }
  pending += '\n';
  Output("%s", pending.c_str());
  if (!CurrentContext()->GetExplain()) return;
  for (std::size_t i = 0; i < predicates.size(); ++i) {
    Output("Where the roles of predicate %d came from:\n",
           static_cast<int>(i) + 1);
    Output("%s", ExplainPredicate(*predicates[i]).c_str());
    Output("\n");
  }
}

// The trees to analyse: every node of the target part of speech, longest
// span first and, for equal spans, the one with fewer nodes below first.
std::vector<RefHandle<POSNode>> Candidates(const POSList& tokens) {
  // No target means no candidates, so the analysis returns an empty handle after the feedback
  // step. A target of NOUN becomes the description [NOUN].
  const std::string target = CurrentContext()->GetTargetPOS().name();
  if (target.empty()) return {};
  RefHandle<POSNode> pattern =
      ParseNodeDescription(FormatString("[%s]", target.c_str()));
  if (pattern.get() == nullptr) return {};
  return tokens.TokensInRange(-1, -1, *pattern, 1);
}

// Makes curSequence of the run context hold "ID:sequence".
void SetSequenceVariable(StackBasedContext* run_context, std::int32_t seq) {
  v8::Isolate* isolate = JavascriptIsolate();
  v8::HandleScope scope(isolate);
  const std::string key = SequenceKey(CurrentContext()->GetID(), seq);
  ExecuteScript(run_context->Get(isolate), SequenceStatement(key), kScriptName,
                false);
}

// Runs every post-processing script over `predicates`; a predicate stays
// only while each script accepts it, replaced by what the script left.
void PostProcess(PredicateList& predicates, const RefHandle<POSNode>& tree) {
  for (const std::string& script : CurrentContext()->GetPostProcessing()) {
    PredicateList kept;
    for (RefHandle<CPredicate>& q : predicates) {
      // The runner does not accept an aborted predicate as a script's answer, so a mark left by an
      // earlier step would reject one that this script accepts.
      q->ClearAborted();
      bool ok = false;
      RefHandle<CPredicate> r =
          RunPredicateScript(script, kPostProcessingScript, q, tree, &ok);
      // A script that cannot be loaded also leaves ok false, so it drops the predicate just as a
      // failed run does.
      if (ok && IsUsable(r)) {
        q = r;
        kept.push_back(r);
      }
    }
    predicates.swap(kept);
  }
}

}  // namespace

void Disambiguate(StackBasedContext* run_context, RefHandle<CPredicate>& best,
                  const RefHandle<CPredicate>& candidate, bool& keep_going) {
  const std::string script = CurrentContext()->GetDisambiguation();
  if (!script.empty()) {
    keep_going = true;
    if (best.get() != nullptr) {
      // The run context keeps purestPredicate after this sentence's
      // predicates are released; a best that no script run was given (a
      // missing script hands back its input unkept) must outlive them too.
      best->KeepAlive();
      v8::Isolate* isolate = JavascriptIsolate();
      v8::HandleScope scope(isolate);
      SetJavascriptVariable(run_context->Get(isolate), "purestPredicate",
                            best.get());
    }
    bool ok = false;
    // When the run fails, the runner hands back its input, so the candidate replaces the earlier
    // best in that case too.
    best = RunPredicateScript(script, kDisambiguationScript, candidate,
                              RefHandle<POSNode>(), &ok);
    // Here an abort means "stop searching", not "reject": the predicate stays the best, and its
    // mark is cleared so that the caller gets a usable one.
    if (best->IsAborted()) {
      keep_going = false;
      best->ClearAborted();
    }
    if (ok) return;
  }
  // Without a script the first candidate wins and ends the search.
  if (best.get() == nullptr) {
    best = candidate;
    keep_going = false;
  }
}

RefHandle<CPredicate> PerformConceptualAnalysis(
    StackBasedContext* run_context, const RefHandle<POSList>& tokens) {
  CurrentContext()->SetResultPredicate(RefHandle<CPredicate>());
  SetProvenanceRecording(CurrentContext()->GetExplain());
  RefHandle<CPredicate> best;
  bool keep_going = true;

  const std::vector<RefHandle<POSNode>> candidates = Candidates(*tokens);
  const std::int32_t limit = CurrentContext()->GetMaxConceptualAnalysis();
  for (std::size_t h = 0;
       h < candidates.size() && static_cast<std::int64_t>(h) < limit; ++h) {
    const RefHandle<POSNode>& tree = candidates[h];
    const std::int32_t seq = static_cast<std::int32_t>(h) + 1;
    SetCurrentSequenceNumber(seq);
    SetSequenceVariable(run_context, seq);
    const std::string rendered = tree->Render(2);
    SetSyntacticContext(rendered);

    RefHandle<CalculationContext> context = CurrentContext();
    if (context->GetOutputSyntaxPermutations() ||
        context->GetOutputTransformLine()) {
      if (h == 0) Output("\n");
      Output("%s. %s\n", SequenceKey(context->GetID(), seq).c_str(),
             rendered.c_str());
      if (context->GetOutputTransformLine()) {
        Output("\n");
        tree->TraceTree();
        Output("\n");
      }
    }

    tree->CountNodesUnder();
    tree->PrepareTree(run_context, false);
    PredicateList predicates = tree->CalculatePredicates("");
    const bool had_predicates = !predicates.empty();
    if (CurrentContext()->GetOutputPredicates() && had_predicates)
      PrintPredicates(predicates);

    PostProcess(predicates, tree);

    if (CurrentContext()->GetOutputPredicates()) {
      if (!predicates.empty()) {
        Output("%d valid predicate%s following post-processing:\n",
               static_cast<int>(predicates.size()),
               predicates.size() > 1 ? "s" : "");
        PrintPredicates(predicates);
      } else if (had_predicates) {
        Output("Post-processing rejected all predicates.\n\n");
      }
    }

    for (const RefHandle<CPredicate>& q : predicates) {
      if (!keep_going) break;
      Disambiguate(run_context, best, q, keep_going);
    }

    const std::int32_t max_sequences =
        CurrentContext()->GetMaxSyntaxPermutations();
    if (!keep_going || (max_sequences != -1 && seq >= max_sequences)) break;
  }

  const std::string feedback = CurrentContext()->GetFeedback();
  if (!feedback.empty()) {
    bool ok = false;
    RunPredicateScript(feedback, kFeedbackScript, RefHandle<CPredicate>(),
                       RefHandle<POSNode>(), &ok);
  }
  ClearFileCache();
  SetProvenanceRecording(false);
  return best;
}

}  // namespace quenlix
