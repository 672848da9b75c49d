// The oblique Mercator projection (code 7) through the projection: the
// parameter checks, the origin on the equator, the longitude wrap of the
// second point, the central line, the poles, the quarter-turn and
// negative-cosine branches, points 90 degrees from the central line, and a
// cross-check against PROJ on map-sized grids.
//
// Coordinates. The rectified (x, y) are the skew coordinates (u, v) turned
// by the azimuth alpha: x = v cos alpha + u sin alpha, y = u cos alpha -
// v sin alpha. v is counted from the central line and u from the natural
// origin, where the central line crosses the equator of the aposphere; no
// offset moves u to the centre (lat_0). PROJ's two-point form does move it
// there (by its u_0, and +no_uoff does not switch that off in the
// two-point form), so its rotated output differs from ours by a constant
// shift along the central line. The matching PROJ string is therefore the
// unrotated one,
//   +proj=omerc +lat_0=φ0 +lat_1=φ1 +lon_1=λ1 +lat_2=φ2 +lon_2=λ2 +k_0=k0
//               +a= +b= +no_rot
// which gives (u, v) from the natural origin: our (u, v) are recovered from
// (x, y) with the set-up's sin alpha and cos alpha. The rotation itself is
// checked against PROJ's rotated string (the same without +no_rot) on
// differences between grid points, where the constant shift cancels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "projlib/constants.h"
#include "projlib/oblique_mercator.h"
#include "projlib/projection.h"
#include "tests/projlib/proj_oracle.h"
#include "tests/projlib/projection_fixture.h"

namespace quintaro::projlib {
namespace {

constexpr double kGrs80A = 6378.137;  // kilometres
constexpr double kGrs80B = 6356.7523141;
constexpr double kSphereR = 6371.0;
constexpr double kMillimetre = 1e-6;  // in kilometres
constexpr std::int16_t kObliqueMercator = 7;
const char* const kImproperParameter = " IMPROPER PARAMETER";

using RecordedLines = testing::RecordedMessages;
using testing::Num;

// The line through two points, the origin latitude and the scale, in
// degrees as the parameter file gives them.
struct Line {
  double k0, phi0, phi1, lambda1, phi2, lambda2;
};

struct Axes {
  const char* name;
  double a;
  double b;
};
constexpr Axes kAxes[] = {{"GRS80", kGrs80A, kGrs80B},
                          {"sphere", kSphereR, kSphereR}};

// One parameter set with its set-up cache, kept as the driver keeps them
// for one database.
class Session {
 public:
  Session(const Axes& axes, const Line& line) {
    ProjectionParameters& p = projection_.Parameters();
    p.code = kObliqueMercator;
    p.param[1] = axes.a;
    p.param[2] = axes.b;
    p.param[3] = line.k0;
    p.param[4] = line.phi0;
    p.param[5] = 0.0;  // read from the file for this code, but not used
    p.param[6] = line.phi1;
    p.param[7] = line.lambda1;
    p.param[8] = line.phi2;
    p.param[9] = line.lambda2;
  }
  bool Project(double lonDeg, double latDeg, TransformOutput& out) {
    return projection_.Transform(TransformInput{lonDeg, latDeg}, out, messages_);
  }
  // The skew coordinates of a projected point.
  double U(const TransformOutput& p) const {
    return p.x * constants().sinAlpha + p.y * constants().cosAlpha;
  }
  double V(const TransformOutput& p) const {
    return p.x * constants().cosAlpha - p.y * constants().sinAlpha;
  }
  const ProjectionSetup& setup() const { return projection_.Setup(); }
  const ObliqueMercatorConstants& constants() const {
    return FamilyState<ObliqueMercatorConstants>(setup());
  }
  RecordedLines& messages() { return messages_; }

