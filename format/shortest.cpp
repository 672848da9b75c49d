// The shortest decimal form, read from std::to_chars's scientific notation.
#include "format/shortest.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "format/digits.h"

namespace quintaro::format::detail {

// Takes apart the scientific text of std::to_chars into sign, digits and exponent: -0.00125 is
// written "-1.25e-03" and becomes negative, "125" and -3. A single is narrowed to float first, so
// that its digits are the fewest that identify the float. WriteExponentForm joins such a form up
// again as "-1.25E-03" and reads the first digit unconditionally, so the form must hold at least
// one.
ShortestForm Shortest(double value, bool isSingle) {
  char text[64];
  std::to_chars_result r =
      isSingle ? std::to_chars(text, text + sizeof text, static_cast<float>(value),
                               std::chars_format::scientific)
               : std::to_chars(text, text + sizeof text, value,
                               std::chars_format::scientific);
  ShortestForm form;
  const char* p = text;
  if (*p == '-') {
    form.negative = true;
    ++p;
  }
  for (; p < r.ptr && *p != 'e'; ++p) {
    if (*p != '.') form.digits[form.count++] = *p;
  }
  if (p < r.ptr) {  // "e+XX" or "e-XX"
    ++p;
    // std::from_chars accepts no leading '+', so the sign is read here and applied after the
    // number.
    const bool negativeExponent = *p == '-';
    ++p;
    int e = 0;
    std::from_chars(p, r.ptr, e);
    form.exponent = negativeExponent ? -e : e;
  }
  return form;
}

char* WriteExponentForm(char* out, const ShortestForm& form) {
  if (form.negative) *out++ = '-';
  *out++ = form.digits[0];
  if (form.count > 1) {
    *out++ = '.';
    std::memcpy(out, form.digits + 1, static_cast<std::size_t>(form.count - 1));
    out += form.count - 1;
  }
  *out++ = 'E';
  *out++ = form.exponent < 0 ? '-' : '+';
  const int e = std::abs(form.exponent);
  // Pads to two digits: 5 becomes "E+05", 123 stays "E+123".
  if (e < 10) *out++ = '0';
  return WriteUnsigned(out, static_cast<std::uint64_t>(e));
}

}  // namespace quintaro::format::detail
