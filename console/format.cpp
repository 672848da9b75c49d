#include "console/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

namespace quintaro::console {

namespace {

// The shortest round-trip decimal form of a value: digits d1 d2 ... dk and
// the exponent of d1, so that the value is d1.d2...dk x 10^exponent.
struct ShortestForm {
  char digits[32];
  int count = 0;
  int exponent = 0;
  bool negative = false;
};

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
    const bool negativeExponent = *p == '-';
    ++p;
    int e = 0;
    std::from_chars(p, r.ptr, e);
    form.exponent = negativeExponent ? -e : e;
  }
  return form;
}

using detail::kQuickDigitPairs;

int DigitCount(std::uint64_t n) {
  int count = 1;
  while (count < static_cast<int>(std::size(detail::kPowersOfTen)) &&
         n >= detail::kPowersOfTen[count]) {
    ++count;
  }
  return count;
}

// Writes the digits of n, returns the end.
char* WriteUnsigned(char* out, std::uint64_t n) {
  char* end = out + DigitCount(n);
  char* p = end;
  while (n >= 100) {
    const auto pair = static_cast<std::size_t>(n % 100) * 2;
    n /= 100;
    *--p = kQuickDigitPairs[pair + 1];
    *--p = kQuickDigitPairs[pair];
  }
  if (n >= 10) {
    const auto pair = static_cast<std::size_t>(n) * 2;
    *--p = kQuickDigitPairs[pair + 1];
    *--p = kQuickDigitPairs[pair];
  } else {
    *--p = static_cast<char>('0' + n);
  }
  return end;
}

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

// "d.dddE+XX" from a shortest form, sign only when negative.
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
  if (e < 10) *out++ = '0';
  return WriteUnsigned(out, static_cast<std::uint64_t>(e));
}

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
  if (value == 0) {
    *out++ = '0';
    return out;
  }
  const ShortestForm form = Shortest(value, isSingle);
  const bool whole = form.exponent >= form.count - 1;
  if (whole && std::fabs(value) < kPlainWholeLimit) {
    if (form.negative) *out++ = '-';
    for (int i = 0; i <= form.exponent; ++i) *out++ = i < form.count ? form.digits[i] : '0';
    return out;
  }
  if (!whole && form.exponent >= kPlainMinFixedExponent && form.exponent < 16) {
    if (form.negative) *out++ = '-';
    if (form.exponent < 0) {
      *out++ = '0';
      *out++ = '.';
      for (int i = form.exponent + 1; i < 0; ++i) *out++ = '0';
      std::memcpy(out, form.digits, static_cast<std::size_t>(form.count));
      return out + form.count;
    }
    for (int i = 0; i < form.count; ++i) {
      *out++ = form.digits[i];
      if (i == form.exponent) *out++ = '.';
    }
    return out;
  }
  return WriteExponentForm(out, form);
}

constexpr int kFastMaxDecimals = 15;
constexpr double kPow10[kFastMaxDecimals + 1] = {
    1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
// Scaled magnitudes below this convert to integers exactly.
constexpr double kFastLimit = 0x1p52;
// Bound, relative to the scaled magnitude, of the distance between the
// scaled binary value and the scaled shortest decimal form (half an ulp of
// the value plus the rounding of the multiplication, with room to spare).
constexpr double kDoubleRelativeError = 0x1p-50;
constexpr double kSingleRelativeError = 0x1p-22;
// Overflow beyond this many columns switches to the exponent form.
constexpr int kMaxOverflowColumns = 4;

// The common case of the fast path: `units` (the magnitude in units of
// 10^-decimals) fits the field. Writes the field from its right end, with
// no intermediate buffer; nullptr when it does not fit.
char* WriteFittingField(char* out, std::uint64_t units, bool negative, int width,
                        int decimals) {
  const int count = DigitCount(units);
  const int intLength = count > decimals ? count - decimals : 0;
  const int minimal = (negative ? 1 : 0) + intLength + (decimals > 0 ? 1 + decimals : 0);
  if (minimal > width) return nullptr;
  char* const end = out + width;
  char* p = end;
  for (int i = 0; i < decimals; ++i) {
    *--p = static_cast<char>('0' + units % 10);
    units /= 10;
  }
  if (decimals > 0) *--p = '.';
  if (intLength > 0) {
    while (units >= 100) {
      const auto pair = static_cast<std::size_t>(units % 100) * 2;
      units /= 100;
      *--p = kQuickDigitPairs[pair + 1];
      *--p = kQuickDigitPairs[pair];
    }
    if (units >= 10) {
      const auto pair = static_cast<std::size_t>(units) * 2;
      *--p = kQuickDigitPairs[pair + 1];
      *--p = kQuickDigitPairs[pair];
    } else {
      *--p = static_cast<char>('0' + units);
    }
  } else if (minimal < width) {
    *--p = '0';  // a column is free for the zero before the point
  }
  if (negative) *--p = '-';
  while (p > out) *--p = ' ';
  return end;
}

}  // namespace