 private:
  Projection projection_;
  RecordedLines messages_;
};


std::string ProjDefinition(const Axes& axes, const Line& line, bool rotated) {
  return "+proj=omerc +lat_0=" + Num(line.phi0) + " +lat_1=" +
         Num(line.phi1) + " +lon_1=" + Num(line.lambda1) + " +lat_2=" +
         Num(line.phi2) + " +lon_2=" + Num(line.lambda2) + " +k_0=" +
         Num(line.k0) + " +a=" + Num(axes.a) + " +b=" + Num(axes.b) +
         (rotated ? "" : " +no_rot");
}

// Lines over realistic map areas.
constexpr Line kEurope = {0.9996, 45, 40, -5, 55, 25};
constexpr Line kNewZealand = {0.9999, -40, -47, 166, -35, 178};
constexpr Line kEquatorial = {0.99984, 0, 2, 100, 6, 118};
constexpr Line kAcross180 = {1.0, -20, -30, 170, -10, -170};
constexpr Line kAcross180Reversed = {1.0, -20, -10, -170, -30, 170};

// Parameter checks in their order: the points on one parallel (within
// 1e-10 rad), the first point at a pole, the origin at a pole. One line
// for the first failing check; the calls after it fail without a message.
TEST(ObliqueMercator, ImproperParameters) {
  constexpr double kWithinEpsilonDeg = 0.5e-10 / kD2R;
  constexpr double kBeyondEpsilonDeg = 2e-10 / kD2R;
  struct Case {
    Line line;
    bool refused;
  };
  constexpr Case kCases[] = {
      {{1, 45, 35, -10, 35, 20}, true},
      {{1, 45, 35, -10, 35 + kWithinEpsilonDeg, 20}, true},
      {{1, 45, 35, -10, 35 + kBeyondEpsilonDeg, 20}, false},
      {{1, 45, 90, -10, 55, 20}, true},
      {{1, 45, -90, -10, 55, 20}, true},
      {{1, 45, 90 - kWithinEpsilonDeg, -10, 55, 20}, true},
      {{1, 90, 35, -10, 55, 20}, true},
      {{1, -90, 35, -10, 55, 20}, true},
      {{1, 90, 90, -10, 90, 20}, true},  // all three fail: one line
      // Not checked: the second point at a pole, the first on the equator.
      {{1, 45, 35, -10, 90, 20}, false},
      {{1, 45, 0, -10, 55, 20}, false},
  };
  for (const Axes& axes : kAxes) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(::testing::Message()
                   << axes.name << " phi0 " << c.line.phi0 << " phi1 "
                   << c.line.phi1 << " phi2 " << c.line.phi2);
      Session session(axes, c.line);
      TransformOutput out{-1.0, -2.0};
      const bool projected = session.Project(5.0, 45.0, out);
      if (!c.refused) {
        EXPECT_TRUE(projected);
        EXPECT_TRUE(std::isfinite(out.x) && std::isfinite(out.y));
        EXPECT_TRUE(session.messages().lines.empty());
        continue;
      }
      EXPECT_FALSE(projected);
      EXPECT_EQ(session.messages().lines,
                std::vector<std::string>{kImproperParameter});
      session.messages().lines.clear();
      EXPECT_FALSE(session.Project(0.0, 40.0, out));
      EXPECT_TRUE(session.messages().lines.empty());
      EXPECT_EQ(out.x, -1.0);
      EXPECT_EQ(out.y, -2.0);
    }
  }
}

// Parameters that pass the checks but give constants that are not finite
// numbers are refused the same way: axes with b > a make e a NaN.
TEST(ObliqueMercator, NonFiniteConstantsRefused) {
  struct Case {
    Axes axes;
    Line line;
  };
  constexpr Case kCases[] = {
      {{"b > a", kGrs80B, kGrs80A}, kEurope},
      {{"b > a, sphere-sized", kSphereR, kSphereR + 1.0}, kNewZealand},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.axes.name);
    Session session(c.axes, c.line);
    TransformOutput out{-1.0, -2.0};
    EXPECT_FALSE(session.Project(5.0, 10.0, out));
    EXPECT_EQ(session.messages().lines,
              std::vector<std::string>{kImproperParameter});
    EXPECT_EQ(out.x, -1.0);
    EXPECT_EQ(out.y, -2.0);
  }
}

// Both defining points lie on the central line (v = 0), and the origin on
// the equator takes F = D with E = 1 (D^2 - 1 may round below 0).
TEST(ObliqueMercator, DefiningPointsOnCentralLine) {
  constexpr Line kLines[] = {kEurope, kNewZealand, kEquatorial, kAcross180,
                             kAcross180Reversed};
  constexpr double kUnitTolerance = 1e-15;
  for (const Axes& axes : kAxes) {
    for (const Line& line : kLines) {
      SCOPED_TRACE(ProjDefinition(axes, line, true));
      Session session(axes, line);
      TransformOutput p1, p2;
      ASSERT_TRUE(session.Project(line.lambda1, line.phi1, p1));
      ASSERT_TRUE(session.Project(line.lambda2, line.phi2, p2));
      EXPECT_NEAR(session.V(p1), 0.0, kMillimetre);
      EXPECT_NEAR(session.V(p2), 0.0, kMillimetre);
      if (line.phi0 == 0.0) {
        EXPECT_NEAR(session.constants().E, 1.0, kUnitTolerance);
      }
    }
  }
}

// Defining points either side of 180 degrees: the second point is taken on
// the first one's turn, and the central meridian comes out near 180 (here
// about 162, the line being tilted), not near 0.
TEST(ObliqueMercator, SecondPointLongitudeWrap) {
  constexpr double kNear = 30.0 * kD2R;
  for (const Axes& axes : kAxes) {
    for (const Line& line : {kAcross180, kAcross180Reversed}) {
      SCOPED_TRACE(ProjDefinition(axes, line, true));
      Session session(axes, line);
      TransformOutput out;
      ASSERT_TRUE(session.Project(180.0, -20.0, out));
      EXPECT_LT(std::fabs(std::remainder(session.setup().lambda0 - kPi,
                                         2.0 * kPi)),
                kNear);
    }
  }
}

