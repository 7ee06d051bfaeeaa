// Collecting and printing the checker's findings.
#include "tools/check/findings.h"

#include <algorithm>
#include <map>

#include "common/output.h"
#include "common/text.h"

namespace quenlix {

void Findings::Error(const std::string& file, int line,
                     const std::string& message) {
  Add(Finding{file, line, 0, Severity::kError, message});
}

void Findings::Warning(const std::string& file, int line,
                       const std::string& message) {
  Add(Finding{file, line, 0, Severity::kWarning, message});
}

void Findings::Note(const std::string& file, int line,
                    const std::string& message) {
  Add(Finding{file, line, 0, Severity::kNote, message});
}

// The other adders all come through here, which keeps the three counters in step with the list.
void Findings::Add(Finding finding) {
  switch (finding.severity) {
    case Severity::kError:
      ++errors_;
      break;
    case Severity::kWarning:
      ++warnings_;
      break;
    case Severity::kNote:
      ++notes_;
      break;
  }
  findings_.push_back(std::move(finding));
}

std::string Findings::Lines() const {
  std::map<std::string, std::size_t> file_order;
  for (const Finding& f : findings_) {
    // The size is read before the insertion, so the first file gets 0 and the next new one 1; a
    // file seen again keeps its number.
    file_order.emplace(f.file, file_order.size());
  }
  // The pointers refer to elements of findings_, which does not change while this method runs.
  std::vector<const Finding*> sorted;
  for (const Finding& f : findings_) sorted.push_back(&f);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](const Finding* a, const Finding* b) {
                     const std::size_t fa = file_order[a->file];
                     const std::size_t fb = file_order[b->file];
                     if (fa != fb) return fa < fb;
                     return a->line < b->line;
                   });
  std::string text;
  for (const Finding* f : sorted) text += FormatFinding(*f) + "\n";
  return text;
}

std::string Findings::Text() const {
  // Notes are printed among the lines but left out of the summary.
  return Lines() + CountOf(errors_, "error", "errors") + ", " +
         CountOf(warnings_, "warning", "warnings") + "\n";
}

std::string FormatFinding(const Finding& finding) {
  std::string text = finding.file;
  if (finding.line > 0) text += ":" + std::to_string(finding.line);
  if (finding.line > 0 && finding.column > 0) {
    text += ":" + std::to_string(finding.column);
  }
  // Indexed by the value of Severity, so the labels must stay in the order of its enumerators.
  static const char* const kLabels[] = {": error: ", ": warning: ", ": note: "};
  return text + kLabels[static_cast<int>(finding.severity)] + finding.message;
}

}  // namespace quenlix
