// The run's record of script failures and their descriptions.
#include "script/script_failures.h"

#include <map>
#include <set>
#include <tuple>

#include "common/output.h"
#include "common/text.h"

namespace quenlix {
namespace {

using FailureKey = std::tuple<std::string, int, std::string>;

struct FailureRecord {
  std::vector<ScriptFailurePlace> places;
  // Positions stay valid because places is only appended to, or emptied together with this map.
  std::map<FailureKey, std::size_t> index;  // into places
  std::set<FailureKey> told_in_case;
  bool told = true;
};

FailureRecord& Record() {
  // Allocated once and never deleted, so it stays usable while other static objects are destroyed
  // at exit.
  static auto* record = new FailureRecord();
  return *record;
}

}  // namespace

std::string ScriptFailure::Place() const {
  if (line <= 0) return path;
  if (column <= 0) return FormatString("%s:%d", path.c_str(), line);
  return FormatString("%s:%d:%d", path.c_str(), line, column);
}

std::string DescribeScriptFailure(const ScriptFailure& failure) {
  std::string text = failure.Place() + ": " + failure.message + "\n";
  if (failure.source_line.empty() || failure.column <= 0) return text;
  std::string source = failure.source_line;
  while (!source.empty() && (source.back() == '\r' || source.back() == '\n')) {
    source.pop_back();
  }
  text += source + "\n";
  // Tabs are kept so that the caret stands under its character.
  std::string caret;
  // With column 5 and end_column 8, four characters of padding come before three carets. Padding
  // stops at the end of the source line if the column lies beyond it.
  const std::size_t start = static_cast<std::size_t>(failure.column - 1);
  for (std::size_t i = 0; i < start && i < source.size(); ++i) {
    caret += source[i] == '\t' ? '\t' : ' ';
  }
  const int width = failure.end_column > failure.column
                        ? failure.end_column - failure.column
                        : 1;
  caret.append(static_cast<std::size_t>(width), '^');
  return text + caret + "\n";
}

void NoteScriptFailure(const ScriptFailure& failure) {
  FailureRecord& record = Record();
  // The column is not part of the key: failures with the same message on one line share a place,
  // which shows the column of the first.
  const FailureKey key{failure.path, failure.line, failure.message};
  auto it = record.index.find(key);
  if (it == record.index.end()) {
    // The size is read before the push_back below, so it is the position the new place will get.
    it = record.index.emplace(key, record.places.size()).first;
    record.places.push_back(ScriptFailurePlace{failure, 0});
  }
  ++record.places[it->second].runs;
  // The insert comes first so that it happens even with telling off; a failure first met then
  // stays untold for the rest of the case, even if telling is turned on again.
  if (record.told_in_case.insert(key).second && record.told) {
    ErrorOutput("%s", DescribeScriptFailure(failure).c_str());
  }
}

void StartScriptFailureCase() { Record().told_in_case.clear(); }

void SetScriptFailuresTold(bool told) { Record().told = told; }

std::vector<ScriptFailurePlace> ScriptFailurePlaces() {
  return Record().places;
}

std::string ScriptFailureSummary() {
  const std::vector<ScriptFailurePlace>& places = Record().places;
  if (places.empty()) return std::string();
  int runs = 0;
  for (const ScriptFailurePlace& p : places) runs += p.runs;
  std::string text =
      CountOf(runs, "script failure", "script failures") + " in " +
      CountOf(static_cast<int>(places.size()), "place", "places") + "\n";
  for (const ScriptFailurePlace& p : places) {
    text += "  " + p.failure.Place() + ": " + p.failure.message + " (" +
            CountOf(p.runs, "run", "runs") + ")\n";
  }
  return text;
}

// Leaves the told setting as it was.
void ClearScriptFailures() {
  FailureRecord& record = Record();
  record.places.clear();
  record.index.clear();
  record.told_in_case.clear();
}

}  // namespace quenlix
