// The rounding of record numbers held as 4-byte reals (the MBF reals
// themselves are converted inline, mapdb/mbf.h).
#include <cmath>
#include <limits>

#include "mapdb/records.h"

namespace quintaro::mapdb {

std::int64_t RoundHalfEven(float value) {
  // 2^63 is exactly representable as a float; every float at or beyond it
  // saturates, as does anything not a number (which names no record).
  constexpr float kLimit = 9223372036854775808.0f;
  if (std::isnan(value)) return 0;
  if (value >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (value < -kLimit) return std::numeric_limits<std::int64_t>::min();
  // In double the fraction of a float is exact, and so is floor + 1.
  const double v = value;
  const double below = std::floor(v);
  const double rest = v - below;
  double rounded = below;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(below, 2.0) != 0.0)) rounded = below + 1.0;
  return static_cast<std::int64_t>(rounded);
}

}  // namespace quintaro::mapdb
