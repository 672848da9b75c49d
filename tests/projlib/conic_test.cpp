// The conic projections (codes 2, 3 and 8) through the projection: origins,
// symmetries, the poles, the longitude wrap, the sphere, the one-parallel
// case, the refused parameters and their messages, and a cross-check
// against PROJ on map-sized grids.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "projlib/conic.h"
#include "projlib/constants.h"
#include "projlib/projection.h"
#include "tests/projlib/proj_oracle.h"
#include "tests/projlib/projection_fixture.h"

namespace quintaro::projlib {
namespace {

// Axes in kilometres, as the parameter files give them.
constexpr double kGrs80A = 6378.137;
constexpr double kGrs80B = 6356.7523141;
constexpr double kSphereR = 6371.0;
constexpr double kMillimetre = 1e-6;  // in kilometres
constexpr double kMicrometre = 1e-9;
constexpr std::int16_t kAlbers = 2;
constexpr std::int16_t kLambert = 3;
constexpr std::int16_t kEquidistant = 8;
constexpr std::int16_t kConicCodes[] = {kAlbers, kLambert, kEquidistant};

using RecordedLines = testing::RecordedMessages;
using testing::Num;

// One parameter set with its set-up cache, kept as the driver keeps them
// for one database.
class Session {
 public:
  Session(std::int16_t code, double a, double b, double phi1Deg,
          double phi2Deg, double lambda0Deg)
      : projection_(testing::ProjectionOf(code, {a, b, phi1Deg, phi2Deg, lambda0Deg})) {}
  bool Project(double lonDeg, double latDeg, TransformOutput& out) {
    return projection_.Transform(TransformInput{lonDeg, latDeg}, out, messages_);
  }
  const ProjectionSetup& setup() const { return projection_.Setup(); }
  const ConicConstants& constants() const {
    return FamilyState<ConicConstants>(setup());
  }
  RecordedLines& messages() { return messages_; }
  std::int16_t previous() const { return projection_.PreviousCode(); }

 private:
  Projection projection_;
  RecordedLines messages_;
};


struct Axes {
  const char* name;
  double a;
  double b;
};
constexpr Axes kAxes[] = {{"GRS80", kGrs80A, kGrs80B},
                          {"sphere", kSphereR, kSphereR}};

// The origin (lambda0, 0) is (0, 0); every point of the central meridian
// has x = 0; 350 degrees east of lambda0 is 10 degrees west of it.
TEST(ConicProjections, OriginCentralMeridianAndLongitudeWrap) {
  struct Case {
    double phi1, phi2, lambda0;
  };
  constexpr Case kCases[] = {
      {40, 60, 10}, {-18, -36, 135}, {45, 45, -96}, {20, 70, 179}};
  for (std::int16_t code : kConicCodes) {
    for (const Axes& axes : kAxes) {
      for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::Message() << "code " << code << ' ' << axes.name
                                        << ' ' << c.phi1 << '/' << c.phi2
                                        << " lambda0 " << c.lambda0);
        Session session(code, axes.a, axes.b, c.phi1, c.phi2, c.lambda0);
        TransformOutput out;
        ASSERT_TRUE(session.Project(c.lambda0, 0.0, out));
        EXPECT_NEAR(out.x, 0.0, kMicrometre);
        EXPECT_NEAR(out.y, 0.0, kMicrometre);
        for (double lat : {-60.0, -10.0, 30.0, 55.0, 80.0}) {
          ASSERT_TRUE(session.Project(c.lambda0, lat, out)) << lat;
          EXPECT_EQ(out.x, 0.0) << lat;
        }
        for (double lat : {-30.0, 0.0, 45.0}) {
          TransformOutput east, west;
          ASSERT_TRUE(session.Project(c.lambda0 + 350.0, lat, east));
          ASSERT_TRUE(session.Project(c.lambda0 - 10.0, lat, west));
          EXPECT_NEAR(east.x, west.x, kMicrometre) << lat;
          EXPECT_NEAR(east.y, west.y, kMicrometre) << lat;
        }
        EXPECT_TRUE(session.messages().lines.empty());
      }
    }
  }
}

