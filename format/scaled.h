// Rounding a number through its scaled binary value: the value times
// 10^decimals, truncated to an integer, rounds the same way as the value's
// shortest decimal form unless it lies near a half of the last decimal. Both
// the fast roads and the full number field decide with these constants.
#pragma once

#include <cstdint>

namespace quintaro::format::detail {

// Decimals the scaled road takes; beyond them only the decimal digits tell.
constexpr int kScaledMaxDecimals = 15;
constexpr double kScale[kScaledMaxDecimals + 1] = {
    1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
// Scaled magnitudes below this convert to integers exactly.
constexpr double kScaledLimit = 0x1p52;
// Bound, relative to the scaled magnitude, of the distance between the
// scaled binary value and the scaled shortest decimal form (half an ulp of
// the value plus the rounding of the multiplication, with room to spare).
constexpr double kDoubleError = 0x1p-50;
constexpr double kSingleError = 0x1p-22;
// Exact halves. A double whose scaled magnitude is below 2^51 has an ulp
// below half a unit of the last decimal, so when it is exactly a half (an
// odd multiple of 2^-(decimals + 1)) that decimal form is also its shortest
// form, and the half rounds away from zero.
constexpr double kTieLimit = 0x1p51;
constexpr double kTieScale[kScaledMaxDecimals + 1] = {
    0x1p1, 0x1p2,  0x1p3,  0x1p4,  0x1p5,  0x1p6,  0x1p7,  0x1p8,
    0x1p9, 0x1p10, 0x1p11, 0x1p12, 0x1p13, 0x1p14, 0x1p15, 0x1p16};

// True when the double `magnitude` is exactly a half of the last of
// `decimals` decimals (its scaled value `scaled` then has the fraction 0.5).
inline bool ExactHalf(double magnitude, double scaled, double fraction, int decimals) {
  if (fraction != 0.5 || !(scaled < kTieLimit)) return false;
  const double t = magnitude * kTieScale[decimals];  // exact
  const auto whole = static_cast<std::int64_t>(t);
  return static_cast<double>(whole) == t && (whole & 1) != 0;
}

}  // namespace quintaro::format::detail
