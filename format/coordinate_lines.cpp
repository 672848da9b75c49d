// The point lines, many at once, in two passes over a group of lines.
//
// The first pass takes the two fields of a line together, as the two lanes
// of a vector of doubles (the compiler's generic vectors: SSE2 on x86-64),
// and decides the rounding of each: a magnitude whose scaled value lies far
// from a half of a cent, or exactly on one, goes to the nearest cent, or
// away from zero on the half (the rules of FormatCoordinateField). It then
// splits the cents, exactly, into the whole-number part's high and low four
// digits and the two decimals, and turns each into the index of its text
// in a table, with the blanks before the first digit and the sign before it
// already in place. The second pass writes a field taken so as three table
// texts and the point; the lines with a field not taken go to
// FormatCoordinateField.
#include "format/coordinate_lines.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "format/digits.h"
#include "format/fast.h"
#include "format/scaled.h"

namespace quintaro::format {
namespace {

using detail::kDigitPairs;
using detail::kDoubleError;

constexpr int kGroup = 64;  // lines
constexpr int kFieldWidth = kCoordinateLineFieldWidth;
static_assert(kFieldWidth == kCoordinateFieldMinWidth,
              "the lines' fields are the narrowest coordinate fields");

// The whole-number part of a field, below 10^8, in two halves of four
// digits, h = whole / 10^4 and l = whole % 10^4. The field's first five
// columns (the sign column and the high digits) are a text of `highTexts`,
// the next four one of `lowTexts`:
//   high[0][h], high[1][h]: h right-aligned in five columns with blanks for
//     its leading zeros, and "-" before its first digit in high[1]; for
//     h = 0 five blanks, or four and "-" (the sign of a low half of four
//     digits);
//   low[0][l]: the four digits of l, after a high half that has digits;
//   low[1][l], low[2][l]: l as the whole number (h = 0), right-aligned with
//     blanks for its leading zeros (at least the digit "0"), and "-" before
//     its first digit in low[2] when it has fewer than four.
constexpr int kHalf = 10000;
constexpr int kHighColumns = 5;
constexpr int kLowColumns = 4;
constexpr int kAfterHigh = 0;  // the forms of a low half
constexpr int kWhole = 1;
constexpr int kWholeNegative = 2;

struct HalfTexts {
  std::uint64_t high[2][kHalf];  // the first kHighColumns bytes
  std::uint32_t low[3][kHalf];
};

// The text of n right-aligned in `columns` columns, the first character in
// the lowest byte: digits, leading zeros blank unless `zeros`, at least
// `minimumDigits` digits, "-" before the first digit when `negative`.
constexpr std::uint64_t HalfText(int n, int columns, bool zeros, int minimumDigits,
                                 bool negative) {
  char text[8] = {};
  int first = columns;  // the column of the first digit
  int rest = n;
  for (int i = columns - 1; i >= 0; --i) {
    const bool digit = zeros || rest > 0 || columns - i <= minimumDigits;
    text[i] = digit ? static_cast<char>('0' + rest % 10) : ' ';
    if (digit) first = i;
    rest /= 10;
  }
  if (negative && first > 0) text[first - 1] = '-';
  std::uint64_t word = 0;
  for (int i = columns - 1; i >= 0; --i) word = word << 8 | static_cast<unsigned char>(text[i]);
  return word;
}

constexpr HalfTexts MakeHalfTexts() {
  HalfTexts t{};
  for (int n = 0; n < kHalf; ++n) {
    t.high[0][n] = HalfText(n, kHighColumns, false, 0, false);
    t.high[1][n] = n == 0 ? HalfText(0, kHighColumns, false, 0, false) ^
                                (std::uint64_t{' ' ^ '-'} << (8 * (kHighColumns - 1)))
                          : HalfText(n, kHighColumns, false, 0, true);
    t.low[kAfterHigh][n] = static_cast<std::uint32_t>(HalfText(n, kLowColumns, true, 0, false));
    t.low[kWhole][n] = static_cast<std::uint32_t>(HalfText(n, kLowColumns, false, 1, false));
    t.low[kWholeNegative][n] = static_cast<std::uint32_t>(HalfText(n, kLowColumns, false, 1, true));
  }
  return t;
}

inline constexpr HalfTexts kHalfTexts = MakeHalfTexts();

// The two fields of a line, as vectors of two lanes, and their masks (all
// bits set where true).
using FieldPair = double __attribute__((vector_size(16)));
using FieldPairBits = std::uint64_t __attribute__((vector_size(16)));
using FieldPairMask = std::int64_t __attribute__((vector_size(16)));
using FieldPairInts = std::int32_t __attribute__((vector_size(8)));

// Adding 2^52 to a magnitude below 2^51 rounds it to a whole number (to
// nearest, a half to even), and subtracting it again is exact.
constexpr double kRoundingShift = 0x1p52;
// The cents of the whole-number parts below 10^8 that the lines take.
constexpr double kCentsLimit = 1e10;
// An exact half of a cent is an odd multiple of 1/8 (a binary fraction
// with 25 dividing its numerator): such a magnitude times 8 is whole.
constexpr double kEighths = 8.0;
constexpr int kFourDigitHalf = 1000;  // the smallest low half of four digits
static_assert(kWholeNegative == kWhole + 1);

// The indexes of each field's three texts in a group: its high half in
// kHalfTexts.high, its low half in kHalfTexts.low, its decimals in
// kDigitPairs (twice the cents; below 0 for a field that is not taken).
struct FieldTexts {
  std::int32_t high[2 * kGroup];
  std::int32_t low[2 * kGroup];
  std::int32_t decimals[2 * kGroup];

