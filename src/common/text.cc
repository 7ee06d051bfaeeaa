// Text operations; WildcardMatch follows a recursive procedure whose exact
// behaviour (shortest head, unchecked tail) the file readers depend on.
#include "common/text.h"

#include <algorithm>
#include <cstring>

namespace quenlix {
namespace {

std::size_t Find(const std::string& text, const std::string& search,
                 std::size_t from, bool case_sensitive) {
  if (case_sensitive) return text.find(search, from);
  if (search.size() > text.size()) return std::string::npos;
  for (std::size_t i = from; i + search.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < search.size() && ToUpper(text[i + k]) == ToUpper(search[k])) ++k;
    if (k == search.size()) return i;
  }
  return std::string::npos;
}

bool AnyExcluded(const std::vector<std::string>& list, const char* excluded) {
  for (const std::string& s : list) {
    if (ContainsAnyOf(s, excluded)) return true;
  }
  return false;
}

int MatchStep(const std::string& text, const std::string& pattern,
              std::vector<std::string>& captures, bool scan_all,
              const char* excluded, int depth) {
  if (scan_all) captures.clear();
  const int stars =
      static_cast<int>(std::count(pattern.begin(), pattern.end(), '*'));
  if (stars == 0) {
    // Below the top level a star-free tail is accepted unseen.
    if (depth == 0 && text == pattern && !ContainsAnyOf(text, excluded)) {
      captures.push_back(text);
    }
    return static_cast<int>(captures.size());
  }
  const std::size_t first_star = pattern.find('*');
  if (first_star > 0) {
    const std::string prefix = pattern.substr(0, first_star);
    const std::string rest = pattern.substr(first_star);
    std::size_t start = 0;
    for (;;) {
      std::size_t pos = text.find(prefix, start);
      if (scan_all ? pos == std::string::npos : pos != 0) break;
      start = pos + 1;
      std::vector<std::string> sub;
      if (MatchStep(text.substr(pos + prefix.size()), rest, sub, false,
                    excluded, depth + 1) == stars) {
        captures.insert(captures.end(), sub.begin(), sub.end());
      }
    }
    return static_cast<int>(captures.size());
  }
  if (pattern.size() == 1) {
    if (!ContainsAnyOf(text, excluded)) captures.push_back(text);
    return static_cast<int>(captures.size());
  }
  const std::string after = pattern.substr(1);
  const std::string literal = stars > 1 ? BeforeFirst(after, "*") : after;
  std::size_t start = 0;
  for (;;) {
    std::size_t pos = text.find(literal, start);
    if (pos == std::string::npos) break;
    start = pos + 1;
    std::string head = text.substr(0, pos);
    std::vector<std::string> sub;
    if (MatchStep(text.substr(pos), after, sub, false, excluded, depth + 1) ==
            stars - 1 &&
        !ContainsAnyOf(head, excluded) && !AnyExcluded(sub, excluded)) {
      captures.push_back(std::move(head));
      captures.insert(captures.end(), sub.begin(), sub.end());
      break;
    }
  }
  return static_cast<int>(captures.size());
}

}  // namespace

void Trim(char c, std::string& s) {
  std::size_t begin = s.find_first_not_of(c);
  if (begin == std::string::npos) {
    s.clear();
    return;
  }
  std::size_t end = s.find_last_not_of(c);
  s = s.substr(begin, end - begin + 1);
}

void ToUpper(std::string& s) {
  for (char& c : s) c = ToUpper(c);
}

bool ContainsAnyOf(const std::string& text, const char* set) {
  if (set == nullptr || *set == '\0') return false;
  return text.find_first_of(set) != std::string::npos;
}

std::string BeforeFirst(const std::string& text, const std::string& separator) {
  std::size_t pos = text.find(separator);
  return pos == std::string::npos ? std::string() : text.substr(0, pos);
}

int ReplaceText(std::string& text, const std::string& search,
                const std::string& replacement, int max_count,
                bool case_sensitive) {
  if (search.empty()) return 0;
  // The next search starts where the replacement was inserted. When either
  // text contains the other, it starts after the replacement instead, so
  // that nothing inserted is found again; this is what a pass through a
  // placeholder byte would give, without a byte the texts may hold.
  const bool search_holds_replacement =
      !replacement.empty() &&
      Find(search, replacement, 0, case_sensitive) != std::string::npos;
  const bool skip_inserted =
      search_holds_replacement ||
      Find(replacement, search, 0, case_sensitive) != std::string::npos;
  if (search_holds_replacement) max_count = -1;
  int count = 0;
  std::size_t pos = 0;
  for (;;) {
    if (max_count != -1 && count >= max_count) break;
    pos = Find(text, search, pos, case_sensitive);
    if (pos == std::string::npos) break;
    text.replace(pos, search.size(), replacement);
    ++count;
    if (skip_inserted) pos += replacement.size();
  }
  return count;
}

std::string EscapeQuestionMarks(const std::string& s) {
  std::string copy = s;
  ReplaceText(copy, "?", "$questionmark$", -1, true);
  return copy;
}

int WildcardMatch(const std::string& text, const std::string& pattern,
                  std::vector<std::string>* captures, bool scan_all,
                  const char* excluded) {
  std::vector<std::string> scratch;
  return MatchStep(text, pattern, captures != nullptr ? *captures : scratch,
                   scan_all, excluded, 0);
}

bool ReadLine(std::istream& in, std::string& line) {
  line.clear();
  std::streambuf* buf = in.rdbuf();
  if (buf == nullptr || !in.good()) return false;
  for (;;) {
    int c = buf->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      line.clear();
      return false;
    }
    if (c == '\n' || c == '\r') return true;
    line.push_back(static_cast<char>(c));
  }
}

}  // namespace quenlix
