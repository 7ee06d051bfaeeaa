// Calculation contexts: the settings of one test case, read by every stage
// through CurrentContext.
#ifndef QUENLIX_COMMON_CALCULATION_CONTEXT_H_
#define QUENLIX_COMMON_CALCULATION_CONTEXT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "common/pos_entry.h"
#include "common/ref_handle.h"

namespace quenlix {

class CPredicate;
class StackBasedContext;

// The milliseconds a script run may take when SCRIPTTIMEOUT is not set: far
// more than any script of the analysis needs, little enough that a script
// that never ends costs the run a moment.
constexpr std::int32_t kDefaultScriptTimeout = 3000;

// How the value of a setting is read.
enum class SettingKind {
  kUnknown,        // not a setting: the line is ignored
  kText,           // stored unchanged
  kFlag,           // true only for "TRUE"
  kInteger,        // ParseSettingInteger
  kParser,         // "multi-dim-earley" selects the Earley parser
  kPartOfSpeech,   // a part-of-speech name
  kScriptName,     // the name of a script; POSTPROCESSING lines add one each
  kFailureReason,  // "TRUE", "FALSE", or a sequence number or key
  kIsolation,      // "SCOPE" shares one script context; anything else not
};

// The settings of one test case, and the result predicate that scripts may
// set. A new context holds the defaults and no result predicate; a copy
// (made when a block of the test-case file opens) copies every setting and
// shares the result predicate through its handle. The predicate class is
// only declared here: the handle releases it without knowing it.
class CalculationContext {
 public:
  CalculationContext();
  CalculationContext(const CalculationContext& other);
  CalculationContext& operator=(const CalculationContext& other);
  virtual ~CalculationContext();

  virtual std::string GetID() const { return id_; }
  virtual std::string GetContent() const { return content_; }
  virtual POSEntry GetTargetPOS() const { return target_pos_; }
  virtual bool GetTimer() const { return timer_; }
  virtual bool GetOutputTokens() const { return output_tokens_; }
  virtual bool GetOutputSyntaxTokens() const { return output_syntax_tokens_; }
  virtual bool GetOutputSyntaxPermutations() const {
    return output_syntax_permutations_;
  }
  virtual std::int32_t GetMaxSyntaxPermutations() const {
    return max_syntax_permutations_;
  }
  virtual std::int32_t GetMaxConceptualAnalysis() const {
    return max_conceptual_analysis_;
  }
  // A further handle to the result predicate; null when there is none.
  virtual RefHandle<CPredicate> GetResultPredicate() const;
  // Refers to `predicate` from now on and releases the previous one; the
  // predicate already held keeps its one reference.
  virtual void SetResultPredicate(RefHandle<CPredicate> predicate);
  virtual bool GetOutputPredicates() const { return output_predicates_; }
  virtual bool IsEnabled() const { return enabled_; }
  virtual bool GetSyntacticAnalysisTrace() const {
    return syntactic_analysis_trace_;
  }
  // True if failure reasons are wanted for every sequence ("TRUE") or the
  // setting names the sequence under analysis ("ID:number").
  virtual bool IsFailureReasonWanted() const;
  virtual bool GetDefinitionNeeded() const { return definition_needed_; }
  virtual bool GetJavascriptTrace() const { return javascript_trace_; }
  // Whether each predicate listing is followed by where its roles came from.
  virtual bool GetExplain() const { return explain_; }
  // True for SCRIPTISOLATION = SCOPE: the script runs share one context,
  // each in a fresh function scope, instead of a new context each.
  virtual bool GetScopeIsolation() const { return scope_isolation_; }
  virtual bool GetOutputTransformLine() const { return output_transform_line_; }
  virtual std::string GetNumberPOS() const { return number_pos_; }
  virtual std::string GetFeedback() const { return feedback_; }
  virtual std::string GetPunctuationPOS() const { return punctuation_pos_; }
  virtual std::string GetDetectPunctuation() const {
    return detect_punctuation_;
  }
  virtual std::string GetDisambiguation() const { return disambiguation_; }
  // 0: bottom-up parser, 1: multi-dimensional Earley parser.
  virtual std::int32_t GetParsing() const { return parsing_; }
  virtual std::vector<std::string> GetPostProcessing() const {
    return post_processing_;
  }
  // The run's script context, the same for every calculation context.
  virtual StackBasedContext* GetRunContext() const;

