// Fixed constants of every projection formula.
#pragma once

namespace quintaro::projlib {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kD2R = kPi / 180.0;  // degrees to radians
constexpr double kTau = 1e-7;         // sphere and equator thresholds
constexpr double kEpsilon = 1e-10;    // pole and singularity thresholds

}  // namespace quintaro::projlib
