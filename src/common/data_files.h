// The fixed names of the files and folders of the working directory, for
// the program and the tools that read the same data.
#ifndef QUENLIX_COMMON_DATA_FILES_H_
#define QUENLIX_COMMON_DATA_FILES_H_

#include <string>

namespace quenlix {

inline constexpr char kOutputLogFile[] = "QuenlixOutput.txt";
inline constexpr char kTestCaseFile[] = "TestCases/SimpleTestCases.txt";
inline constexpr char kSyntaxTransformFile[] = "SyntaxTransform.txt";

// The dictionary source: the preferred file when it can be read, else the
// fallback, whose use a build marks with the marker file.
inline constexpr char kPreferredSourceFile[] = "streams.txt";
inline constexpr char kFallbackSourceFile[] = "article_testcases_streams.txt";
inline constexpr char kFallbackMarkerFile[] = "_article_testcases_streams";

// The saved dictionary; its companion files are named after it.
inline constexpr char kDictionaryName[] = "POSDictionary";

inline std::string DescriptionFileName(const std::string& dictionary) {
  return dictionary + "_POSDesc.txt";
}
inline std::string DataFileName(const std::string& dictionary) {
  return dictionary + "_POSData.txt";
}
// The flattened grammar, rewritten at every start.
inline std::string FlatFileName(const std::string& dictionary) {
  return dictionary + "_flat.txt";
}

// The script folders, each ending with "/".
inline constexpr char kAnalysisFolder[] = "Conceptual Analysis/";
inline constexpr char kPOSScriptFolder[] = "Conceptual Analysis/POS scripts/";
inline constexpr char kPermutationScriptFolder[] =
    "Conceptual Analysis/Permutation scripts/";
inline constexpr char kPostProcessingFolder[] =
    "Conceptual Analysis/Post-processing/";
inline constexpr char kDisambiguationFolder[] =
    "Conceptual Analysis/Disambiguation/";
inline constexpr char kFunctionsFolder[] = "Conceptual Analysis/Functions/";
inline constexpr char kFeedbackFolder[] = "Feedback/";

}  // namespace quenlix

#endif  // QUENLIX_COMMON_DATA_FILES_H_