  // Applies one line of the test-case file through the row of `key` in
  // Settings(). Unknown keys are ignored.
  void ApplySetting(const std::string& key, const std::string& value);

  // One setting: its key (compared exactly), how its value is read, and
  // the function that reads the value into a context.
  struct Setting {
    const char* key;
    SettingKind kind;
    void (*apply)(CalculationContext& context, const std::string& value);
  };
  // Every setting of the test-case file, one row each. A new setting is a
  // new row here: the reader and the checker both go through this table.
  static const std::vector<Setting>& Settings();

  std::string GetFailureReason() const { return failure_reason_; }
  // Milliseconds a script run may take (SCRIPTTIMEOUT); 0 or less: no limit.
  std::int32_t GetScriptTimeout() const { return script_timeout_; }

 private:
  RefHandle<CPredicate> result_predicate_;
  std::string id_ = "NONE";
  std::string content_;
  std::string number_pos_;
  std::string punctuation_pos_;
  std::string detect_punctuation_;
  std::vector<std::string> post_processing_;
  std::string disambiguation_;
  std::string feedback_;
  POSEntry target_pos_;
  bool output_transform_line_ = false;
  bool output_tokens_ = false;
  bool output_syntax_tokens_ = false;
  std::int32_t max_syntax_permutations_ = 200;
  std::int32_t max_conceptual_analysis_ = 200;
  bool output_syntax_permutations_ = false;
  bool output_predicates_ = false;
  bool enabled_ = true;
  bool syntactic_analysis_trace_ = false;
  bool timer_ = false;
  bool definition_needed_ = false;
  bool javascript_trace_ = false;
  bool explain_ = false;
  bool scope_isolation_ = false;
  std::string failure_reason_ = "FALSE";
  std::int32_t parsing_ = 0;
  std::int32_t script_timeout_ = kDefaultScriptTimeout;
};

// The kind of the setting `key` (compared exactly), kUnknown for a key that
// ApplySetting ignores.
SettingKind KindOfSetting(const std::string& key);

// The context of the test case being evaluated: element `*index` of
// `*cases`. The engine points these at its own test cases and current index
// while it lives; nothing below the engine needs to know it.
void SetCurrentTestCases(
    const std::vector<RefHandle<CalculationContext>>* cases,
    const std::int32_t* index);

// The context of the test case being evaluated by the current engine.
// Throws std::runtime_error("Context out of range.") when there is no engine
// or its current index is outside its test cases.
RefHandle<CalculationContext> CurrentContext();

// The key of syntactic sequence `sequence` of the test case `id`:
// "ID:number", e.g. "T9:2".
std::string SequenceKey(const std::string& id, std::int32_t sequence);

// The SequenceKey of the syntactic sequence under analysis.
std::string CurrentSequenceKey();

// The 1-based number of the syntactic sequence under analysis; 0 before the
// first. Not reset between test cases.
std::int32_t CurrentSequenceNumber();
void SetCurrentSequenceNumber(std::int32_t number);

// The run's script context, set once at start-up. The class belongs to the
// script host; here it is only a pointer handed back to the stages.
StackBasedContext* RunContext();
void SetRunContext(StackBasedContext* context);

// The decimal value of a setting: leading blanks skipped, an optional sign,
// then the leading digits; 0 if there are none. Clamped to 32 bits.
std::int32_t ParseSettingInteger(const std::string& value);

}  // namespace quenlix

#endif  // QUENLIX_COMMON_CALCULATION_CONTEXT_H_