// Points where the skew coordinates take their special branches, against
// PROJ's (u, v) (the +no_rot string). `turns` is how many times the
// circumference 2 pi A / B of the aposphere our u lies beyond PROJ's: the
// arc tangent plus pi (for a negative cos(B Δλ)) ranges over (-pi/2,
// 3 pi/2), PROJ's two-argument arc tangent over (-pi, pi], so they differ
// by one turn where the cosine and the numerator are both negative (points
// more than a quarter turn of the aposphere from the central meridian).
TEST(ObliqueMercator, SpecialPointsAgainstProj) {
  struct Case {
    const char* what;
    double lonFromCentre;  // degrees from the central meridian, times 1/B
    double lat;
    int turns;
  };
  constexpr Case kCases[] = {
      {"north pole", 0, 90, 0},
      {"south pole", 0, -90, 0},
      {"north pole, off the meridian", 40, 90, 0},
      {"quarter turn: cos(B Δλ) below 1e-7", 90, 50, 0},
      {"quarter turn west", -90, 20, 0},
      {"negative cosine, positive numerator", 120, 60, 0},
      {"negative cosine, negative numerator, west", -130, -10, 1},
      {"negative cosine, negative numerator", 120, -60, 1},
  };
  for (const Axes& axes : kAxes) {
    for (const Line& line : {kEurope, kNewZealand}) {
      Session session(axes, line);
      TransformOutput out;
      ASSERT_TRUE(session.Project(line.lambda1, line.phi1, out));
      const double lambda0 = session.setup().lambda0;
      const ObliqueMercatorConstants& s = session.constants();
      const double turn = 2.0 * kPi * s.A / s.B;
      const std::string definition = ProjDefinition(axes, line, false);
      const quintaro::testing::ProjOracle oracle(definition);
      for (const Case& c : kCases) {
        SCOPED_TRACE(definition + ": " + c.what);
        const double lon = lambda0 / kD2R + c.lonFromCentre / s.B;
        double u = 0.0, v = 0.0;
        ASSERT_TRUE(oracle.Forward(lon, c.lat, u, v));
        ASSERT_TRUE(session.Project(lon, c.lat, out));
        EXPECT_NEAR(session.U(out), u + c.turns * turn, kMillimetre);
        EXPECT_NEAR(session.V(out), v, kMillimetre);
      }
    }
  }
}

// Across the quarter turn cos(B Δλ) = 0 the point moves continuously: from
// the arc tangent form just inside it, through the limit form where the
// cosine is below 1e-7, to the arc tangent plus pi just beyond it.
TEST(ObliqueMercator, QuarterTurnIsContinuous) {
  constexpr double kStepDeg = 3e-7 / kD2R;  // cos(B Δλ) about ±3e-7
  constexpr double kStepTolerance = 0.01;   // km; the step moves about 2 m
  for (const Axes& axes : kAxes) {
    for (const Line& line : {kEurope, kNewZealand}) {
      SCOPED_TRACE(ProjDefinition(axes, line, true));
      Session session(axes, line);
      TransformOutput out;
      ASSERT_TRUE(session.Project(line.lambda1, line.phi1, out));
      const double lambda0 = session.setup().lambda0;
      const ObliqueMercatorConstants& s = session.constants();
      for (double lat : {20.0, 50.0, 70.0}) {
        const double quarter = lambda0 / kD2R + 90.0 / s.B;
        TransformOutput inside, at, beyond;
        ASSERT_TRUE(session.Project(quarter - kStepDeg / s.B, lat, inside));
        ASSERT_TRUE(session.Project(quarter, lat, at));
        ASSERT_TRUE(session.Project(quarter + kStepDeg / s.B, lat, beyond));
        EXPECT_LT(std::hypot(at.x - inside.x, at.y - inside.y), kStepTolerance)
            << lat;
        EXPECT_LT(std::hypot(beyond.x - at.x, beyond.y - at.y), kStepTolerance)
            << lat;
      }
    }
  }
}

