// Text operations; WildcardMatch follows a recursive procedure whose exact
// behaviour (shortest head, unchecked tail) the file readers depend on.
#include "common/text.h"

#include <cstdint>
#include <cstring>
#include <unordered_map>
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
// the pattern from `j` on. Below the top level the outcome of a step depends
// on that pair alone. A star at j followed by a literal tries the literal's
// occurrences from i on and takes the first after which the rest matches;
// which occurrence that is depends on i only through where the search
// starts, so for each star it is worked out once for every start, from the
// end of the text backwards. That keeps patterns with many stars at a cost
// of text length times pattern length. Captures are kept as (begin, end)
// offsets until the end.
class Matcher {
 public:
  using Span = std::pair<std::size_t, std::size_t>;

  Matcher(const std::string& text, const std::string& pattern,
          const char* excluded)
      : text_(text), pattern_(pattern), next_star_(pattern.size() + 1) {
    next_star_[pattern.size()] = std::string::npos;
    for (std::size_t j = pattern.size(); j-- > 0;) {
      next_star_[j] = pattern[j] == '*' ? j : next_star_[j + 1];
    }
    if (excluded != nullptr && *excluded != '\0') {
      next_excluded_.resize(text.size() + 1, text.size());
      for (std::size_t k = text.size(); k-- > 0;) {
        const bool hit =
            text[k] != '\0' && std::strchr(excluded, text[k]) != nullptr;
        next_excluded_[k] = hit ? k : next_excluded_[k + 1];
      }
    }
  }

  // The top-level step, which appends to `captures`.
  int Run(std::vector<std::string>& captures, bool scan_all) {
    if (scan_all) captures.clear();
    const std::size_t first_star = next_star_[0];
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
        std::size_t pos = text_.find(pattern_.data(), start, first_star);
        if (scan_all ? pos == std::string::npos : pos != 0) break;
        start = pos + 1;
        Sub(pos + first_star, first_star, &spans);
      }
    } else {
      Sub(0, 0, &spans);
    }
    for (const Span& span : spans) {
      captures.push_back(text_.substr(span.first, span.second - span.first));
    }
    return static_cast<int>(captures.size());
  }

 private:
  // Whether the text from `i` matches the pattern from `j` below the top
  // level, where a star-free rest is accepted unseen; on success and with
  // `out` the captures, one per star, are appended to it.
  bool Sub(std::size_t i, std::size_t j, std::vector<Span>* out) {
    const std::size_t first_star = next_star_[j];
    if (first_star == std::string::npos) return true;
    if (first_star > j) {
      // The prefix must open the text.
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
      if (out != nullptr) out->emplace_back(i, text_.size());
      return true;
    }
    const std::size_t pos = FirstGoodOccurrence(j, i);
    if (pos == std::string::npos || Excluded(i, pos)) return false;
    if (out != nullptr) {
      out->emplace_back(i, pos);
      Sub(pos, after, out);  // succeeds again, now keeping its captures
    }
    return true;
  }

  // For the star at `j`: the first position at or after `from` where the
  // literal after the star occurs and the pattern after the star matches.
  std::size_t FirstGoodOccurrence(std::size_t j, std::size_t from) {
    Occurrences& known = occurrences_[j];
    if (known.first.empty()) {
      known.first.assign(text_.size() + 2, std::string::npos);
      known.second = text_.size() + 1;
    }
    const std::size_t after = j + 1;
    const std::size_t end = next_star_[after] == std::string::npos
                                ? pattern_.size()
                                : next_star_[after];
    const std::size_t length = end - after;
    for (std::size_t p = known.second; p-- > from;) {
      const bool good =
          text_.size() - p >= length &&
          text_.compare(p, length, pattern_, after, length) == 0 &&
          Sub(p, after, nullptr);
      known.first[p] = good ? p : known.first[p + 1];
      known.second = p;
    }
    return known.first[from];
  }

  bool Excluded(std::size_t begin, std::size_t end) const {
    return !next_excluded_.empty() && next_excluded_[begin] < end;
  }

  // Per star: the answers of FirstGoodOccurrence by start position, known
  // from the second member on.
  using Occurrences = std::pair<std::vector<std::size_t>, std::size_t>;

  const std::string& text_;
  const std::string& pattern_;
  std::vector<std::size_t> next_star_;      // first '*' at or after j
  std::vector<std::size_t> next_excluded_;  // empty without an excluded set
  std::unordered_map<std::size_t, Occurrences> occurrences_;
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

void TrimBlanksThenTabs(std::string& s) {
  Trim(' ', s);
  Trim('\t', s);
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

std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> pieces(1);
  for (char c : text) {
    if (c == separator) {
      pieces.emplace_back();
    } else {
      pieces.back().push_back(c);
    }
  }
  return pieces;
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
  if (skip_inserted) {
    // Nothing inserted is searched again, so the result can be built in one
    // pass rather than shifting the rest of the text at every match.
    std::string out;
    std::size_t copied = 0;
    for (;;) {
      if (max_count != -1 && count >= max_count) break;
      pos = Find(text, search, copied, case_sensitive);
      if (pos == std::string::npos) break;
      out.append(text, copied, pos - copied).append(replacement);
      copied = pos + search.size();
      ++count;
    }
    if (count > 0) text = out.append(text, copied, std::string::npos);
    return count;
  }
  for (;;) {
    if (max_count != -1 && count >= max_count) break;
    pos = Find(text, search, pos, case_sensitive);
    if (pos == std::string::npos) break;
    text.replace(pos, search.size(), replacement);
    ++count;
  }
  return count;
}

std::string CountOf(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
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

bool NumberedLineReader::Next(std::string& line) {
  line.clear();
  std::streambuf* buf = in_.rdbuf();
  if (buf == nullptr || !in_.good()) return false;
  if (after_cr_) {
    after_cr_ = false;
    if (buf->sgetc() == '\n') {
      buf->sbumpc();
      return true;
    }
  }
  ++number_;
  for (;;) {
    const int c = buf->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in_.setstate(std::ios::eofbit);
      unterminated_.swap(line);
      line.clear();
      return false;
    }
    if (c == '\n' || c == '\r') {
      after_cr_ = c == '\r';
      return true;
    }
    line.push_back(static_cast<char>(c));
  }
}

}  // namespace quenlix
