// The two fast roads of the number field, inline for the record writers:
// the quick road, for a finite value that fits its field and whose scaled
// binary value decides the rounding, and within it the word road, which
// writes the two-decimal fields of map coordinates eight digits at a time.
// FormatCoordinateField enters the word road directly. Every other case
// goes to the general formatter (format/field.h), which gives the same bytes
// for the values taken here.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "format/digits.h"
#include "format/field.h"
#include "format/scaled.h"

namespace quintaro::format {

namespace detail {

// The quick road writes at most this many digits; wider fields always hold
// the units of a scaled value below kScaledLimit.
constexpr int kQuickMaxColumns = 16;

// The word road: room for the sign, eight digits, the point and the
// decimals, for whole-number parts below 10^8.
constexpr int kWordWidth = 12;
constexpr std::uint64_t kWordUnits = 10000000000ULL;  // 10^8 whole, in hundredths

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
  end[-2] = kDigitPairs[2 * cents];
  end[-1] = kDigitPairs[2 * cents + 1];
  return end;
}

}  // namespace detail

// Writes one number field to `out`, which must hold at least
// width + kNumberFieldSlack characters, and returns the end of what was
// written, without allocating: the formatter of the output-file writers.
//
// The quick road is written from the field's right end; a value that is not
// finite, does not fit, or lies near a rounding half goes to
// FormatNumberFieldInFull.
inline char* FormatNumberField(char* out, double value, bool isSingle, int width,
                               int decimals, Overflow overflow) {
  using namespace detail;
  if (isSingle) value = static_cast<float>(value);
  if (decimals >= 0 && decimals <= kScaledMaxDecimals && width >= 1) {
    const double magnitude = value < 0 ? -value : value;
    const double scaled = magnitude * kScale[decimals];
    if (scaled < kScaledLimit) {  // false for NaN and infinities
      // (Signed conversions: scaled is below 2^52, and the unsigned ones
      // cost a test of the top bit each way.)
      const auto whole = static_cast<std::int64_t>(scaled);
      const double fraction = scaled - static_cast<double>(whole);
      const double error = scaled * (isSingle ? kSingleError : kDoubleError);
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
          if (decimals == 2 && width >= kWordWidth - 1 && units < kWordUnits &&
              (width >= kWordWidth || !negative)) {
            return WriteTwoDecimalsWord(out, units, negative, width);
          }
        }
        if (columns > kQuickMaxColumns || units < kPowersOfTen[columns]) {
          return WriteFittingField(out, units, negative, width, decimals, columns);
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
constexpr int kCoordinateFieldMinWidth = detail::kWordWidth;
inline char* FormatCoordinateField(char* out, double value, int width) {
  using namespace detail;
  constexpr int kDecimals = 2;
  const double scaled = std::fabs(value) * kScale[kDecimals];
  if (width >= kCoordinateFieldMinWidth && scaled < static_cast<double>(kWordUnits)) {
    const auto whole = static_cast<std::int64_t>(scaled);
    const double fromHalf = (scaled - static_cast<double>(whole)) - 0.5;
    const bool far = std::fabs(fromHalf) > scaled * kDoubleError;
    // Exactly on a half (Cartesian coordinates in eighths), away from zero.
    if (far || (fromHalf == 0 && ExactHalf(std::fabs(value), scaled, 0.5, kDecimals))) {
      const std::uint64_t units =
          static_cast<std::uint64_t>(whole) + (fromHalf >= 0 ? 1 : 0);
      if (units < kWordUnits) return WriteTwoDecimalsWord(out, units, value < 0, width);
    }
  }
  return FormatNumberField(out, value, false, width, kDecimals, Overflow::kUnmarked);
}

// Appends one number field of `width` columns and `decimals` decimals, the
// same bytes; returns the number of characters appended.
// (Defined beside the template filler, its main user.)
std::size_t FormatNumberField(std::string& out, double value, bool isSingle,
                              int width, int decimals, Overflow overflow);

}  // namespace quintaro::format
