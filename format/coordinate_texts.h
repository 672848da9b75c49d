// The first pass of the point lines (format/coordinate_lines.cpp): for a
// group of lines, the rounding of every field and the indexes of its three
// texts. It is written once, over `kLines` lines at a time, the first
// fields of the lines and then their second fields in the lanes of one
// vector of doubles (the compiler's generic vectors), and compiled in three
// sources: one line at a time for every processor (SSE2 on x86-64), two
// with AVX2 (format/coordinate_texts_avx2.cpp) and four with AVX-512F
// (format/coordinate_texts_avx512.cpp). Each source compiles its own copy
// of the pass (in an unnamed namespace), so that no copy compiled for an
// instruction set can stand in for another.
//
// A field's scaled magnitude that lies far from a half of a cent, or
// exactly on one, is taken: it goes to the nearest cent, or away from zero
// on the half (the rules of FormatCoordinateField, format/fast.h); its
// cents are split exactly into the whole-number part's high and low four
// digits and the two decimals, each turned into the index of its text with
// the blanks before the first digit and the sign before it already in place.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "format/scaled.h"

namespace quintaro::format::detail {

constexpr int kCoordinateGroup = 64;  // lines
constexpr int kMostLinesAtOnce = 4;

// The whole-number part of a field, below 10^8, in two halves of four
// digits, h = whole / 10^4 and l = whole % 10^4. The texts of a high half
// are indexed by h, or kHalf + h for a negative number; those of a low half
// by l after a high half, or kHalf + l as the whole number (h = 0), or
// 2 kHalf + l as a negative whole number of fewer than four digits
// (format/coordinate_lines.cpp).
constexpr int kHalf = 10000;
constexpr int kFourDigitHalf = 1000;  // the smallest low half of four digits
constexpr int kWholeLow = 1;          // the forms of a low half, in kHalf
constexpr int kWholeLowNegative = 2;

// The indexes of each field's texts in a group: column 0 for the lines'
// first fields, 1 for their second; decimals are twice the cents, below 0
// for a field that is not taken.
struct CoordinateTexts {
  static constexpr int kRoom = kCoordinateGroup + kMostLinesAtOnce - 1;
  std::int32_t high[2][kRoom];
  std::int32_t low[2][kRoom];
  std::int32_t decimals[2][kRoom];

