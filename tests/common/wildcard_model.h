// The wildcard matching procedure written as the plain recursion on copied
// substrings, exponential in the stars: the model WildcardMatch must agree
// with, for tests and fuzzing on short inputs.
#ifndef QUENLIX_TESTS_COMMON_WILDCARD_MODEL_H_
#define QUENLIX_TESTS_COMMON_WILDCARD_MODEL_H_

#include <algorithm>
#include <string>
#include <vector>

#include "common/text.h"

namespace quenlix_test {

using quenlix::BeforeFirst;
using quenlix::ContainsAnyOf;

// True as soon as one captured string holds a character of the set.
inline bool ModelExcluded(const std::vector<std::string>& list,
                          const char* set) {
  for (const std::string& s : list) {
    if (ContainsAnyOf(s, set)) return true;
  }
  return false;
}

// Returns the size of `captures` on every path. Recursive calls pass a fresh vector, so there the
// result is the number of stars captured.
inline int ModelMatch(const std::string& text, const std::string& pattern,
                      std::vector<std::string>& captures, bool scan_all,
                      const char* excluded, int depth) {
  if (scan_all) captures.clear();
  const int stars =
      static_cast<int>(std::count(pattern.begin(), pattern.end(), '*'));
  if (stars == 0) {
    // Below depth 0 the caller has already found this closing literal, so nothing is captured and
    // the 0 returned equals its stars - 1.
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
      // Without scan_all only position 0 is tried: start is 1 afterwards, so the next find cannot
      // return 0 and the loop ends.
      if (scan_all ? pos == std::string::npos : pos != 0) break;
      start = pos + 1;
      std::vector<std::string> sub;
      // Anything less than one capture for each star is a failed try and adds nothing.
      if (ModelMatch(text.substr(pos + prefix.size()), rest, sub, false,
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
    // An empty literal, as between two adjacent stars, is found at every position up to
    // text.size(); beyond that find returns npos and ends the loop.
    if (pos == std::string::npos) break;
    start = pos + 1;
    std::string head = text.substr(0, pos);
    std::vector<std::string> sub;
    // The text handed on still begins with the literal, as does `after`, so the inner call matches
    // it at position 0.
    if (ModelMatch(text.substr(pos), after, sub, false, excluded, depth + 1) ==
            stars - 1 &&
        !ContainsAnyOf(head, excluded) && !ModelExcluded(sub, excluded)) {
      captures.push_back(std::move(head));
      captures.insert(captures.end(), sub.begin(), sub.end());
      // The first place that works wins, which keeps this star as short as possible.
      break;
    }
  }
  return static_cast<int>(captures.size());
}

}  // namespace quenlix_test

#endif  // QUENLIX_TESTS_COMMON_WILDCARD_MODEL_H_
