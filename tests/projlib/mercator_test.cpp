// Mercator, code 4: param a, b, central meridian (degrees); true scale on the
// equator (param[4] = 0).
//
// PROJ counterpart (axes in metres, no false origin):
//   +proj=merc +lon_0=<cm> +a=<a> +b=<b>   (sphere: +R=<a>)
// Both are the same closed formulas: equal to well below 1 mm.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "projlib/constants.h"
#include "tests/projlib/projection_fixture.h"

namespace quintaro::testing {
namespace {

// Checks forward Mercator results in four ways: against closed-form values, by symmetry about the
// equator, by refusal close to the poles, and against PROJ over map areas. The first three run
// single points through ProjectOnce, giving each point its own parameter set, and the last leaves
// the grid to CompareWithProj. Expected northings come from IsometricY, which is worked out here
// independently of the projection being tested.
constexpr std::int16_t kMercator = 4;
constexpr double kDeg = projlib::kD2R;
// First eccentricity, e = sqrt(1 - (b/a)^2). Only the axis ratio enters, so the unit of the axes
// cancels.
const double kE = std::sqrt(1 - (kGrs80B / kGrs80A) * (kGrs80B / kGrs80A));

// y = a * (asinh(tan phi) - e * atanh(e * sin phi)), a times the isometric
// latitude.
double IsometricY(double a, double e, double latDeg) {
  const double phi = latDeg * kDeg;
  // With e = 0 the second term vanishes and the sphere's formula is left, so one helper serves
  // both figures: at 60 degrees, asinh(tan 60) = 1.31696, times a.
  return a * (std::asinh(std::tan(phi)) - e * std::atanh(e * std::sin(phi)));
}

// The longitude cases pin the wrap about the central meridian: a difference of exactly 180 degrees
// stays positive, while 190 becomes -170 and gives a negative x.
TEST(Mercator, PointsWithKnownCoordinates) {
  const struct {
    const char* what;
    double a, b, cm, lon, lat, x, y, tolerance;
  } cases[] = {
      {"sphere origin", kSphereR, kSphereR, 20, 20, 0, 0, 0, 1e-12},
      {"ellipsoid origin", kGrs80A, kGrs80B, -60, -60, 0, 0, 0, 1e-12},
      {"equator, 30 degrees east", kGrs80A, kGrs80B, -60, -30, 0,
       kGrs80A * 30 * kDeg, 0, 1e-9},
      {"equator, 180 degrees east", kGrs80A, kGrs80B, 0, 180, 0,
       kGrs80A * 180 * kDeg, 0, 1e-9},
      {"sphere, 60 north", kSphereR, kSphereR, 0, 10, 60, kSphereR * 10 * kDeg,
       IsometricY(kSphereR, 0, 60), 1e-9},
      {"ellipsoid, 45 north", kGrs80A, kGrs80B, 0, -10, 45,
       -kGrs80A * 10 * kDeg, IsometricY(kGrs80A, kE, 45), 1e-9},
      {"ellipsoid, 89.9999 north", kGrs80A, kGrs80B, 0, 0, 89.9999, 0,
       IsometricY(kGrs80A, kE, 89.9999), 1e-6},
      {"190 east is 170 west", kGrs80A, kGrs80B, 0, 190, 10,
       -kGrs80A * 170 * kDeg, IsometricY(kGrs80A, kE, 10), 1e-9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Projected r = ProjectOnce(kMercator, {c.a, c.b, c.cm}, c.lon, c.lat);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_NEAR(r.out.x, c.x, c.tolerance);
    EXPECT_NEAR(r.out.y, c.y, c.tolerance);
  }
}

TEST(Mercator, SouthMirrorsNorth) {
  for (const double lat : {0.5, 30.0, 66.5, 85.0}) {
    for (const auto& [a, b] : {std::pair{kSphereR, kSphereR}, std::pair{kGrs80A, kGrs80B}}) {
      SCOPED_TRACE(lat);
      const auto n = ProjectOnce(kMercator, {a, b, 5}, 17, lat);
      const auto s = ProjectOnce(kMercator, {a, b, 5}, 17, -lat);
      ASSERT_TRUE(n.ok && s.ok);
      // The easting depends on longitude alone, here 17 - 5 = 12 degrees, so it must match to the
      // last bit; the northing gets a tolerance that scales with the axis.
      EXPECT_EQ(s.out.x, n.out.x);
      // Without this, a northing stuck at zero would pass the mirror check below.
      EXPECT_GT(n.out.y, 0);
      EXPECT_NEAR(s.out.y, -n.out.y, 1e-12 * a);
    }
  }
}

// Within 1e-10 radian of a pole, equality included, the point is refused and
// the output keeps its values.
TEST(Mercator, PolesAreRefused) {
  // The offsets bracket the limit: 1e-9 degree is about 1.7e-11 radian, inside 1e-10, and 1e-8
  // degree is about 1.7e-10, just outside.
  const struct {
    double lat;
    bool refused;
  } cases[] = {
      {90, true},         {-90, true},          {90 - 1e-9, true},
      {-90 + 1e-9, true}, {90 - 1e-8, false},   {89.9999, false},
      {-89.9999, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lat);
    // The output starts as (7, 8), so a refused point that wrote either coordinate would show up
    // below.
    const Projected r = ProjectOnce(kMercator, {kGrs80A, kGrs80B, 0}, 3, c.lat, {7, 8});
    if (c.refused) {
      EXPECT_FALSE(r.ok);
      // Comparing the whole list also requires that the message appears exactly once.
      EXPECT_EQ(r.messages, std::vector<std::string>{
                                "TRANSFORMATION CANNOT BE COMPUTED AT THE POLES"});
      EXPECT_EQ(r.out.x, 7);
      EXPECT_EQ(r.out.y, 8);
    } else {
      EXPECT_TRUE(r.ok);
      EXPECT_TRUE(r.messages.empty());
    }
  }
}

TEST(Mercator, AgreesWithProj) {
  // Each row states the axes and central meridian twice, as parameters and in the PROJ string;
  // change both together. The last area runs to 185 degrees, 15 east of its central meridian, so
  // it crosses 180 without a break.
  const struct {
    const char* what;
    double a, b, cm;
    const char* proj;
    MapArea area;
  } cases[] = {
      {"sphere", kSphereR, kSphereR, 10, "+proj=merc +lon_0=10 +R=6371000",
       {-20, 40, -70, 70, 30}},
      {"GRS80", kGrs80A, kGrs80B, 10,
       "+proj=merc +lon_0=10 +a=6378137 +b=6356752.314140356",
       {-20, 40, -70, 70, 30}},
      {"GRS80 across the antimeridian", kGrs80A, kGrs80B, 170,
       "+proj=merc +lon_0=170 +a=6378137 +b=6356752.314140356",
       {150, 185, -50, 10, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const OracleDifference d = CompareWithProj(kMercator, {c.a, c.b, c.cm}, c.proj, c.area);
    // Printed before the checks, so the measured differences appear whether or not they pass.
    std::printf("[ measured ] Mercator %s: dx %.6f m, dy %.6f m\n", c.what, d.dx, d.dy);
    // A NaN difference fails too, since any ordered comparison with NaN is false.
    EXPECT_LE(d.dx, 1e-3);
    EXPECT_LE(d.dy, 1e-3);
  }
}

}  // namespace
}  // namespace quintaro::testing
