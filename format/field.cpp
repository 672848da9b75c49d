// The general number field: the scaled binary value where it decides the
// rounding, the exact rounding of the shortest decimal form where it does
// not, and the overflow forms.
#include "format/field.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "format/digits.h"
#include "format/scaled.h"
#include "format/shortest.h"

namespace quintaro::format {

namespace detail {

namespace {

// Overflow beyond this many columns switches to the exponent form.
constexpr int kMaxOverflowColumns = 4;

// Short copies: a loop beats a call for the few digits of a field.
char* CopyDigits(char* out, const char* from, int count) {
  for (int i = 0; i < count; ++i) *out++ = from[i];
  return out;
}

// Exact rounding of the shortest form to `decimals` decimals, halves away
// from zero: writes the digits of the magnitude in units of 10^-decimals (at
// least one digit) and returns their end.
char* RoundShortest(char* out, const ShortestForm& form, int decimals) {
  const int keep = form.exponent + decimals + 1;  // digits at or above 10^-d
  if (keep <= 0) {
    *out++ = (keep == 0 && form.digits[0] >= '5') ? '1' : '0';
    return out;
  }
  char* begin = out;
  for (int i = 0; i < keep; ++i) *out++ = i < form.count ? form.digits[i] : '0';
  if (keep < form.count && form.digits[keep] >= '5') {
    char* p = out;
    while (p != begin && *(p - 1) == '9') *--p = '0';
    if (p == begin) {
      std::memmove(begin + 1, begin, static_cast<std::size_t>(out - begin));
      *begin = '1';
      ++out;
    } else {
      ++*(p - 1);
    }
  }
  // No leading zeros (the first shortest digit is never 0, but a rounding
  // of a zero value can leave "0...").
  char* first = begin;
  while (first + 1 < out && *first == '0') ++first;
  if (first != begin) {
    std::memmove(begin, first, static_cast<std::size_t>(out - first));
    out -= first - begin;
  }
  return out;
}

}  // namespace

char* WriteFittingField(char* out, std::uint64_t units, bool negative, int width,
                        int decimals, int columns) {
  char* const end = out + width;
  char* p = TakeDigits(end, units, decimals);
  if (decimals > 0) *--p = '.';
  if (units == 0) {
    // A whole-number part of 0 stands before the point when a column is
    // free for it (always without decimals).
    if (decimals == 0 || columns > decimals) *--p = '0';
  } else {
    p = TakeDigits(p, units, DigitCount(units));
  }
  if (negative) *--p = '-';
  while (p > out) *--p = ' ';
  return end;
}

char* FormatNumberFieldInFull(char* out, double value, bool isSingle, int width,
                              int decimals, Overflow overflow) {
  if (isSingle) value = static_cast<float>(value);
  if (!std::isfinite(value)) {
    for (int i = 0; i < width; ++i) *out++ = '*';
    return out;
  }
  decimals = std::clamp(decimals, 0, kMaxFieldDecimals);
  const bool negative = std::signbit(value) && value != 0;
  const double magnitude = std::fabs(value);

  // The digits of the rounded magnitude in units of 10^-decimals.
  char digits[kNumberFieldSlack];
  char* digitsEnd = nullptr;
  if (decimals <= kScaledMaxDecimals) {
    const double scaled = magnitude * kScale[decimals];
    if (scaled < kScaledLimit) {
      const auto whole = static_cast<std::uint64_t>(scaled);
      const double fraction = scaled - static_cast<double>(whole);
      const double error = scaled * (isSingle ? kSingleError : kDoubleError);
      // Far enough from a half, the shortest form rounds the same way as
      // the binary value; near one only the decimal digits can tell.
      if (std::fabs(fraction - 0.5) > error) {
        const std::uint64_t units = whole + (fraction > 0.5 ? 1 : 0);
        const int columns = width - (negative ? 1 : 0) - (decimals > 0 ? 1 : 0);
        if (columns >= decimals && columns >= 1 && DigitCount(units) <= columns) {
          return WriteFittingField(out, units, negative, width, decimals, columns);
        }
        digitsEnd = WriteUnsigned(digits, units);
      }
    }
  }
  if (digitsEnd == nullptr) {
    digitsEnd = RoundShortest(digits, Shortest(magnitude, isSingle), decimals);
  }

  const int count = static_cast<int>(digitsEnd - digits);
  const int intLength = std::max(count - decimals, 0);
  const int minimal = (negative ? 1 : 0) + intLength + (decimals > 0 ? 1 + decimals : 0);
  bool leadingZero = intLength == 0;  // only possible with decimals
  if (minimal <= width) {
    if (leadingZero && minimal + 1 > width) leadingZero = false;
    const int pad = width - minimal - (leadingZero ? 1 : 0);
    for (int i = 0; i < pad; ++i) *out++ = ' ';
  } else if (overflow == Overflow::kMarked) {
    *out++ = '%';
    if (minimal - width > kMaxOverflowColumns) {
      ShortestForm form = Shortest(value, isSingle);
      form.negative = negative;
      return WriteExponentForm(out, form);
    }
  }
  if (negative) *out++ = '-';
  if (leadingZero) *out++ = '0';
  out = CopyDigits(out, digits, intLength);
  if (decimals > 0) {
    *out++ = '.';
    for (int i = count; i < decimals; ++i) *out++ = '0';
    const int fromDigit = std::max(count - decimals, 0);
    out = CopyDigits(out, digits + fromDigit, count - fromDigit);
  }
  return out;
}

}  // namespace detail

}  // namespace quintaro::format