// Parallels symmetric about the equator (or both on it) have no cone: the
// set-up prints two lines, and the calls after it fail without a message.
// Parallels just off the symmetry are accepted.
TEST(ConicProjections, SymmetricParallelsRefused) {
  struct Case {
    double phi1, phi2;
    bool refused;
  };
  constexpr Case kCases[] = {
      {30, -30, true},  {0, 0, true},          {-45, 45, true},
      {1e-10, 0, true},  // 1.7e-12 rad apart: within 1e-10
      {30, -29.999, false}, {0, 1e-6, false},
  };
  const std::vector<std::string> kTwoLines = {
      " EQUAL LATITUDES FOR ST. PARALLELS ON OPPOSITE ", " SIDES OF EQUATOR"};
  for (std::int16_t code : kConicCodes) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(::testing::Message()
                   << "code " << code << ' ' << c.phi1 << '/' << c.phi2);
      Session session(code, kGrs80A, kGrs80B, c.phi1, c.phi2, 10.0);
      TransformOutput out{-1.0, -2.0};
      const bool projected = session.Project(12.0, 40.0, out);
      EXPECT_EQ(session.previous(), code);
      if (!c.refused) {
        EXPECT_TRUE(projected);
        EXPECT_TRUE(std::isfinite(out.x) && std::isfinite(out.y));
        EXPECT_TRUE(session.messages().lines.empty());
        continue;
      }
      EXPECT_FALSE(projected);
      EXPECT_EQ(session.messages().lines, kTwoLines);
      EXPECT_EQ(out.x, -1.0);
      EXPECT_EQ(out.y, -2.0);
      session.messages().lines.clear();
      EXPECT_FALSE(session.Project(10.0, 0.0, out));
      EXPECT_FALSE(session.Project(15.0, 50.0, out));
      EXPECT_TRUE(session.messages().lines.empty());
      EXPECT_EQ(out.x, -1.0);
      EXPECT_EQ(out.y, -2.0);
    }
  }
}

// Equal parallels take the tangent cone n = sin phi1 exactly; parallels
// 1e-6 degree apart (1.7e-8 rad, beyond 1e-10) take the secant formula,
// whose n is then close to the sine of their mean.
TEST(ConicProjections, OneParallelCase) {
  const double sin45 = std::sin(45.0 * kD2R);
  const double sinMean = std::sin(45.0000005 * kD2R);
  constexpr double kSecantTolerance = 1e-7;  // cancellation in m1 - m2 etc.
  for (std::int16_t code : kConicCodes) {
    for (const Axes& axes : kAxes) {
      SCOPED_TRACE(::testing::Message() << "code " << code << ' ' << axes.name);
      TransformOutput out;
      Session tangent(code, axes.a, axes.b, 45.0, 45.0, 0.0);
      ASSERT_TRUE(tangent.Project(5.0, 50.0, out));
      EXPECT_EQ(tangent.constants().n, sin45);
      Session secant(code, axes.a, axes.b, 45.0, 45.000001, 0.0);
      ASSERT_TRUE(secant.Project(5.0, 50.0, out));
      EXPECT_NE(secant.constants().n, sin45);
      EXPECT_NEAR(secant.constants().n, sinMean, kSecantTolerance);
    }
  }
}

// Lambert: the pole on the apex side (within 1e-10 rad) is the apex
// (0, rho0); the other pole is refused with its message, and the output
// keeps the previous point.
TEST(ConicProjections, LambertPoles) {
  struct Case {
    double phi1, phi2, lat;
    bool projected;
  };
  constexpr Case kCases[] = {
      {40, 60, 90, true},        {40, 60, 90 - 1e-9, true},
      {40, 60, -90, false},      {40, 60, -90 + 1e-9, false},
      {-40, -60, -90, true},     {-40, -60, 90, false},
      {45, 45, 90, true},        {45, 45, -90, false},
  };
  for (const Axes& axes : kAxes) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(::testing::Message() << axes.name << ' ' << c.phi1 << '/'
                                      << c.phi2 << " at " << c.lat);
      Session session(kLambert, axes.a, axes.b, c.phi1, c.phi2, 10.0);
      TransformOutput out;
      ASSERT_TRUE(session.Project(12.0, 50.0, out));
      const TransformOutput before = out;
      const bool projected = session.Project(33.0, c.lat, out);
      EXPECT_EQ(projected, c.projected);
      if (c.projected) {
        EXPECT_EQ(out.x, 0.0);
        EXPECT_EQ(out.y, session.constants().rho0);
        EXPECT_TRUE(session.messages().lines.empty());
      } else {
        EXPECT_EQ(session.messages().lines,
                  std::vector<std::string>{"POINT CANNOT BE PROJECTED"});
        EXPECT_EQ(out.x, before.x);
        EXPECT_EQ(out.y, before.y);
      }
    }
  }
}

// Equal axes are the sphere: no eccentricity, and the equidistant series
// reduce to the latitude itself.
TEST(ConicProjections, SphereForms) {
  for (std::int16_t code : kConicCodes) {
    Session session(code, kSphereR, kSphereR, 30.0, 50.0, 0.0);
    TransformOutput out;
    ASSERT_TRUE(session.Project(1.0, 40.0, out)) << code;
    EXPECT_EQ(session.setup().e, 0.0) << code;
    EXPECT_EQ(session.setup().es, 0.0) << code;
  }
  Session equidistant(kEquidistant, kSphereR, kSphereR, 30.0, 50.0, 0.0);
  TransformOutput out;
  ASSERT_TRUE(equidistant.Project(1.0, 40.0, out));
  EXPECT_EQ(equidistant.constants().e0, 1.0);
  EXPECT_EQ(equidistant.constants().e1, 0.0);
  EXPECT_EQ(equidistant.constants().e2, 0.0);
}

