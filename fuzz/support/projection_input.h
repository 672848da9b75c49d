// Drawing projection parameters and points from fuzz input: mostly values a
// parameter file could hold for real maps, some absurd ones (zero and
// negative axes, b > a, parallels at the poles, scale 0), some raw bit
// patterns (NaN, infinities, subnormals, 1e308).
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "projlib/projlib.h"

namespace quintaro::fuzz {

inline double RawDouble(FuzzedDataProvider& in) {
  const auto bits = in.ConsumeIntegral<std::uint64_t>();
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

inline double SpecialDouble(FuzzedDataProvider& in) {
  static const double kSpecial[] = {
      0.0, -0.0, 1.0, -1.0, 90.0, -90.0, 180.0, -180.0, 360.0, 89.999999999, 1e-300,
      1e308, -1e308, std::numeric_limits<double>::quiet_NaN(),
      std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(),
      6378.137, 6356.752314245, 6370.997, 0.9996, 1e-7, 1e-10};
  return kSpecial[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kSpecial) - 1)];
}

// An angle in degrees: realistic, special or raw.
inline double Angle(FuzzedDataProvider& in, double limit) {
  switch (in.ConsumeIntegralInRange(0, 5)) {
    case 0: return SpecialDouble(in);
    case 1: return RawDouble(in);
    default: return in.ConsumeFloatingPointInRange(-limit, limit);
  }
}

inline double Axis(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 5)) {
    case 0: return SpecialDouble(in);
    case 1: return RawDouble(in);
    case 2: return 6378.206;
    default: return in.ConsumeFloatingPointInRange(6300.0, 6400.0);
  }
}

inline std::int16_t Code(FuzzedDataProvider& in) {
  if (in.ConsumeIntegralInRange(0, 15) == 0) return in.ConsumeIntegral<std::int16_t>();
  return static_cast<std::int16_t>(in.ConsumeIntegralInRange(0, 9));
}

inline void FillParameters(FuzzedDataProvider& in, projlib::ProjectionParameters& p) {
  p.code = Code(in);
  p.param[1] = Axis(in);
  p.param[2] = in.ConsumeBool() ? p.param[1] : Axis(in);
  for (int i = 3; i <= 9; ++i) p.param[i] = Angle(in, i == 3 || i == 5 ? 180.0 : 90.0);
  // Scale factors of codes 1, 6 (slot 4) and 7 (slot 3).
  if (in.ConsumeBool()) p.param[p.code == 7 ? 3 : 4] = in.ConsumeFloatingPointInRange(0.0, 2.0);
}

// The console lines the projection library may print, and nothing else.
inline bool KnownProjectionMessage(std::string_view line) {
  static constexpr std::string_view kKnown[] = {
      "ILLEGAL PROJECTION",
      " EQUAL LATITUDES FOR ST. PARALLELS ON OPPOSITE ",
      " SIDES OF EQUATOR",
      "POINT CANNOT BE PROJECTED",
      "TRANSFORMATION CANNOT BE COMPUTED AT THE POLES",
      "POINT PROJECTS INTO INFINITY",
      " IMPROPER PARAMETER",
  };
  for (std::string_view known : kKnown) {
    if (line == known) return true;
  }
  return false;
}

}  // namespace quintaro::fuzz