// On the sphere the central line is the great circle through the two
// points; its poles lie 90 degrees from it and are refused, leaving the
// output as it was. The calls after a refused point go on normally.
TEST(ObliqueMercator, NinetyDegreesFromCentralLine) {
  constexpr Axes kSphere = {"sphere", kSphereR, kSphereR};
  for (const Line& line : {kEurope, kNewZealand, kAcross180}) {
    SCOPED_TRACE(ProjDefinition(kSphere, line, true));
    // The pole of the great circle: the cross product of the two points.
    auto unit = [](double latDeg, double lonDeg, double p[3]) {
      p[0] = std::cos(latDeg * kD2R) * std::cos(lonDeg * kD2R);
      p[1] = std::cos(latDeg * kD2R) * std::sin(lonDeg * kD2R);
      p[2] = std::sin(latDeg * kD2R);
    };
    double p1[3], p2[3];
    unit(line.phi1, line.lambda1, p1);
    unit(line.phi2, line.lambda2, p2);
    const double n[3] = {p1[1] * p2[2] - p1[2] * p2[1],
                         p1[2] * p2[0] - p1[0] * p2[2],
                         p1[0] * p2[1] - p1[1] * p2[0]};
    const double poleLat =
        std::atan2(n[2], std::hypot(n[0], n[1])) / kD2R;
    const double poleLon = std::atan2(n[1], n[0]) / kD2R;
    Session session(kSphere, line);
    for (const auto& [lon, lat] :
         {std::pair{poleLon, poleLat}, std::pair{poleLon + 180.0, -poleLat}}) {
      TransformOutput out;
      ASSERT_TRUE(session.Project(line.lambda1, line.phi1, out));
      const TransformOutput before = out;
      session.messages().lines.clear();
      EXPECT_FALSE(session.Project(lon, lat, out)) << lon << ' ' << lat;
      EXPECT_EQ(session.messages().lines,
                std::vector<std::string>{"POINT PROJECTS INTO INFINITY"});
      EXPECT_EQ(out.x, before.x);
      EXPECT_EQ(out.y, before.y);
      EXPECT_TRUE(session.Project(line.lambda2, line.phi2, out));
    }
  }
}

// Cross-check against PROJ on an 11 x 11 grid over each line's map area:
// (u, v) against the +no_rot string, and the rotated (x, y) against the
// rotated string on differences from the area's south-west corner. The
// forms are closed: within 1 mm (measured: below 1e-4 mm).
TEST(ObliqueMercator, AgreeWithProj) {
  struct Area {
    const char* name;
    Line line;
    double west, east, south, north;
  };
  constexpr Area kAreas[] = {
      {"Europe", kEurope, -10, 30, 35, 60},
      {"New Zealand (southern origin)", kNewZealand, 165, 180, -48, -34},
      {"equatorial origin", kEquatorial, 98, 120, -1, 8},
      {"across 180 degrees", kAcross180, 160, 200, -35, -5},
      {"across 180 degrees, points reversed", kAcross180Reversed, 160, 200,
       -35, -5},
  };
  constexpr int kSteps = 10;
  for (const Axes& axes : kAxes) {
    for (const Area& area : kAreas) {
      const std::string skew = ProjDefinition(axes, area.line, false);
      const std::string rotated = ProjDefinition(axes, area.line, true);
      SCOPED_TRACE(rotated + " over " + area.name);
      const quintaro::testing::ProjOracle skewOracle(skew);
      const quintaro::testing::ProjOracle rotatedOracle(rotated);
      Session session(axes, area.line);
      TransformOutput corner;
      double cornerX = 0.0, cornerY = 0.0;
      ASSERT_TRUE(session.Project(area.west, area.south, corner));
      ASSERT_TRUE(rotatedOracle.Forward(area.west, area.south, cornerX,
                                        cornerY));
      for (int i = 0; i <= kSteps; ++i) {
        for (int j = 0; j <= kSteps; ++j) {
          const double lon = area.west + (area.east - area.west) * i / kSteps;
          const double lat =
              area.south + (area.north - area.south) * j / kSteps;
          TransformOutput out;
          double u = 0.0, v = 0.0, x = 0.0, y = 0.0;
          ASSERT_TRUE(session.Project(lon, lat, out));
          ASSERT_TRUE(skewOracle.Forward(lon, lat, u, v));
          ASSERT_TRUE(rotatedOracle.Forward(lon, lat, x, y));
          EXPECT_NEAR(session.U(out), u, kMillimetre) << lon << ' ' << lat;
          EXPECT_NEAR(session.V(out), v, kMillimetre) << lon << ' ' << lat;
          EXPECT_NEAR(out.x - corner.x, x - cornerX, kMillimetre)
              << lon << ' ' << lat;
          EXPECT_NEAR(out.y - corner.y, y - cornerY, kMillimetre)
              << lon << ' ' << lat;
          if (area.line.phi0 == 0.0) {
            // An origin on the equator is the natural origin: PROJ's
            // shift is zero and its rotated string matches outright.
            EXPECT_NEAR(out.x, x, kMillimetre) << lon << ' ' << lat;
            EXPECT_NEAR(out.y, y, kMillimetre) << lon << ' ' << lat;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace quintaro::projlib
