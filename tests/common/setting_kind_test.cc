/*
 * Checks that KindOfSetting, ApplySetting and the Settings table agree on the keys and on the kind
 * of value each takes. Dump turns a context into one text, so a setting counts as applied when the
 * dumps of a fresh and a changed context differ; ChangingValue picks the value to apply. A new
 * setting needs its getter in Dump and its key in the list below, or its effect goes unchecked.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/calculation_context.h"

namespace quenlix {
namespace {

// Every setting a context shows, as one text.
std::string Dump(const CalculationContext& c) {
  // The separators keep neighbouring values apart: without them "ab" then "c" would look the same
  // as "a" then "bc".
  std::string s = c.GetID() + "|" + c.GetContent() + "|" +
                  c.GetTargetPOS().name() + "|" + c.GetNumberPOS() + "|" +
                  c.GetPunctuationPOS() + "|" + c.GetDetectPunctuation() + "|" +
                  c.GetDisambiguation() + "|" + c.GetFeedback() + "|" +
                  c.GetFailureReason() + "|" +
                  std::to_string(c.GetMaxSyntaxPermutations()) + "|" +
                  std::to_string(c.GetMaxConceptualAnalysis()) + "|" +
                  std::to_string(c.GetParsing()) + "|" +
                  std::to_string(c.GetScriptTimeout()) + "|";
  for (const std::string& p : c.GetPostProcessing()) s += p + ",";
  // Each flag becomes one digit at a fixed place, so no separators are needed.
  const bool flags[] = {c.IsEnabled(),
                        c.GetTimer(),
                        c.GetOutputTokens(),
                        c.GetOutputSyntaxTokens(),
                        c.GetOutputSyntaxPermutations(),
                        c.GetOutputPredicates(),
                        c.GetOutputTransformLine(),
                        c.GetSyntacticAnalysisTrace(),
                        c.GetDefinitionNeeded(),
                        c.GetJavascriptTrace()};
  for (bool f : flags) s += f ? '1' : '0';
  return s;
}

// A value that changes the setting from its default, by kind.
std::string ChangingValue(SettingKind kind) {
  // Each value must differ from the default of every setting of its kind that the key list applies
  // it to; otherwise the two dumps are equal and the test fails.
  switch (kind) {
    case SettingKind::kFlag:
      return "TRUE";
    case SettingKind::kInteger:
      return "7";
    // Dump shows the parser as a number, so this name must select a different number from the
    // default.
    case SettingKind::kParser:
      return "multi-dim-earley";
    case SettingKind::kPartOfSpeech:
      return "SETTING_KIND_POS";
    case SettingKind::kFailureReason:
      return "TRUE";
    // Text and script names share this value. kUnknown would land here too, but the caller stops
    // before that.
    default:
      return "some text";
  }
}

TEST(KindOfSettingTest, KnowsExactlyTheKeysThatApplySettingReads) {
  const char* keys[] = {"ID",
                        "CONTENT",
                        "ENABLED",
                        "OUTPUTTOKENS",
                        "OUTPUTSYNTAXTOKENS",
                        "TIMER",
                        "OUTPUTSYNTAXPERMUTATIONS",
                        "MAXCONCEPTUALANALYSIS",
                        "MAXSYNTAXPERMUTATIONS",
                        "OUTPUTPREDICATES",
                        "PARSING",
                        "TARGETPOS",
                        "OUTPUTTRANSFORMLINE",
                        "POSTPROCESSING",
                        "NUMBERPOS",
                        "PUNCTUATIONPOS",
                        "DETECTPUNCTUATION",
                        "JAVASCRIPTTRACE",
                        "DEFINITIONNEEDED",
                        "FEEDBACK",
                        "SYNTACTICANALYSISTRACE",
                        "DISAMBIGUATION",
                        "FAILUREREASON",
                        "SCRIPTTIMEOUT"};
  for (const char* key : keys) {
    const SettingKind kind = KindOfSetting(key);
    ASSERT_NE(SettingKind::kUnknown, kind) << key;
    // New contexts for each key, so a difference can come from this key alone.
    CalculationContext fresh, changed;
    // ENABLED starts true: only FALSE changes it.
    changed.ApplySetting(
        key, std::string(key) == "ENABLED" ? "FALSE" : ChangingValue(kind));
    EXPECT_NE(Dump(fresh), Dump(changed)) << key;
  }
  // Near misses: lower case, a missing last letter, nothing at all, a trailing space and an added
  // underscore. Keys must match exactly.
  const char* unknown[] = {"id", "OUTPUTPREDICATE", "", "ID ", "TARGET_POS"};
  for (const char* key : unknown) {
    EXPECT_EQ(SettingKind::kUnknown, KindOfSetting(key)) << key;
    CalculationContext fresh, changed;
    changed.ApplySetting(key, "TRUE");
    // ApplySetting leaves the shown settings as they were when the key is unknown.
    EXPECT_EQ(Dump(fresh), Dump(changed)) << key;
  }
}

TEST(KindOfSettingTest, EveryRowOfTheTableIsFoundByItsKey) {
  std::set<std::string> keys;
  for (const CalculationContext::Setting& row :
       CalculationContext::Settings()) {
    // insert() reports false in `second` when the key is already in the set, so a repeated row
    // fails here.
    EXPECT_TRUE(keys.insert(row.key).second) << "twice: " << row.key;
    EXPECT_EQ(row.kind, KindOfSetting(row.key)) << row.key;
    EXPECT_NE(SettingKind::kUnknown, row.kind) << row.key;
  }
}

TEST(KindOfSettingTest, KindsOfValues) {
  // The kinds are spelled out because the test above only compares the table with its own lookup,
  // and ChangingValue treats text and script names alike.
  EXPECT_EQ(SettingKind::kFlag, KindOfSetting("OUTPUTPREDICATES"));
  EXPECT_EQ(SettingKind::kInteger, KindOfSetting("MAXSYNTAXPERMUTATIONS"));
  EXPECT_EQ(SettingKind::kParser, KindOfSetting("PARSING"));
  EXPECT_EQ(SettingKind::kPartOfSpeech, KindOfSetting("TARGETPOS"));
  EXPECT_EQ(SettingKind::kScriptName, KindOfSetting("DISAMBIGUATION"));
  EXPECT_EQ(SettingKind::kFailureReason, KindOfSetting("FAILUREREASON"));
  EXPECT_EQ(SettingKind::kText, KindOfSetting("DETECTPUNCTUATION"));
}

}  // namespace
}  // namespace quenlix
