// The decimal grammar of the numbers the program reads, in the operator's
// answers and in parameter files: an optional sign, digits with at most one
// point (at least one digit), then optionally an exponent of E or D (either
// case), an optional sign and at least one digit. The number is kept as
// its significant digits and a power of ten, so that its callers can round
// it exactly to whatever they need.
#pragma once

#include <string>
#include <string_view>

namespace quintaro::format {

// Exponents beyond this are saturated: any such number is far out of every
// range the program reads.
constexpr int kExponentSaturation = 100000;

// value = digits x 10^exponent; digits without leading zeros, empty for
// zero.
struct DecimalNumber {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

// false when `text` (with no blanks around it) is not a number.
bool ParseDecimal(std::string_view text, DecimalNumber& number);

// The number as C text for strtod or from_chars: "-123e-2", "0" for zero.
std::string DecimalText(const DecimalNumber& number);

}  // namespace quintaro::format
