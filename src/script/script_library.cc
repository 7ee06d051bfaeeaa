// Script look-up and the file text cache.
#include "script/script_library.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "common/output.h"
#include "common/text.h"

namespace quenlix {
namespace {

const char* FolderOfKind(int kind) {
  switch (kind) {
    case kPOSScript:
      return "Conceptual Analysis/POS scripts/";
    case kPermutationScript:
      return "Conceptual Analysis/Permutation scripts/";
    case kWordScript:
      return "Conceptual Analysis/";
    case kPostProcessingScript:
      return "Conceptual Analysis/Post-processing/";
    case kDisambiguationScript:
      return "Conceptual Analysis/Disambiguation/";
    case kFeedbackScript:
      return "Feedback/";
    default:
      return nullptr;
  }
}

}  // namespace

FileCache& FileCache::Instance() {
  static auto* cache = new FileCache();
  return *cache;
}

std::string GetFileText(const std::string& path) {
  auto& texts = FileCache::Instance().texts;
  auto it = texts.find(path);
  if (it != texts.end()) return it->second;
  std::string text;
  std::ifstream in(path, std::ios::in);
  if (in) {
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
  }
  texts.emplace(path, text);
  return text;
}

void ClearFileCache() { FileCache::Instance().texts.clear(); }

std::string LoadScript(const std::string& name, int kind, std::string* path) {
  if (path != nullptr) path->clear();
  const char* folder = FolderOfKind(kind);
  if (folder == nullptr) return std::string();
  std::string file = folder + EscapeQuestionMarks(name) + ".js";
  if (path != nullptr) *path = file;
  return GetFileText(file);
}

std::string LoadFunctionScript(const std::string& name) {
  std::string text = GetFileText(
      FormatString("Conceptual Analysis/Functions/%s.js", name.c_str()));
  std::vector<std::string> includes;
  WildcardMatch(text, "uses(*);", &includes, true);
  for (const std::string& include : includes) {
    std::string included = GetFileText(
        FormatString("Conceptual Analysis/Functions/%s", include.c_str()));
    if (!included.empty()) {
      ReplaceText(text, FormatString("uses(%s);", include.c_str()), included,
                  -1, true);
    }
  }
  return text;
}

}  // namespace quenlix
