// The plain form of a number, written from its shortest decimal form.
#include "format/plain.h"

#include <cmath>
#include <cstring>

#include "format/shortest.h"

namespace quintaro::format {

namespace {

// Fixed notation up to this decimal exponent (of the first digit).
constexpr int kPlainMaxFixedExponent = 15;

// Writes no terminating null; the caller takes the text's length from the returned end. NaN,
// infinities and zero are dealt with before the shortest form is asked for.
char* WritePlainText(char* out, double value, bool isSingle) {
  if (std::isnan(value)) {
    std::memcpy(out, "NAN", 3);
    return out + 3;
  }
  if (std::isinf(value)) {
    if (value < 0) *out++ = '-';
    std::memcpy(out, "INF", 3);
    return out + 3;
  }
  // Negative zero also compares equal, so it prints without a sign.
  if (value == 0) {
    *out++ = '0';
    return out;
  }
  const detail::ShortestForm form = detail::Shortest(value, isSingle);
  // The exponent belongs to the first digit, so the number is whole when the last digit's exponent
  // is not negative: digits "12" with exponent 3 are 1200.
  const bool whole = form.exponent >= form.count - 1;
  if (whole && std::fabs(value) < kPlainWholeLimit) {
    if (form.negative) *out++ = '-';
    for (int i = 0; i <= form.exponent; ++i) *out++ = i < form.count ? form.digits[i] : '0';
    return out;
  }
  if (!whole && form.exponent >= kPlainMinFixedExponent &&
      form.exponent <= kPlainMaxFixedExponent) {
    if (form.negative) *out++ = '-';
    if (form.exponent < 0) {
      *out++ = '0';
      *out++ = '.';
      // Exponent -3 with digits "123" puts two zeros after the point: 0.00123.
      for (int i = form.exponent + 1; i < 0; ++i) *out++ = '0';
      std::memcpy(out, form.digits, static_cast<std::size_t>(form.count));
      return out + form.count;
    }
    for (int i = 0; i < form.count; ++i) {
      *out++ = form.digits[i];
      // A digit still follows the point, because whole numbers never reach this loop.
      if (i == form.exponent) *out++ = '.';
    }
    return out;
  }
  return detail::WriteExponentForm(out, form);
}

std::string Framed(double value, bool isSingle) {
  std::string text = PlainNumberText(value, isSingle);
  if (text.front() != '-') text.insert(text.begin(), ' ');
  text.push_back(' ');
  return text;
}

}  // namespace

std::string PlainNumberText(double value, bool isSingle) {
  // Narrowing comes first so that the zero test sees the float: 1e-50 becomes 0.
  if (isSingle) value = static_cast<float>(value);
  char text[64];
  char* end = WritePlainText(text, value, isSingle);
  return std::string(text, end);
}

std::string PlainNumber(double value) { return Framed(value, false); }
// Widening to double is exact; the flag keeps the digits those of a float, so 0.1f shows as 0.1.
std::string PlainNumber(float value) { return Framed(value, true); }

}  // namespace quintaro::format
