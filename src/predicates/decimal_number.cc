// The decimal reader: the prefix is found by hand, so that the standard
// conversion never sees the hexadecimal, infinity and not-a-number forms it
// would accept, and converted with std::from_chars, which ignores the locale.
#include "predicates/decimal_number.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <clocale>
#include <cstdlib>

namespace quenlix {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

}  // namespace

double ReadDecimalNumber(const std::string& text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && IsSpace(text[i])) ++i;
  const std::size_t start = i;
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < n && IsDigit(text[i])) ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  std::size_t end = i;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < n && IsDigit(text[j])) {
      while (j < n && IsDigit(text[j])) ++j;
      end = j;
    }
  }
  // from_chars takes no leading "+".
  const char* first = text.data() + start;
  const bool plus = *first == '+';
  if (plus) ++first;
  double value = 0;
  const std::from_chars_result result =
      std::from_chars(first, text.data() + end, value);
  if (result.ec == std::errc::result_out_of_range) {
    // Overflow or underflow: from_chars leaves the value alone, while the
    // standard reader gives infinity or zero. Ask it, in the C locale.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
    const std::string prefix(first, text.data() + end);
    value = strtod_l(prefix.c_str(), nullptr, c_locale);
  }
  return value;
}

}  // namespace quenlix
