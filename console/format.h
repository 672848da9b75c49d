// Template formatting of console lines and output-file lines, and the plain
// console form of numbers.
//
// A template holds literal text, text fields ("!" one character; a backslash,
// n blanks and a backslash: n + 2 characters) and number fields (a run of "#"
// with at most one "."). Values fill the fields from left to right.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quintaro::console {

// What a number too wide for its field looks like.
enum class Overflow {
  kMarked,    // "%" and the number in full (exponential form when far too wide)
  kUnmarked,  // the number in full with its decimals, no marker
};

class FieldValue {
 public:
  static FieldValue Real(double v) { return FieldValue(kReal, v, {}); }
  // A 4-byte real is rounded from its own shortest decimal form.
  static FieldValue Single(float v) { return FieldValue(kSingle, v, {}); }
  static FieldValue Text(std::string_view t) { return FieldValue(kText, 0, t); }

  enum Kind { kReal, kSingle, kText };
  Kind kind() const { return kind_; }
  double number() const { return number_; }
  std::string_view text() const { return text_; }

 private:
  FieldValue(Kind k, double n, std::string_view t) : kind_(k), number_(n), text_(t) {}
  Kind kind_;
  double number_;
  std::string_view text_;
};

// Appends the formatted line (without a line end) to `out`.
void FormatTemplate(std::string& out, std::string_view templ,
                    std::span<const FieldValue> values,
                    Overflow overflow = Overflow::kMarked);

// Appends one number field of `width` columns and `decimals` decimals; the
// building block of the fast line writers. Returns the number of characters
// appended.
std::size_t FormatNumberField(std::string& out, double value, bool isSingle,
                              int width, int decimals, Overflow overflow);

// The same without allocating: writes to `out`, which must hold at least
// width + kNumberFieldSlack characters, and returns the end of what was
// written. This is the formatter of the output-file writers.
//
// The value is rounded from its shortest round-trip decimal form (the float's
// when isSingle), halves away from zero. A value that is not finite fills the
// field with "*". `decimals` is clamped to 0..kMaxFieldDecimals.
constexpr int kMaxFieldDecimals = 30;
constexpr int kNumberFieldSlack = 350;
char* FormatNumberField(char* out, double value, bool isSingle, int width,
                        int decimals, Overflow overflow);

// Plain console number: a blank or "-", the shortest decimal form, a blank.
// Whole numbers below kPlainWholeLimit are written in full digits; other
// numbers in fixed notation when their decimal exponent is between
// kPlainMinFixedExponent and 15, otherwise in exponent form ("1.5E-07",
// "1E+23"). A fraction below 1 keeps its "0" before the point ("0.5").
// Not finite: "INF", "-INF" or "NAN" in the same frame.
constexpr double kPlainWholeLimit = 1e16;
constexpr int kPlainMinFixedExponent = -5;
std::string PlainNumber(double value);
std::string PlainNumber(float value);
// Without the frame: the sign only when negative, no blanks ("1E+23").
std::string PlainNumberText(double value, bool isSingle);

// Print zones are 14 columns wide and begin at columns 1, 15, 29, ...
constexpr int kPrintZoneWidth = 14;

}  // namespace quintaro::console
