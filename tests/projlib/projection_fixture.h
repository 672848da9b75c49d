// Helpers for the projection tests: a message recorder, one-call projection
// through the library's entry, and the largest difference from PROJ over a
// grid of points.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "projlib/projection.h"
#include "tests/projlib/proj_oracle.h"

namespace quintaro::testing {

// GRS80 and a sphere of the same volume, in kilometres as the parameter file
// gives them.
constexpr double kGrs80A = 6378.137;
constexpr double kGrs80B = 6356.752314140356;
constexpr double kSphereR = 6371.0;
// The program reports metres: every projected coordinate times 1000.
constexpr double kMetresPerKilometre = 1000.0;

class RecordedMessages : public projlib::Messages {
 public:
  void Line(std::string_view text) override { lines.emplace_back(text); }
  std::vector<std::string> lines;
};

// A number for a PROJ string, in full precision.
inline std::string Num(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// The parameter array param[1..9] from its slots in order.
inline void FillParam(std::span<double, projlib::kParameterSlots> param,
                      std::initializer_list<double> slots) {
  std::fill(param.begin(), param.end(), 0.0);
  std::size_t i = 1;
  for (double v : slots) param[i++] = v;
}

// The projection of `code` with the slots in order.
inline projlib::Projection ProjectionOf(std::int16_t code,
                                        std::initializer_list<double> slots) {
  projlib::ProjectionParameters p;
  p.code = code;
  FillParam(p.param, slots);
  return projlib::Projection(p);
}

// A fresh set-up of `code` (as at the first corner of a database), then one
// point.
struct Projected {
  bool ok = false;
  projlib::TransformOutput out;
  std::vector<std::string> messages;
};

inline Projected ProjectOnce(std::int16_t code,
                             std::initializer_list<double> slots,
                             double lonDeg, double latDeg,
                             projlib::TransformOutput start = {}) {
  projlib::Projection projection = ProjectionOf(code, slots);
  RecordedMessages messages;
  Projected r;
  r.out = start;
  r.ok = projection.Transform({lonDeg, latDeg}, r.out, messages);
  r.messages = messages.lines;
  return r;
}

// The grid of a map area, in degrees.
struct MapArea {
  double west, east, south, north;
  int steps;  // points per side minus one
};

struct OracleDifference {
  double dx = 0, dy = 0;  // largest |difference| in metres
};

// Projects every grid point of `area` with `code` (axes in kilometres) and
// with PROJ's `definition` (axes in metres) and returns the largest
// differences in metres. Points either side refuses are counted as a failure.
inline OracleDifference CompareWithProj(const projlib::ProjectionParameters& p,
                                        const std::string& definition,
                                        const MapArea& area) {
  projlib::Projection projection(p);
  RecordedMessages messages;
  ProjOracle oracle(definition);
  OracleDifference d;
  for (int i = 0; i <= area.steps; ++i) {
    for (int j = 0; j <= area.steps; ++j) {
      const double lon = area.west + (area.east - area.west) * i / area.steps;
      const double lat = area.south + (area.north - area.south) * j / area.steps;
      projlib::TransformOutput out;
      const bool ok = projection.Transform({lon, lat}, out, messages);
      double px = 0, py = 0;
      const bool pok = oracle.Forward(lon, lat, px, py);
      EXPECT_TRUE(ok && pok) << "lon " << lon << " lat " << lat;
      if (!ok || !pok) continue;
      d.dx = std::max(d.dx, std::fabs(out.x * kMetresPerKilometre - px));
      d.dy = std::max(d.dy, std::fabs(out.y * kMetresPerKilometre - py));
    }
  }
  EXPECT_TRUE(messages.lines.empty());
  return d;
}

inline OracleDifference CompareWithProj(std::int16_t code,
                                        std::initializer_list<double> slots,
                                        const std::string& definition,
                                        const MapArea& area) {
  return CompareWithProj(ProjectionOf(code, slots).Parameters(), definition, area);
}

}  // namespace quintaro::testing