  bool LineTaken(int k) const { return (decimals[2 * k] | decimals[2 * k + 1]) >= 0; }
};

template <typename To, typename From>
To Lanes(From from) {
  return __builtin_convertvector(from, To);
}

template <typename Vector, typename Mask>
Vector Select(Mask mask, Vector ifTrue, Vector ifFalse) {
  const auto bits = std::bit_cast<FieldPairBits>(mask);
  return std::bit_cast<Vector>((std::bit_cast<FieldPairBits>(ifTrue) & bits) |
                               (std::bit_cast<FieldPairBits>(ifFalse) & ~bits));
}

// The first pass over m <= kGroup lines; true when every field is taken.
bool FindTexts(const double* first, const double* second, int m, FieldTexts& texts) {
  const FieldPairBits magnitudeBits = {0x7FFFFFFFFFFFFFFFULL, 0x7FFFFFFFFFFFFFFFULL};
  const FieldPair notTaken = {-1.0, -1.0};  // gives decimals below 0
  FieldPairBits allTaken = ~FieldPairBits{0, 0};
  for (int k = 0; k < m; ++k) {
    const FieldPair value = {first[k], second[k]};
    const FieldPair magnitude =
        std::bit_cast<FieldPair>(std::bit_cast<FieldPairBits>(value) & magnitudeBits);
    const FieldPair scaled = magnitude * 100.0;
    const FieldPair nearest = (scaled + kRoundingShift) - kRoundingShift;
    // The distance of scaled from the nearest half, exactly.
    const FieldPair fromHalf =
        0.5 - std::bit_cast<FieldPair>(std::bit_cast<FieldPairBits>(scaled - nearest) &
                                       magnitudeBits);
    const FieldPair eighths = magnitude * kEighths;
    const auto half = std::bit_cast<FieldPairBits>(fromHalf == 0.0) &
                      std::bit_cast<FieldPairBits>((eighths + kRoundingShift) - kRoundingShift ==
                                                   eighths);
    // A half away from zero, where the nearest even whole number may lie
    // below it.
    const FieldPair rounded = Select(half, scaled + 0.5, nearest);
    const auto taken =
        (std::bit_cast<FieldPairBits>(fromHalf > scaled * kDoubleError) | half) &
        std::bit_cast<FieldPairBits>(rounded < kCentsLimit);
    allTaken &= taken;
    const FieldPair cents = Select(taken, rounded, notTaken);
    // Exact: cents is whole and below 10^10, and 0.01 lies above 1/100 by
    // far less than the room that the rounding of the product leaves below
    // the next whole number; likewise 1e-4.
    const FieldPairInts whole = Lanes<FieldPairInts>(cents * 0.01);
    const FieldPair wholeReal = Lanes<FieldPair>(whole);
    const FieldPairInts high = Lanes<FieldPairInts>(wholeReal * 1e-4);
    const FieldPairInts low = Lanes<FieldPairInts>(wholeReal - Lanes<FieldPair>(high) * 1e4);
    const FieldPairInts decimals = Lanes<FieldPairInts>((cents - wholeReal * 100.0) * 2.0);
    // Which texts (masks, all bits set where true): the sign with the high
    // half unless the whole number is the low half alone with fewer than
    // four digits.
    const FieldPairInts negative = Lanes<FieldPairInts>(value < 0.0);
    const FieldPairInts lowAlone = high == 0;
    const FieldPairInts lowShort = low < kFourDigitHalf;
    const FieldPairInts highIndex = high + (negative & ~(lowAlone & lowShort) & kHalf);
    const FieldPairInts lowIndex =
        low + (lowAlone & (kWhole * kHalf + (negative & lowShort & kHalf)));
    std::memcpy(texts.high + 2 * k, &highIndex, sizeof highIndex);
    std::memcpy(texts.low + 2 * k, &lowIndex, sizeof lowIndex);
    std::memcpy(texts.decimals + 2 * k, &decimals, sizeof decimals);
  }
  return (allTaken[0] & allTaken[1]) != 0;
}

// Field f of the second pass at `out`, its 12 characters (the bytes of
// FormatCoordinateField in 12 columns, format/fast.h) and then `next`.
inline void WriteField(char* out, const FieldTexts& texts, int f, char next) {
  const std::uint64_t high = (&kHalfTexts.high[0][0])[texts.high[f]];
  const std::uint32_t low = (&kHalfTexts.low[0][0])[texts.low[f]];
  std::uint16_t decimals = 0;
  std::memcpy(&decimals, kDigitPairs + texts.decimals[f], 2);
  const std::uint32_t tail = std::uint32_t{'.'} | std::uint32_t{decimals} << 8 |
                             std::uint32_t{static_cast<unsigned char>(next)} << 24;
  std::memcpy(out, &high, 8);  // its last three bytes are the low half's
  std::memcpy(out + kHighColumns, &low, 4);
  std::memcpy(out + kHighColumns + kLowColumns, &tail, 4);
}

}  // namespace

int FormatCoordinateLines(char*& out, const char* limit, const double* first,
                          const double* second, int n, std::string_view lineEnd) {
  char lineEndWord[kCoordinateLineEndMax] = {};
  std::memcpy(lineEndWord, lineEnd.data(), lineEnd.size());
  // A line of the second pass: blank, field, blank, field, line end.
  const auto lineLength = static_cast<std::ptrdiff_t>(2 * (1 + kFieldWidth) + lineEnd.size());
  constexpr auto kRoom = static_cast<std::ptrdiff_t>(kCoordinateLineRoom);
  FieldTexts texts;
  char* p = out;
  int written = 0;
  const auto writeLine = [&](int k) {
    p[0] = ' ';
    WriteField(p + 1, texts, 2 * k, ' ');
    WriteField(p + 2 + kFieldWidth, texts, 2 * k + 1, lineEndWord[0]);
    std::memcpy(p + 2 * (1 + kFieldWidth), lineEndWord, kCoordinateLineEndMax);
    p += lineLength;
  };
  while (written < n && limit - p >= kRoom) {
    const int left = n - written;
    // Lines of the second pass that start with the room left.
    const std::ptrdiff_t fit = (limit - p - kRoom) / lineLength + 1;
    const int m = static_cast<int>(std::min<std::ptrdiff_t>({left, kGroup, fit}));
    const double* const f = first + written;
    const double* const s = second + written;
    if (FindTexts(f, s, m, texts)) {
      for (int k = 0; k < m; ++k) writeLine(k);
      written += m;
      continue;
    }
    // Line by line while the room lasts: the lines not taken through
    // FormatCoordinateField.
    for (int k = 0; k < m && limit - p >= kRoom; ++k) {
      if (texts.LineTaken(k)) {
        writeLine(k);
      } else {
        *p++ = ' ';
        p = FormatCoordinateField(p, f[k], kFieldWidth);
        *p++ = ' ';
        p = FormatCoordinateField(p, s[k], kFieldWidth);
        std::memcpy(p, lineEnd.data(), lineEnd.size());
        p += lineEnd.size();
      }
      ++written;
    }
  }
  out = p;
  return written;
}

}  // namespace quintaro::format
