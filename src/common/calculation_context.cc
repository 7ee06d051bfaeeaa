// Calculation contexts, the settings table and the access to the current
// context.
#include "common/calculation_context.h"

#include <cctype>
#include <limits>
#include <stdexcept>
#include <utility>

#include "common/output.h"

namespace quenlix {
namespace {

// Both are borrowed and read afresh on each CurrentContext call, so a change the owner makes to
// the index or the list takes effect without another SetCurrentTestCases.
const std::vector<RefHandle<CalculationContext>>* g_cases = nullptr;
const std::int32_t* g_case_index = nullptr;
std::int32_t g_sequence_number = 0;
StackBasedContext* g_run_context = nullptr;

}  // namespace

// Only the target part of speech is set here; the other defaults are the member initializers in
// the header.
CalculationContext::CalculationContext() : target_pos_("SENTENCE") {}

CalculationContext::CalculationContext(const CalculationContext& other) =
    default;

CalculationContext& CalculationContext::operator=(
    const CalculationContext& other) = default;

CalculationContext::~CalculationContext() = default;

RefHandle<CPredicate> CalculationContext::GetResultPredicate() const {
  return result_predicate_;
}

void CalculationContext::SetResultPredicate(RefHandle<CPredicate> predicate) {
  result_predicate_ = std::move(predicate);
}

// "TRUE" is tested first, so that setting needs no current test case; any other value goes through
// CurrentContext, which can throw. The key is built from the current context's ID, not from this
// object's. "FALSE" never matches, because a key contains a colon.
bool CalculationContext::IsFailureReasonWanted() const {
  if (failure_reason_ == "TRUE") return true;
  return failure_reason_ == CurrentSequenceKey();
}

StackBasedContext* CalculationContext::GetRunContext() const {
  return g_run_context;
}

namespace {

// Readers of the rows of the settings table, one per way a value is read.
template <std::string CalculationContext::*field>
void SetText(CalculationContext& context, const std::string& value) {
  context.*field = value;
}

// The member is a template argument, so each instantiation is a plain function that fits
// Setting::apply. Any value but the exact "TRUE" clears the flag, even one that was on by default
// or copied as on: ENABLED with "true" gives false.
template <bool CalculationContext::*field>
void SetFlag(CalculationContext& context, const std::string& value) {
  context.*field = value == "TRUE";
}

// Text without leading digits stores 0 rather than keeping the earlier value; for SCRIPTTIMEOUT
// that means no limit, not the default.
template <std::int32_t CalculationContext::*field>
void SetInteger(CalculationContext& context, const std::string& value) {
  context.*field = ParseSettingInteger(value);
}

}  // namespace

const std::vector<CalculationContext::Setting>& CalculationContext::Settings() {
  using C = CalculationContext;
  using K = SettingKind;
  // Built on the first call and kept for the life of the process, so pointers to its rows stay
  // valid. The table sits inside a member function because its rows name private fields.
  static const std::vector<Setting> kSettings = {
      {"ID", K::kText, SetText<&C::id_>},
      {"CONTENT", K::kText, SetText<&C::content_>},
      {"ENABLED", K::kFlag, SetFlag<&C::enabled_>},
      {"OUTPUTTOKENS", K::kFlag, SetFlag<&C::output_tokens_>},
      {"OUTPUTSYNTAXTOKENS", K::kFlag, SetFlag<&C::output_syntax_tokens_>},
      {"TIMER", K::kFlag, SetFlag<&C::timer_>},
      {"OUTPUTSYNTAXPERMUTATIONS", K::kFlag,
       SetFlag<&C::output_syntax_permutations_>},
      {"MAXCONCEPTUALANALYSIS", K::kInteger,
       SetInteger<&C::max_conceptual_analysis_>},
      {"MAXSYNTAXPERMUTATIONS", K::kInteger,
       SetInteger<&C::max_syntax_permutations_>},
      {"OUTPUTPREDICATES", K::kFlag, SetFlag<&C::output_predicates_>},
      {"PARSING", K::kParser,
       [](C& c, const std::string& value) {
         c.parsing_ = value == "multi-dim-earley" ? 1 : 0;
       }},
      {"TARGETPOS", K::kPartOfSpeech,
       [](C& c, const std::string& value) { c.target_pos_ = POSEntry(value); }},
      {"OUTPUTTRANSFORMLINE", K::kFlag, SetFlag<&C::output_transform_line_>},
      {"POSTPROCESSING", K::kScriptName,
       [](C& c, const std::string& value) {
         // Appends, where the other rows overwrite: a copied context starts with the scripts it
         // inherited, and a repeated name is kept twice.
         c.post_processing_.push_back(value);
       }},
      {"NUMBERPOS", K::kText, SetText<&C::number_pos_>},
      {"PUNCTUATIONPOS", K::kText, SetText<&C::punctuation_pos_>},
      {"DETECTPUNCTUATION", K::kText, SetText<&C::detect_punctuation_>},
      {"JAVASCRIPTTRACE", K::kFlag, SetFlag<&C::javascript_trace_>},
      {"DEFINITIONNEEDED", K::kFlag, SetFlag<&C::definition_needed_>},
      {"EXPLAIN", K::kFlag, SetFlag<&C::explain_>},
      {"SCRIPTISOLATION", K::kIsolation,
       [](C& c, const std::string& value) {
         c.scope_isolation_ = value == "SCOPE";
       }},
      {"FEEDBACK", K::kScriptName, SetText<&C::feedback_>},
      {"SYNTACTICANALYSISTRACE", K::kFlag,
       SetFlag<&C::syntactic_analysis_trace_>},
      {"DISAMBIGUATION", K::kScriptName, SetText<&C::disambiguation_>},
      // A bare sequence number is completed with the ID in force when the
      // line is read.
      {"FAILUREREASON", K::kFailureReason,
       [](C& c, const std::string& value) {
         // With ID "T9", "2" becomes "T9:2", while "T8:2" is kept as written. An ID line that
         // comes later does not change the stored key, so the order of the lines matters.
         if (value == "TRUE" || value == "FALSE" || c.id_.empty() ||
             value.find(':') != std::string::npos) {
           c.failure_reason_ = value;
         } else {
           c.failure_reason_ = c.id_ + ":" + value;
         }
       }},
      {"SCRIPTTIMEOUT", K::kInteger, SetInteger<&C::script_timeout_>},
  };
  return kSettings;
}

namespace {

// Returns the first row whose key has the same characters, case included, or null.
const CalculationContext::Setting* FindSetting(const std::string& key) {
  for (const CalculationContext::Setting& setting :
       CalculationContext::Settings()) {
    if (key == setting.key) return &setting;
  }
  return nullptr;
}

}  // namespace

void CalculationContext::ApplySetting(const std::string& key,
                                      const std::string& value) {
  if (const Setting* setting = FindSetting(key)) setting->apply(*this, value);
}

SettingKind KindOfSetting(const std::string& key) {
  const CalculationContext::Setting* setting = FindSetting(key);
  return setting == nullptr ? SettingKind::kUnknown : setting->kind;
}

void SetCurrentTestCases(
    const std::vector<RefHandle<CalculationContext>>* cases,
    const std::int32_t* index) {
  g_cases = cases;
  g_case_index = index;
}

RefHandle<CalculationContext> CurrentContext() {
  // The order matters: the pointers are tested before they are read, and a negative index is
  // refused before the cast would turn it into a huge unsigned number. An empty list refuses every
  // index.
  if (g_cases == nullptr || g_case_index == nullptr || *g_case_index < 0 ||
      static_cast<std::size_t>(*g_case_index) >= g_cases->size()) {
    throw std::runtime_error("Context out of range.");
  }
  return (*g_cases)[*g_case_index];
}

std::string SequenceKey(const std::string& id, std::int32_t sequence) {
  return FormatString("%s:%d", id.c_str(), sequence);
}

std::string CurrentSequenceKey() {
  return SequenceKey(CurrentContext()->GetID(), g_sequence_number);
}

std::int32_t CurrentSequenceNumber() { return g_sequence_number; }
void SetCurrentSequenceNumber(std::int32_t number) {
  g_sequence_number = number;
}

StackBasedContext* RunContext() { return g_run_context; }
void SetRunContext(StackBasedContext* context) { g_run_context = context; }

std::int32_t ParseSettingInteger(const std::string& value) {
  std::size_t i = 0;
  while (i < value.size() &&
         std::isspace(static_cast<unsigned char>(value[i]))) {
    // The cast is needed because isspace is undefined for negative char values.
    ++i;
  }
  bool negative = false;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) {
    negative = value[i] == '-';
    ++i;
  }
  long long magnitude = 0;
  // One more than the largest 32-bit value, so that -2147483648 can still be reached.
  const long long limit = 1LL << 31;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (value[i] - '0');
    // Capping at each digit keeps the next multiplication by ten within 64 bits, however long the
    // number is.
    if (magnitude > limit) magnitude = limit;
  }
  long long result = negative ? -magnitude : magnitude;
  // Only the positive side can be out of range here: "3000000000" is capped at 2147483648 and then
  // cut to 2147483647, while "-3000000000" gives exactly the minimum.
  if (result > std::numeric_limits<std::int32_t>::max()) {
    result = std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(result);
}

}  // namespace quenlix
