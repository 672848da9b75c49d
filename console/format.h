// Template formatting of console lines and output-file lines, and the plain
// console form of numbers.
//
// A template holds literal text, text fields ("!" one character; a backslash,
// n blanks and a backslash: n + 2 characters) and number fields (a run of "#"
// with at most one "."). Values fill the fields from left to right.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
inline char* FormatNumberField(char* out, double value, bool isSingle, int width,
                               int decimals, Overflow overflow);

namespace detail {

// Every case: overflow, exponent form, values near a rounding half, values
// that are not finite.
char* FormatNumberFieldInFull(char* out, double value, bool isSingle, int width,
                              int decimals, Overflow overflow);

constexpr int kQuickMaxDecimals = 15;
constexpr double kQuickPow10[kQuickMaxDecimals + 1] = {
    1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
// 10^0 to 10^19: the limits of the digit counts of an unsigned 64-bit number.
constexpr std::uint64_t kPowersOfTen[] = {
    1ULL,
    10ULL,
    100ULL,
    1000ULL,
    10000ULL,
    100000ULL,
    1000000ULL,
    10000000ULL,
    100000000ULL,
    1000000000ULL,
    10000000000ULL,
    100000000000ULL,
    1000000000000ULL,
    10000000000000ULL,
    100000000000000ULL,
    1000000000000000ULL,
    10000000000000000ULL,
    100000000000000000ULL,
    1000000000000000000ULL,
    10000000000000000000ULL};
constexpr int kQuickMaxColumns = 16;  // digits a field may hold on this road
// Scaled magnitudes below this convert to integers exactly.
constexpr double kQuickScaledLimit = 0x1p52;
// Bound, relative to the scaled magnitude, of the distance between the
// scaled binary value and the scaled shortest decimal form (half an ulp of
// the value plus the rounding of the multiplication, with room to spare).
constexpr double kQuickDoubleError = 0x1p-50;
constexpr double kQuickSingleError = 0x1p-22;
// Exact halves. A double whose scaled magnitude is below 2^51 has an ulp
// below half a unit of the last decimal, so when it is exactly a half (an
// odd multiple of 2^-(decimals + 1)) that decimal form is also its shortest
// form, and the half rounds away from zero.
constexpr double kQuickTieLimit = 0x1p51;
constexpr double kQuickTieScale[kQuickMaxDecimals + 1] = {
    0x1p1, 0x1p2,  0x1p3,  0x1p4,  0x1p5,  0x1p6,  0x1p7,  0x1p8,
    0x1p9, 0x1p10, 0x1p11, 0x1p12, 0x1p13, 0x1p14, 0x1p15, 0x1p16};

// True when the double `magnitude` is exactly a half of the last of
// `decimals` decimals (its scaled value `scaled` then has the fraction 0.5).
inline bool ExactHalf(double magnitude, double scaled, double fraction, int decimals) {
  if (fraction != 0.5 || !(scaled < kQuickTieLimit)) return false;
  const double t = magnitude * kQuickTieScale[decimals];  // exact
  const auto whole = static_cast<std::int64_t>(t);
  return static_cast<double>(whole) == t && (whole & 1) != 0;
}
inline constexpr char kQuickDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The four digits of every n below 10^4, "0000" to "9999" (40 KB).
struct FourDigitsTable {
  char digits[10000][4];
};
constexpr FourDigitsTable MakeFourDigitsTable() {
  FourDigitsTable table{};
  for (int n = 0; n < 10000; ++n) {
    table.digits[n][0] = static_cast<char>('0' + n / 1000);
    table.digits[n][1] = static_cast<char>('0' + n / 100 % 10);
    table.digits[n][2] = static_cast<char>('0' + n / 10 % 10);
    table.digits[n][3] = static_cast<char>('0' + n % 10);
  }
  return table;
}
inline constexpr FourDigitsTable kFourDigits = MakeFourDigitsTable();

// The eight decimal digits of n < 10^8, leading zeros included, as one
// little-endian word of characters: the most significant digit in the
// lowest byte. Two table look-ups.
inline std::uint64_t EightDigitsText(std::uint64_t n) {
  std::uint32_t high = 0;
  std::uint32_t low = 0;
  std::memcpy(&high, kFourDigits.digits[n / 10000], 4);
  std::memcpy(&low, kFourDigits.digits[n % 10000], 4);
  return high | std::uint64_t{low} << 32;
}

// A field of 11 columns or more with 2 decimals and a whole-number part
// below 10^8, the point lines and labels of map coordinates: blanks, the
// sign, the whole-number digits (at least a "0"), the point and the two
// decimals, right-aligned, with no branch on the number of digits.
inline char* WriteTwoDecimalsWord(char* out, std::uint64_t units, bool negative,
                                  int width) {
  const std::uint64_t whole = units / 100;
  const auto cents = static_cast<unsigned>(units % 100);
  const std::uint64_t digits = EightDigitsText(whole);
  // Leading zero digits (7 for a whole-number part of 0: its "0" stays),
  // from the digit values (the characters less '0').
  const int zeros =
      std::countr_zero((digits - 0x3030303030303030ULL) | (std::uint64_t{1} << 56)) / 8;
  const std::uint64_t blankMask = (std::uint64_t{1} << (8 * zeros)) - 1;
  // ' ' where a leading zero was.
  const std::uint64_t text = digits - (0x1010101010101010ULL & blankMask);
  char* const end = out + width;
  std::memset(out, ' ', static_cast<std::size_t>(width - 8 - 3));
  std::memcpy(end - 11, &text, 8);
  // The column before the first digit: the sign, or the blank it already
  // holds (a field of 11 columns has that column only for a sign).
  if (width > 11) {
    end[-12 + zeros] = negative ? '-' : ' ';
  } else if (negative) {
    end[-12 + zeros] = '-';
  }
  end[-3] = '.';
  end[-2] = kQuickDigitPairs[2 * cents];
  end[-1] = kQuickDigitPairs[2 * cents + 1];
  return end;
}

// Any other field that fits: `units` (the rounded magnitude in units of the
// last decimal) has at most `columns` digits, the columns left once the sign
// and the point have theirs. Written from the right end of the field.
char* WriteQuickField(char* out, std::uint64_t units, bool negative, int width,
                      int decimals, int columns);

}  // namespace detail

// The common case, inline for the record writers: a finite value that fits
// its field and whose scaled binary value is far enough from a rounding half
// that the shortest decimal form rounds the same way. The field is written
// from its right end; every other case goes to FormatNumberFieldInFull,
// which gives the same bytes for the values taken here.
inline char* FormatNumberField(char* out, double value, bool isSingle, int width,
                               int decimals, Overflow overflow) {
  using namespace detail;
  if (isSingle) value = static_cast<float>(value);
  if (decimals >= 0 && decimals <= kQuickMaxDecimals && width >= 1) {
    const double magnitude = value < 0 ? -value : value;
    const double scaled = magnitude * kQuickPow10[decimals];
    if (scaled < kQuickScaledLimit) {  // false for NaN and infinities
      // (Signed conversions: scaled is below 2^52, and the unsigned ones
      // cost a test of the top bit each way.)
      const auto whole = static_cast<std::int64_t>(scaled);
      const double fraction = scaled - static_cast<double>(whole);
      const double error = scaled * (isSingle ? kQuickSingleError : kQuickDoubleError);
      const double fromHalf = fraction - 0.5;
      const bool negative = value < 0;
      // Columns left for digits once the sign and the point have theirs.
      const int columns = width - (negative ? 1 : 0) - (decimals > 0 ? 1 : 0);
      // Far enough from a half, the shortest form rounds the way the
      // binary value does; exactly on one (Cartesian coordinates in eighths)
      // it rounds away from zero; near one only the full formatter can tell.
      const bool exactHalf = !isSingle && fromHalf == 0 &&
                             ExactHalf(magnitude, scaled, fraction, decimals);
      const bool decided = fromHalf > error || fromHalf < -error || exactHalf;
      if (columns >= decimals && columns >= 1 && decided) {
        std::uint64_t units =
            static_cast<std::uint64_t>(whole) + (fromHalf > 0 || exactHalf ? 1 : 0);
        if constexpr (std::endian::native == std::endian::little) {
          // Room for the sign, eight digits, the point and the decimals.
          constexpr int kWordWidth = 12;
          constexpr std::uint64_t kWordUnits = 10000000000ULL;  // 10^8 whole
          if (decimals == 2 && width >= kWordWidth - 1 && units < kWordUnits &&
              (width >= kWordWidth || !negative)) {
            return WriteTwoDecimalsWord(out, units, negative, width);
          }
        }
        if (columns > kQuickMaxColumns || units < kPowersOfTen[columns]) {
          return WriteQuickField(out, units, negative, width, decimals, columns);
        }
      }
    }
  }
  return FormatNumberFieldInFull(out, value, isSingle, width, decimals, overflow);
}

// The coordinate fields of the point lines and labels: a double with 2
// decimals in `width` >= 12 columns, overflow unmarked. The same bytes as
// FormatNumberField(out, value, false, width, 2, Overflow::kUnmarked), whose
// word road this takes directly for a whole-number part below 10^8 far from
// a rounding half or exactly on one, with none of the tests that the
// constant width and decimals answer already; everything else goes to
// FormatNumberField.
constexpr int kCoordinateFieldMinWidth = 12;
inline char* FormatCoordinateField(char* out, double value, int width) {
  using namespace detail;
  constexpr double kScale = 100.0;                     // 2 decimals
  constexpr std::uint64_t kWordUnits = 10000000000ULL;  // 10^8 whole
  const double scaled = std::fabs(value) * kScale;
  if (width >= kCoordinateFieldMinWidth && scaled < static_cast<double>(kWordUnits)) {
    const auto whole = static_cast<std::int64_t>(scaled);
    const double fromHalf = (scaled - static_cast<double>(whole)) - 0.5;
    const bool far = std::fabs(fromHalf) > scaled * kQuickDoubleError;
    // Exactly on a half (Cartesian coordinates in eighths), away from zero.
    if (far || (fromHalf == 0 && ExactHalf(std::fabs(value), scaled, 0.5, 2))) {
      const std::uint64_t units =
          static_cast<std::uint64_t>(whole) + (fromHalf >= 0 ? 1 : 0);
      if (units < kWordUnits) return WriteTwoDecimalsWord(out, units, value < 0, width);
    }
  }
  return FormatNumberField(out, value, false, width, 2, Overflow::kUnmarked);
}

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
