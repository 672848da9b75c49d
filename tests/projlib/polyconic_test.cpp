// Polyconic, code 5: param a, b, central meridian (degrees); origin on the
// equator.
//
// PROJ counterpart (axes in metres, no false origin):
//   +proj=poly +lat_0=0 +lon_0=<cm> +a=<a> +b=<b>   (sphere: +R=<a>)
// The same formulas; on the ellipsoid PROJ's meridian distance is the full
// one, so northings differ by the three-term series' shortfall (up to
// 2.3 cm); eastings agree to well below 1 mm.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "projlib/constants.h"
#include "tests/projlib/projection_fixture.h"

namespace quintaro::testing {
namespace {

constexpr std::int16_t kPolyconic = 5;
constexpr double kDeg = projlib::kD2R;

TEST(Polyconic, PointsWithKnownCoordinates) {
  const struct {
    const char* what;
    double a, b, cm, lon, lat, x, y, tolerance;
  } cases[] = {
      {"sphere origin", kSphereR, kSphereR, -96, -96, 0, 0, 0, 0},
      {"ellipsoid origin", kGrs80A, kGrs80B, -96, -96, 0, 0, 0, 0},
      {"equator", kGrs80A, kGrs80B, -96, -86, 0, kGrs80A * 10 * kDeg, 0, 1e-9},
      {"equator, west", kGrs80A, kGrs80B, -96, -106, 0, -kGrs80A * 10 * kDeg, 0,
       1e-9},
      {"sphere central meridian: a * phi", kSphereR, kSphereR, -96, -96, 40, 0,
       kSphereR * 40 * kDeg, 1e-9},
      // GRS80 meridian arc to 45 degrees (by quadrature), 4984.944377858 km;
      // the three-term series is 2.2 cm off.
      {"ellipsoid central meridian", kGrs80A, kGrs80B, -96, -96, 45, 0,
       4984.944377858, 2.3e-5},
      {"sphere, 30 degrees from the central meridian at 60 north", kSphereR,
       kSphereR, 0, 30, 60,
       kSphereR * std::sin(30 * kDeg * std::sin(60 * kDeg)) / std::tan(60 * kDeg),
       kSphereR * (60 * kDeg + (1 - std::cos(30 * kDeg * std::sin(60 * kDeg))) /
                                   std::tan(60 * kDeg)),
       1e-9},
      {"350 east is 10 west", kSphereR, kSphereR, 0, 350, 0,
       -kSphereR * 10 * kDeg, 0, 1e-9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Projected r = ProjectOnce(kPolyconic, {c.a, c.b, c.cm}, c.lon, c.lat);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_NEAR(r.out.x, c.x, c.tolerance);
    EXPECT_NEAR(r.out.y, c.y, c.tolerance);
  }
}

// Within 1e-7 radian of the equator the equator rule runs: x = a * dlambda
// and y the meridian distance, so that the northing goes on across the bound
// (1e-7 radian is 0.64 m on the ground) without a jump of that size. What
// remains is the general rule's a * dlambda^2 * phi / 2, 1 cm at 10 degrees
// from the central meridian.
TEST(Polyconic, EquatorRuleJoinsTheGeneralRule) {
  constexpr double kBoundDeg = 1e-7 / kDeg;
  const struct {
    const char* what;
    double lat;
  } cases[] = {
      {"equator rule", 0.9 * kBoundDeg},
      {"equator rule, south", -0.9 * kBoundDeg},
      {"general rule just beyond", 1.1 * kBoundDeg},
      {"general rule just beyond, south", -1.1 * kBoundDeg},
  };
  for (const auto& [a, b] : {std::pair{kSphereR, kSphereR}, std::pair{kGrs80A, kGrs80B}}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      const Projected r = ProjectOnce(kPolyconic, {a, b, -96}, -86, c.lat);
      ASSERT_TRUE(r.ok);
      const double phi = c.lat * kDeg;
      EXPECT_NEAR(r.out.y * kMetresPerKilometre, a * phi * kMetresPerKilometre, 0.015);
      EXPECT_NEAR(r.out.x, a * 10 * kDeg, 1e-12 * a);
      EXPECT_NE(r.out.y, 0);
    }
  }
}

// Mirror about the central meridian: opposite x, equal y; about the
// equator: equal x, opposite y.
TEST(Polyconic, MirrorSymmetry) {
  const double offsets[][2] = {{10, 40}, {0.5, 1}, {60, 80}, {179, 30}};
  for (const auto& [a, b] : {std::pair{kSphereR, kSphereR}, std::pair{kGrs80A, kGrs80B}}) {
    for (const auto& o : offsets) {
      SCOPED_TRACE(std::to_string(o[0]) + " " + std::to_string(o[1]));
      const auto ne = ProjectOnce(kPolyconic, {a, b, -96}, -96 + o[0], o[1]);
      const auto nw = ProjectOnce(kPolyconic, {a, b, -96}, -96 - o[0], o[1]);
      const auto se = ProjectOnce(kPolyconic, {a, b, -96}, -96 + o[0], -o[1]);
      ASSERT_TRUE(ne.ok && nw.ok && se.ok);
      const double tol = 1e-13 * a;
      EXPECT_GT(ne.out.x, 0);
      EXPECT_NEAR(nw.out.x, -ne.out.x, tol);
      EXPECT_NEAR(nw.out.y, ne.out.y, tol);
      EXPECT_NEAR(se.out.x, ne.out.x, tol);
      EXPECT_NEAR(se.out.y, -ne.out.y, tol);
    }
  }
}

// The poles are projected (the parallel shrinks to a point on the central
// meridian), nothing is refused.
TEST(Polyconic, PolesProject) {
  for (const double lat : {90.0, -90.0}) {
    const Projected r = ProjectOnce(kPolyconic, {kGrs80A, kGrs80B, 0}, 45, lat);
    ASSERT_TRUE(r.ok);
    EXPECT_NEAR(r.out.x, 0, 1e-9);
    EXPECT_NEAR(r.out.y, std::copysign(10001.965729230, lat), 1e-6);
  }
}

TEST(Polyconic, AgreesWithProj) {
  const struct {
    const char* what;
    double a, b, cm;
    const char* proj;
    MapArea area;
    double toleranceX, toleranceY;
  } cases[] = {
      {"sphere", kSphereR, kSphereR, -96, "+proj=poly +lat_0=0 +lon_0=-96 +R=6371000",
       {-106, -86, 25, 50, 20}, 1e-3, 1e-3},
      {"sphere, southern hemisphere", kSphereR, kSphereR, 135,
       "+proj=poly +lat_0=0 +lon_0=135 +R=6371000", {110, 160, -45, -5, 20},
       1e-3, 1e-3},
      {"GRS80", kGrs80A, kGrs80B, -96,
       "+proj=poly +lat_0=0 +lon_0=-96 +a=6378137 +b=6356752.314140356",
       {-106, -86, 25, 50, 20}, 1e-3, 0.025},
      {"GRS80, southern hemisphere", kGrs80A, kGrs80B, 135,
       "+proj=poly +lat_0=0 +lon_0=135 +a=6378137 +b=6356752.314140356",
       {110, 160, -45, -5, 20}, 1e-3, 0.025},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const OracleDifference d = CompareWithProj(kPolyconic, {c.a, c.b, c.cm}, c.proj, c.area);
    std::printf("[ measured ] polyconic %s: dx %.6f m, dy %.6f m\n", c.what, d.dx, d.dy);
    EXPECT_LE(d.dx, c.toleranceX);
    EXPECT_LE(d.dy, c.toleranceY);
  }
}

}  // namespace
}  // namespace quintaro::testing