// Parameters whose constants are not finite numbers (b > a makes e a NaN;
// b = 0 makes the Albers cone constant 0/0; a tangent cone at the pole has
// an infinite Lambert constant) are refused at set-up without a message of
// their own, and every later call fails at once; nothing hangs or crashes.
TEST(ConicProjections, NonFiniteConstantsRefusedSilently) {
  struct Case {
    std::int16_t code;
    double a, b, phi1, phi2;
  };
  constexpr Case kCases[] = {
      {kAlbers, kGrs80B, kGrs80A, 40, 60},
      {kLambert, kGrs80B, kGrs80A, 40, 60},
      {kEquidistant, kGrs80B, kGrs80A, 40, 60},
      {kAlbers, kGrs80A, 0.0, 40, 60},
      {kLambert, kGrs80A, kGrs80B, 90, 90},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "code " << c.code << " a " << c.a
                                    << " b " << c.b << ' ' << c.phi1 << '/'
                                    << c.phi2);
    Session session(c.code, c.a, c.b, c.phi1, c.phi2, 10.0);
    TransformOutput out{-1.0, -2.0};
    EXPECT_FALSE(session.Project(12.0, 50.0, out));
    EXPECT_FALSE(session.Project(10.0, 0.0, out));
    EXPECT_TRUE(session.messages().lines.empty());
    EXPECT_EQ(out.x, -1.0);
    EXPECT_EQ(out.y, -2.0);
  }
}

// Cross-check against PROJ on an 11 x 11 grid over each map area. PROJ
// strings that match each code (lat_0 = 0: y from the equator; no false
// origin):
//   code 2  +proj=aea  +lat_1=φ1 +lat_2=φ2 +lat_0=0 +lon_0=λ0 +a= +b=
//   code 3  +proj=lcc  +lat_1=φ1 +lat_2=φ2 +lat_0=0 +lon_0=λ0 +a= +b=
//   code 8  +proj=eqdc +lat_1=φ1 +lat_2=φ2 +lat_0=0 +lon_0=λ0 +a= +b=
// Albers and Lambert are closed forms and agree to far below 1 mm. The
// equidistant conic takes the meridian distance from a series that stops
// at the sin 4φ term, where PROJ's goes further: on the GRS80 ellipsoid
// this shows as up to about 2.6 cm over these areas (the sin 6φ term of
// the meridian arc); on the sphere the forms are exact and agree to 1 mm.
// Parallels a hair apart (45 and 45.000001) are left out here: their cone
// constant is a quotient of two differences of 1e-8, whose rounding moves
// points by centimetres in any implementation.
TEST(ConicProjections, AgreeWithProj) {
  constexpr double kSeriesTolerance = 3e-5;  // 3 cm, in kilometres
  struct Area {
    const char* name;
    double phi1, phi2, lambda0;
    double west, east, south, north;
  };
  constexpr Area kAreas[] = {
      {"Europe", 40, 60, 10, -10, 30, 35, 70},
      {"Australia (southern cone)", -18, -36, 135, 110, 155, -45, -10},
      {"across 180 degrees", 30, 50, 170, 150, 190, 25, 55},
      {"tangent at 45", 45, 45, -96, -120, -70, 25, 50},
      {"low latitudes", 5, 20, 100, 90, 110, -5, 25},
  };
  struct Code {
    std::int16_t code;
    const char* proj;
    double ellipsoidTolerance;
  };
  constexpr Code kCodes[] = {{kAlbers, "aea", kMillimetre},
                             {kLambert, "lcc", kMillimetre},
                             {kEquidistant, "eqdc", kSeriesTolerance}};
  constexpr int kSteps = 10;
  for (const Code& code : kCodes) {
    for (const Axes& axes : kAxes) {
      const double tolerance =
          axes.a == axes.b ? kMillimetre : code.ellipsoidTolerance;
      for (const Area& area : kAreas) {
        const std::string definition =
            std::string("+proj=") + code.proj +
            " +lat_1=" + Num(area.phi1) +
            " +lat_2=" + Num(area.phi2) +
            " +lat_0=0 +lon_0=" + Num(area.lambda0) +
            " +a=" + Num(axes.a) + " +b=" + Num(axes.b);
        SCOPED_TRACE(definition + " over " + area.name);
        const quintaro::testing::ProjOracle oracle(definition);
        Session session(code.code, axes.a, axes.b, area.phi1, area.phi2,
                        area.lambda0);
        for (int i = 0; i <= kSteps; ++i) {
          for (int j = 0; j <= kSteps; ++j) {
            const double lon =
                area.west + (area.east - area.west) * i / kSteps;
            const double lat =
                area.south + (area.north - area.south) * j / kSteps;
            TransformOutput out;
            double x = 0.0, y = 0.0;
            ASSERT_TRUE(oracle.Forward(lon, lat, x, y));
            ASSERT_TRUE(session.Project(lon, lat, out));
            EXPECT_NEAR(out.x, x, tolerance) << lon << ' ' << lat;
            EXPECT_NEAR(out.y, y, tolerance) << lon << ' ' << lat;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace quintaro::projlib