  bool LineTaken(int k) const { return (decimals[0][k] | decimals[1][k]) >= 0; }
};

// The first pass on the vector paths, over m <= kCoordinateGroup lines:
// true when every field is taken. Built only where the processor has such
// paths (QUINTARO_LINES_VECTOR); only called once it is known to run them.
bool FindCoordinateTextsAvx2(const double* first, const double* second, int m,
                             CoordinateTexts& texts);
bool FindCoordinateTextsAvx512(const double* first, const double* second, int m,
                               CoordinateTexts& texts);

// Adding 2^52 to a magnitude below 2^51 rounds it to a whole number (to
// nearest, a half to even), and subtracting it again is exact.
constexpr double kRoundingShift = 0x1p52;
// The cents of the whole-number parts below 10^8 that the lines take.
constexpr double kCentsLimit = 1e10;
// An exact half of a cent is an odd multiple of 1/8 (a binary fraction
// with 25 dividing its numerator): such a magnitude times 8 is whole.
constexpr double kEighths = 8.0;

namespace {

// The lanes of kLines lines' fields: the first fields, then the second ones.
template <int kLines>
struct FieldLanes {
  static constexpr int kLanes = 2 * kLines;
  // (typedef: GCC sizes a vector from a template argument only there.)
  typedef double Reals __attribute__((vector_size(8 * kLanes)));
  typedef std::uint64_t Bits __attribute__((vector_size(8 * kLanes)));
  typedef std::int32_t Ints __attribute__((vector_size(4 * kLanes)));
  typedef double HalfReals __attribute__((vector_size(8 * kLines)));
  typedef std::int32_t HalfInts __attribute__((vector_size(4 * kLines)));
};

// Lanes from the first fields at `first`, then the second ones at `second`:
// two loads of half vectors put together (a load of the whole vector from
// two stores of its halves would wait for them).
template <typename Reals, typename HalfReals>
Reals LoadLanes(const double* first, const double* second) {
  HalfReals a;
  HalfReals b;
  std::memcpy(&a, first, sizeof a);
  std::memcpy(&b, second, sizeof b);
  if constexpr (sizeof a == sizeof(double)) {
    return Reals{a[0], b[0]};
  } else if constexpr (sizeof a == 2 * sizeof(double)) {
    return __builtin_shufflevector(a, b, 0, 1, 2, 3);
  } else {
    return __builtin_shufflevector(a, b, 0, 1, 2, 3, 4, 5, 6, 7);
  }
}

template <typename HalfInts, typename Ints>
void StoreLanes(Ints v, std::int32_t* first, std::int32_t* second) {
  HalfInts a;
  HalfInts b;
  if constexpr (sizeof a == sizeof(std::int32_t)) {
    a = HalfInts{v[0]};
    b = HalfInts{v[1]};
  } else if constexpr (sizeof a == 2 * sizeof(std::int32_t)) {
    a = __builtin_shufflevector(v, v, 0, 1);
    b = __builtin_shufflevector(v, v, 2, 3);
  } else {
    a = __builtin_shufflevector(v, v, 0, 1, 2, 3);
    b = __builtin_shufflevector(v, v, 4, 5, 6, 7);
  }
  std::memcpy(first, &a, sizeof a);
  std::memcpy(second, &b, sizeof b);
}

// Each lane converted (a real to an integer toward zero).
template <typename To, typename From>
To ConvertLanes(From from) {
  return __builtin_convertvector(from, To);
}

// `ifTrue` in the lanes where `mask` is set, `ifFalse` in the others.
template <typename Bits, typename Reals>
Reals SelectLanes(Bits mask, Reals ifTrue, Reals ifFalse) {
  return std::bit_cast<Reals>((std::bit_cast<Bits>(ifTrue) & mask) |
                              (std::bit_cast<Bits>(ifFalse) & ~mask));
}

template <int kLines>
bool FindCoordinateTexts(const double* first, const double* second, int m,
                         CoordinateTexts& texts) {
  using L = FieldLanes<kLines>;
  using Reals = typename L::Reals;
  using Bits = typename L::Bits;
  using Ints = typename L::Ints;
  using HalfReals = typename L::HalfReals;
  using HalfInts = typename L::HalfInts;
  static_assert(kLines == 1 || kLines == 2 || kLines == 4);
  const Bits magnitudeBits = ~Bits{} >> 1;
  const Reals notTaken = Reals{} - 1.0;  // gives decimals below 0
  Bits allTaken = ~Bits{};
  for (int k = 0; k < m; k += kLines) {
    Reals value;
    if (k + kLines <= m) {
      value = LoadLanes<Reals, HalfReals>(first + k, second + k);
    } else {
      // The last lines of the group, the last one repeated.
      double f[kLines];
      double s[kLines];
      for (int i = 0; i < kLines; ++i) {
        f[i] = first[k + i < m ? k + i : m - 1];
        s[i] = second[k + i < m ? k + i : m - 1];
      }
      value = LoadLanes<Reals, HalfReals>(f, s);
    }
    const Reals magnitude = std::bit_cast<Reals>(std::bit_cast<Bits>(value) & magnitudeBits);
    const Reals scaled = magnitude * 100.0;
    const Reals nearest = (scaled + kRoundingShift) - kRoundingShift;
    // The distance of scaled from the nearest half, exactly.
    const Reals fromHalf =
        0.5 - std::bit_cast<Reals>(std::bit_cast<Bits>(scaled - nearest) & magnitudeBits);
    const Reals eighths = magnitude * kEighths;
    const Bits half = std::bit_cast<Bits>(fromHalf == 0.0) &
                      std::bit_cast<Bits>((eighths + kRoundingShift) - kRoundingShift == eighths);
    // A half away from zero, where the nearest even whole number may lie
    // below it.
    const Reals rounded = SelectLanes(half, scaled + 0.5, nearest);
    const Bits taken = (std::bit_cast<Bits>(fromHalf > scaled * kDoubleError) | half) &
                       std::bit_cast<Bits>(rounded < kCentsLimit);
    allTaken &= taken;
    const Reals cents = SelectLanes(taken, rounded, notTaken);
    // Exact: cents is whole and below 10^10, and 0.01 lies above 1/100 by
    // far less than the room that the rounding of the product leaves below
    // the next whole number; likewise 1e-4.
    const auto whole = ConvertLanes<Ints>(cents * 0.01);
    const auto wholeReal = ConvertLanes<Reals>(whole);
    const auto high = ConvertLanes<Ints>(wholeReal * 1e-4);
    const auto low = ConvertLanes<Ints>(wholeReal - ConvertLanes<Reals>(high) * 1e4);
    const auto decimals = ConvertLanes<Ints>((cents - wholeReal * 100.0) * 2.0);
    // Which texts (masks, all bits set where true): the sign with the high
    // half unless the whole number is the low half alone with fewer than
    // four digits.
    const auto negative = ConvertLanes<Ints>(value < 0.0);
    const Ints lowAlone = high == 0;
    const Ints lowShort = low < kFourDigitHalf;
    const Ints highIndex = high + (negative & ~(lowAlone & lowShort) & kHalf);
    const Ints lowIndex =
        low + (lowAlone & (kWholeLow * kHalf + (negative & lowShort & kHalf)));
    StoreLanes<HalfInts>(highIndex, texts.high[0] + k, texts.high[1] + k);
    StoreLanes<HalfInts>(lowIndex, texts.low[0] + k, texts.low[1] + k);
    StoreLanes<HalfInts>(decimals, texts.decimals[0] + k, texts.decimals[1] + k);
  }
  bool all = true;
  for (int i = 0; i < L::kLanes; ++i) all = all && allTaken[i] != 0;
  return all;
}

}  // namespace

}  // namespace quintaro::format::detail
