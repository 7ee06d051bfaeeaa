// Text operations; WildcardMatch follows a recursive procedure whose exact
// behaviour (shortest head, unchecked tail) the file readers depend on.
#include "common/text.h"

#include <cstdint>
#include <cstring>
#include <unordered_set>
#include <utility>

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

// The matching procedure works on positions: the text from `i` on against
// the pattern from `j` on. Every recursive step starts at such a pair and,
// below the top level, its outcome depends on nothing else, so a pair that
// failed once is never tried again; that keeps patterns with many stars
// polynomial. Captures are kept as (begin, end) offsets until the end.
class Matcher {
 public:
  using Span = std::pair<std::size_t, std::size_t>;

  Matcher(const std::string& text, const std::string& pattern,
          const char* excluded)
      : text_(text), pattern_(pattern), excluded_(excluded) {}

  // The top-level step, which appends to `captures`.
  int Run(std::vector<std::string>& captures, bool scan_all) {
    if (scan_all) captures.clear();
    const std::size_t first_star = pattern_.find('*');
    if (first_star == std::string::npos) {
      if (text_ == pattern_ && !Excluded(0, text_.size())) {
        captures.push_back(text_);
      }
      return static_cast<int>(captures.size());
    }
    std::vector<Span> spans;
    if (first_star > 0) {
      std::size_t start = 0;
      for (;;) {
        std::size_t pos = Find(start, 0, first_star);
        if (scan_all ? pos == std::string::npos : pos != 0) break;
        start = pos + 1;
        std::vector<Span> sub;
        if (Sub(pos + first_star, first_star, sub)) {
          spans.insert(spans.end(), sub.begin(), sub.end());
        }
      }
    } else {
      Sub(0, 0, spans);
    }
    for (const Span& span : spans) {
      captures.push_back(text_.substr(span.first, span.second - span.first));
    }
    return static_cast<int>(captures.size());
  }

 private:
  // Whether the text from `i` matches the pattern from `j` below the top
  // level, where a star-free rest is accepted unseen; on success the
  // captures, one per star, are appended to `out`.
  bool Sub(std::size_t i, std::size_t j, std::vector<Span>& out) {
    const std::size_t first_star = pattern_.find('*', j);
    if (first_star == std::string::npos) return true;
    const std::uint64_t key =
        static_cast<std::uint64_t>(i) * (pattern_.size() + 1) + j;
    if (failed_.count(key) != 0) return false;
    const std::size_t mark = out.size();
    if (Step(i, j, first_star, out)) return true;
    out.resize(mark);
    failed_.insert(key);
    return false;
  }

  bool Step(std::size_t i, std::size_t j, std::size_t first_star,
            std::vector<Span>& out) {
    if (first_star > j) {
      // Below the top level the prefix must open the text.
      const std::size_t length = first_star - j;
      if (text_.size() - i < length ||
          text_.compare(i, length, pattern_, j, length) != 0) {
        return false;
      }
      return Sub(i + length, first_star, out);
    }
    const std::size_t after = j + 1;
    if (after == pattern_.size()) {
      if (Excluded(i, text_.size())) return false;
      out.emplace_back(i, text_.size());
      return true;
    }
    std::size_t literal_end = pattern_.find('*', after);
    if (literal_end == std::string::npos) literal_end = pattern_.size();
    std::size_t start = i;
    for (;;) {
      std::size_t pos = Find(start, after, literal_end - after);
      if (pos == std::string::npos) return false;
      start = pos + 1;
      if (Excluded(i, pos)) continue;
      const std::size_t mark = out.size();
      out.emplace_back(i, pos);
      if (Sub(pos, after, out)) return true;
      out.resize(mark);
    }
  }

  // The first occurrence at or after `from` of the `length` pattern
  // characters at `j`.
  std::size_t Find(std::size_t from, std::size_t j, std::size_t length) const {
    if (from > text_.size()) return std::string::npos;
    return text_.find(pattern_.data() + j, from, length);
  }

  bool Excluded(std::size_t begin, std::size_t end) const {
    if (excluded_ == nullptr || *excluded_ == '\0') return false;
    for (std::size_t k = begin; k < end; ++k) {
      if (std::strchr(excluded_, text_[k]) != nullptr && text_[k] != '\0') {
        return true;
      }
    }
    return false;
  }

  const std::string& text_;
  const std::string& pattern_;
  const char* excluded_;
  std::unordered_set<std::uint64_t> failed_;
};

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
  return Matcher(text, pattern, excluded)
      .Run(captures != nullptr ? *captures : scratch, scan_all);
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