char* detail::WriteQuickField(char* out, std::uint64_t units, bool negative, int width,
                              int decimals, int columns) {
  char* const end = out + width;
  char* p = end;
  int d = decimals;
  for (; d >= 2; d -= 2) {
    const auto pair = static_cast<std::size_t>(units % 100) * 2;
    units /= 100;
    *--p = kQuickDigitPairs[pair + 1];
    *--p = kQuickDigitPairs[pair];
  }
  if (d == 1) {
    *--p = static_cast<char>('0' + units % 10);
    units /= 10;
  }
  if (decimals > 0) *--p = '.';
  if (units == 0) {
    // A whole-number part of 0 stands before the point when a column is
    // free for it (always without decimals).
    if (decimals == 0 || columns > decimals) *--p = '0';
  } else {
    p -= DigitCount(units);
    WriteUnsigned(p, units);
  }
  if (negative) *--p = '-';
  while (p > out) *--p = ' ';
  return end;
}

char* detail::FormatNumberFieldInFull(char* out, double value, bool isSingle,
                                      int width, int decimals, Overflow overflow) {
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
  if (decimals <= kFastMaxDecimals) {
    const double scaled = magnitude * kPow10[decimals];
    if (scaled < kFastLimit) {
      const auto whole = static_cast<std::uint64_t>(scaled);
      const double fraction = scaled - static_cast<double>(whole);
      const double error =
          scaled * (isSingle ? kSingleRelativeError : kDoubleRelativeError);
      // Far enough from a half, the shortest form rounds the same way as
      // the binary value; near one only the decimal digits can tell.
      if (std::fabs(fraction - 0.5) > error) {
        const std::uint64_t units = whole + (fraction > 0.5 ? 1 : 0);
        if (char* end = WriteFittingField(out, units, negative, width, decimals)) return end;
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

std::size_t FormatNumberField(std::string& out, double value, bool isSingle,
                              int width, int decimals, Overflow overflow) {
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(std::max(width, 0)) + kNumberFieldSlack);
  char* end = FormatNumberField(out.data() + start, value, isSingle, width,
                                decimals, overflow);
  out.resize(static_cast<std::size_t>(end - out.data()));
  return out.size() - start;
}

std::string PlainNumberText(double value, bool isSingle) {
  if (isSingle) value = static_cast<float>(value);
  char text[64];
  char* end = WritePlainText(text, value, isSingle);
  return std::string(text, end);
}

namespace {
std::string Framed(double value, bool isSingle) {
  std::string text = PlainNumberText(value, isSingle);
  if (text.front() != '-') text.insert(text.begin(), ' ');
  text.push_back(' ');
  return text;
}
}  // namespace

std::string PlainNumber(double value) { return Framed(value, false); }
std::string PlainNumber(float value) { return Framed(value, true); }

namespace {

enum class FieldKind { kNone, kChar, kText, kNumber };

struct Field {
  FieldKind kind = FieldKind::kNone;
  std::size_t length = 0;  // characters of the template
  int decimals = 0;
};

Field FieldAt(std::string_view templ, std::size_t i) {
  Field f;
  const char c = templ[i];
  if (c == '!') {
    f.kind = FieldKind::kChar;
    f.length = 1;
  } else if (c == '\\') {
    std::size_t j = i + 1;
    while (j < templ.size() && templ[j] == ' ') ++j;
    if (j < templ.size() && templ[j] == '\\') {
      f.kind = FieldKind::kText;
      f.length = j - i + 1;
    }
  } else if (c == '#' || (c == '.' && i + 1 < templ.size() && templ[i + 1] == '#')) {
    std::size_t j = i;
    bool point = false;
    while (j < templ.size()) {
      if (templ[j] == '#') {
        if (point) ++f.decimals;
        ++j;
      } else if (templ[j] == '.' && !point && j + 1 < templ.size() && templ[j + 1] == '#') {
        point = true;
        ++j;
      } else {
        break;
      }
    }
    f.kind = FieldKind::kNumber;
    f.length = j - i;
  }
  return f;
}

void AppendText(std::string& out, std::string_view text, std::size_t width) {
  const std::size_t n = std::min(text.size(), width);
  out.append(text.substr(0, n));
  out.append(width - n, ' ');
}

}  // namespace

void FormatTemplate(std::string& out, std::string_view templ,
                    std::span<const FieldValue> values, Overflow overflow) {
  std::size_t next = 0;
  std::size_t i = 0;
  while (i < templ.size()) {
    const Field field = FieldAt(templ, i);
    if (field.kind == FieldKind::kNone) {
      out.push_back(templ[i++]);
      continue;
    }
    // After the last value the line stops at the next field; values beyond
    // the template's fields are not used.
    if (next == values.size()) break;
    const FieldValue& v = values[next++];
    i += field.length;
    if (field.kind == FieldKind::kNumber) {
      if (v.kind() == FieldValue::kText) {
        AppendText(out, v.text(), field.length);
      } else {
        FormatNumberField(out, v.number(), v.kind() == FieldValue::kSingle,
                          static_cast<int>(field.length), field.decimals, overflow);
      }
      continue;
    }
    std::string plain;
    std::string_view text = v.text();
    if (v.kind() != FieldValue::kText) {
      plain = PlainNumberText(v.number(), v.kind() == FieldValue::kSingle);
      text = plain;
    }
    AppendText(out, text, field.length);
  }
}

}  // namespace quintaro::console
