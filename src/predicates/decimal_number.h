// Reading the value of a formula's script result as a number.
#ifndef QUENLIX_PREDICATES_DECIMAL_NUMBER_H_
#define QUENLIX_PREDICATES_DECIMAL_NUMBER_H_

#include <string>

namespace quenlix {

// The number at the start of `text`: white space skipped, then the longest
// prefix of the form [+-]digits[.digits][(e|E)[+-]digits] (digits on at
// least one side of the point). Only plain decimals: "0x1A" reads as 0,
// "inf" and "nan" as 0, and "1e" as 1. A text without such a prefix gives 0.
// Independent of the locale.
double ReadDecimalNumber(const std::string& text);

}  // namespace quenlix

#endif  // QUENLIX_PREDICATES_DECIMAL_NUMBER_H_
