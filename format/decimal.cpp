// The decimal grammar of answers and parameter files.
#include "format/decimal.h"

#include <algorithm>

namespace quintaro::format {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Parses in one pass from left to right. The result is reset first and filled as characters are
// read, so after a false return it may hold a partial number.
bool ParseDecimal(std::string_view s, DecimalNumber& number) {
  number = DecimalNumber{};
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) number.negative = s[i++] == '-';
  bool anyDigit = false;
  int fractionDigits = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (IsDigit(c)) {
      anyDigit = true;
      // Leading zeros are skipped on both sides of the point, so zero leaves no digits: "0.050"
      // keeps "50" with three fraction digits, hence 50 x 10^-3.
      if (!(number.digits.empty() && c == '0')) number.digits.push_back(c);
      if (point) ++fractionDigits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return false;
  long exponent = 0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    ++i;
    bool negativeExponent = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negativeExponent = s[i++] == '-';
    if (i == s.size() || !IsDigit(s[i])) return false;
    for (; i < s.size() && IsDigit(s[i]); ++i) {
      // Capping at every step keeps a long run of exponent digits from overflowing, while the loop
      // still consumes them all.
      exponent = std::min<long>(exponent * 10 + (s[i] - '0'), kExponentSaturation);
    }
    if (negativeExponent) exponent = -exponent;
  }
  // Leftover characters, such as a second point or a trailing blank, reject the whole text.
  if (i != s.size()) return false;
  // Leading zeros of the fraction were dropped from the digits but still
  // count as fraction digits, which keeps the value right.
  number.exponent = static_cast<int>(exponent) - fractionDigits;
  return true;
}

std::string DecimalText(const DecimalNumber& number) {
  // Zero drops its sign and exponent here, so "-0e5" gives "0".
  if (number.digits.empty()) return "0";
  std::string text = number.negative ? "-" : "";
  text += number.digits;
  text += 'e';
  text += std::to_string(number.exponent);
  return text;
}

}  // namespace quintaro::format
