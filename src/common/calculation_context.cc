// Calculation contexts, the settings table and the access to the current
// context.
#include "common/calculation_context.h"

#include <cctype>
#include <limits>
#include <stdexcept>

#include "common/output.h"

namespace quenlix {
namespace {

const std::vector<RefHandle<CalculationContext>>* g_cases = nullptr;
const std::int32_t* g_case_index = nullptr;
std::int32_t g_sequence_number = 0;
StackBasedContext* g_run_context = nullptr;

}  // namespace

bool CalculationContext::IsFailureReasonWanted() const {
  if (failure_reason_ == "TRUE") return true;
  return failure_reason_ == CurrentSequenceKey();
}

StackBasedContext* CalculationContext::GetRunContext() const {
  return g_run_context;
}

void CalculationContext::ApplySetting(const std::string& key,
                                      const std::string& value) {
  const bool flag = value == "TRUE";
  if (key == "ID") {
    id_ = value;
  } else if (key == "CONTENT") {
    content_ = value;
  } else if (key == "ENABLED") {
    enabled_ = flag;
  } else if (key == "OUTPUTTOKENS") {
    output_tokens_ = flag;
  } else if (key == "OUTPUTSYNTAXTOKENS") {
    output_syntax_tokens_ = flag;
  } else if (key == "TIMER") {
    timer_ = flag;
  } else if (key == "OUTPUTSYNTAXPERMUTATIONS") {
    output_syntax_permutations_ = flag;
  } else if (key == "MAXCONCEPTUALANALYSIS") {
    max_conceptual_analysis_ = ParseSettingInteger(value);
  } else if (key == "MAXSYNTAXPERMUTATIONS") {
    max_syntax_permutations_ = ParseSettingInteger(value);
  } else if (key == "OUTPUTPREDICATES") {
    output_predicates_ = flag;
  } else if (key == "PARSING") {
    parsing_ = value == "multi-dim-earley" ? 1 : 0;
  } else if (key == "TARGETPOS") {
    target_pos_ = POSEntry(value);
  } else if (key == "OUTPUTTRANSFORMLINE") {
    output_transform_line_ = flag;
  } else if (key == "POSTPROCESSING") {
    post_processing_.push_back(value);
  } else if (key == "NUMBERPOS") {
    number_pos_ = value;
  } else if (key == "PUNCTUATIONPOS") {
    punctuation_pos_ = value;
  } else if (key == "DETECTPUNCTUATION") {
    detect_punctuation_ = value;
  } else if (key == "JAVASCRIPTTRACE") {
    javascript_trace_ = flag;
  } else if (key == "DEFINITIONNEEDED") {
    definition_needed_ = flag;
  } else if (key == "EXPLAIN") {
    explain_ = flag;
  } else if (key == "FEEDBACK") {
    feedback_ = value;
  } else if (key == "SYNTACTICANALYSISTRACE") {
    syntactic_analysis_trace_ = flag;
  } else if (key == "DISAMBIGUATION") {
    disambiguation_ = value;
  } else if (key == "FAILUREREASON") {
    if (value == "TRUE" || value == "FALSE" || id_.empty() ||
        value.find(':') != std::string::npos) {
      failure_reason_ = value;
    } else {
      failure_reason_ = id_ + ":" + value;
    }
  }
}

SettingKind KindOfSetting(const std::string& key) {
  static const struct {
    const char* key;
    SettingKind kind;
  } kSettings[] = {
      {"ID", SettingKind::kText},
      {"CONTENT", SettingKind::kText},
      {"ENABLED", SettingKind::kFlag},
      {"OUTPUTTOKENS", SettingKind::kFlag},
      {"OUTPUTSYNTAXTOKENS", SettingKind::kFlag},
      {"TIMER", SettingKind::kFlag},
      {"OUTPUTSYNTAXPERMUTATIONS", SettingKind::kFlag},
      {"MAXCONCEPTUALANALYSIS", SettingKind::kInteger},
      {"MAXSYNTAXPERMUTATIONS", SettingKind::kInteger},
      {"OUTPUTPREDICATES", SettingKind::kFlag},
      {"PARSING", SettingKind::kParser},
      {"TARGETPOS", SettingKind::kPartOfSpeech},
      {"OUTPUTTRANSFORMLINE", SettingKind::kFlag},
      {"POSTPROCESSING", SettingKind::kScriptName},
      {"NUMBERPOS", SettingKind::kText},
      {"PUNCTUATIONPOS", SettingKind::kText},
      {"DETECTPUNCTUATION", SettingKind::kText},
      {"JAVASCRIPTTRACE", SettingKind::kFlag},
      {"DEFINITIONNEEDED", SettingKind::kFlag},
      {"EXPLAIN", SettingKind::kFlag},
      {"FEEDBACK", SettingKind::kScriptName},
      {"SYNTACTICANALYSISTRACE", SettingKind::kFlag},
      {"DISAMBIGUATION", SettingKind::kScriptName},
      {"FAILUREREASON", SettingKind::kFailureReason},
  };
  for (const auto& setting : kSettings) {
    if (key == setting.key) return setting.kind;
  }
  return SettingKind::kUnknown;
}

void SetCurrentTestCases(
    const std::vector<RefHandle<CalculationContext>>* cases,
    const std::int32_t* index) {
  g_cases = cases;
  g_case_index = index;
}

RefHandle<CalculationContext> CurrentContext() {
  if (g_cases == nullptr || g_case_index == nullptr || *g_case_index < 0 ||
      static_cast<std::size_t>(*g_case_index) >= g_cases->size()) {
    throw std::runtime_error("Context out of range.");
  }
  return (*g_cases)[*g_case_index];
}

std::string CurrentSequenceKey() {
  return FormatString("%s:%d", CurrentContext()->GetID().c_str(),
                      g_sequence_number);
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
    ++i;
  }
  bool negative = false;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) {
    negative = value[i] == '-';
    ++i;
  }
  long long magnitude = 0;
  const long long limit = 1LL << 31;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (value[i] - '0');
    if (magnitude > limit) magnitude = limit;
  }
  long long result = negative ? -magnitude : magnitude;
  if (result > std::numeric_limits<std::int32_t>::max()) {
    result = std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(result);
}

}  // namespace quenlix
