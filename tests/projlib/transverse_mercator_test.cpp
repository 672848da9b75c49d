// Transverse Mercator, codes 1 and 6: param a, b, central meridian (degrees),
// scale factor.
//
// PROJ counterparts (axes in metres, no false origin):
//   sphere     +proj=tmerc +R=<a> +lon_0=<cm> +k_0=<k0>
//              PROJ's spherical tmerc is the same closed form: equal to
//              well below 1 mm.
//   ellipsoid  +proj=tmerc +lon_0=<cm> +k_0=<k0> +a=<a> +b=<b>
//              (exact, Poder/Engsager). Two differences remain: the
//              three-term meridian distance, short of the arc by up to
//              2.3 cm in y at latitudes near 15, 45 and 75 degrees; and the
//              truncation of the series at A^6, below 0.1 mm within 3 degrees
//              of the central meridian, 1.2 cm at 6 degrees, 40 cm at 10.
//              +proj=tmerc +approx matches no better: its series goes on to
//              A^8, and it has the full meridian distance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "projlib/constants.h"
#include "tests/projlib/projection_fixture.h"

namespace quintaro::testing {
namespace {

constexpr std::int16_t kTm = 6;
constexpr double kK0 = 0.9996;
constexpr double kDeg = projlib::kD2R;

struct TmCase {
  const char* what;
  double a, b, cm, k0, lon, lat;
  double x, y;  // kilometres
  double tolerance;
};

// Values known independently of the series: on the central meridian the
// northing is k0 times the meridian arc (a * phi on the sphere); the
// sphere's equator maps to a * k0 * atanh(sin dlambda).
TEST(TransverseMercator, PointsWithKnownCoordinates) {
  const TmCase cases[] = {
      {"sphere origin", kSphereR, kSphereR, -117, kK0, -117, 0, 0, 0, 0},
      {"ellipsoid origin", kGrs80A, kGrs80B, -117, kK0, -117, 0, 0, 0, 0},
      {"sphere central meridian", kSphereR, kSphereR, 10, kK0, 10, 45, 0,
       kK0 * kSphereR * 45 * kDeg, 1e-9},
      // GRS80 meridian arc to 45 degrees, 4984.944378 km; the three-term
      // series lacks the sin 6phi term, a * 35e^6/3072 = 2.2 cm here.
      {"ellipsoid central meridian", kGrs80A, kGrs80B, 10, kK0, 10, 45, 0,
       kK0 * 4984.944378, 2.3e-5},
      // GRS80 quarter meridian, 10001.965729 km: the pole is on the
      // central meridian whatever its longitude (A = 0 there).
      {"ellipsoid north pole", kGrs80A, kGrs80B, 0, 1, 45, 90, 0, 10001.965729,
       1e-5},
      {"ellipsoid south pole", kGrs80A, kGrs80B, 0, 1, -135, -90, 0,
       -10001.965729, 1e-5},
      {"sphere equator", kSphereR, kSphereR, 0, 1, 30, 0,
       kSphereR * std::atanh(0.5), 0, 1e-9},
      {"sphere, 90 degrees from the central meridian at latitude 1", kSphereR,
       kSphereR, 0, 1, 90, 1, kSphereR * std::atanh(std::cos(1 * kDeg)),
       kSphereR * 90 * kDeg, 1e-6},
      {"scale factor 0", kGrs80A, kGrs80B, 0, 0, 3, 40, 0, 0, 0},
  };
  for (const TmCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Projected r = ProjectOnce(kTm, {c.a, c.b, c.cm, c.k0}, c.lon, c.lat);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_NEAR(r.out.x, c.x, c.tolerance);
    EXPECT_NEAR(r.out.y, c.y, c.tolerance);
  }
}

// East-west mirror changes only the sign of x, north-south only that of y.
TEST(TransverseMercator, MirrorSymmetry) {
  struct Body {
    const char* what;
    double a, b;
  };
  const Body bodies[] = {{"sphere", kSphereR, kSphereR},
                         {"ellipsoid", kGrs80A, kGrs80B}};
  const double offsets[][2] = {{2.5, 33}, {0.1, 0.2}, {5.9, 71}, {45, 10}};
  constexpr double cm = -117.5;
  constexpr double kRelative = 1e-14;
  for (const Body& body : bodies) {
    for (const auto& o : offsets) {
      SCOPED_TRACE(std::string(body.what) + " " + std::to_string(o[0]) + " " +
                   std::to_string(o[1]));
      const auto ne = ProjectOnce(kTm, {body.a, body.b, cm, kK0}, cm + o[0], o[1]);
      const auto nw = ProjectOnce(kTm, {body.a, body.b, cm, kK0}, cm - o[0], o[1]);
      const auto se = ProjectOnce(kTm, {body.a, body.b, cm, kK0}, cm + o[0], -o[1]);
      ASSERT_TRUE(ne.ok && nw.ok && se.ok);
      const double tol = kRelative * body.a;
      EXPECT_GT(ne.out.x, 0);
      EXPECT_GT(ne.out.y, 0);
      EXPECT_NEAR(nw.out.x, -ne.out.x, tol);
      EXPECT_NEAR(nw.out.y, ne.out.y, tol);
      EXPECT_NEAR(se.out.x, ne.out.x, tol);
      EXPECT_NEAR(se.out.y, -ne.out.y, tol);
    }
  }
}

// The longitude difference is brought into [-180, 180] degrees: a central
// meridian of -117.5 and a point at 170 are 72.5 degrees apart, westward.
TEST(TransverseMercator, LongitudeDifferenceWraps) {
  const struct {
    double cm, lon, equivalentLon;  // equivalentLon: the same point, cm 0
  } cases[] = {{-117.5, 170, -72.5}, {-117.5, -190, -72.5}, {170, -175, 15},
               {0, 359, -1}, {0, -721, -1}};
  for (const auto& body : {std::pair{kSphereR, kSphereR}, std::pair{kGrs80A, kGrs80B}}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(c.cm) + " " + std::to_string(c.lon));
      const auto wrapped = ProjectOnce(kTm, {body.first, body.second, c.cm, kK0}, c.lon, 50);
      const auto direct = ProjectOnce(kTm, {body.first, body.second, 0, kK0}, c.equivalentLon, 50);
      ASSERT_TRUE(wrapped.ok && direct.ok);
      EXPECT_NEAR(wrapped.out.x, direct.out.x, 1e-9);
      EXPECT_NEAR(wrapped.out.y, direct.out.y, 1e-9);
    }
  }
}

// The sphere refuses the two points of the equator 90 degrees from the
// central meridian (and their neighbours within 1e-10 of |B| = 1); the
// output keeps its previous values. The ellipsoid series has no such case;
// axes so close that e < 1e-7 count as a sphere.
TEST(TransverseMercator, SpherePointsAtInfinity) {
  const double nearlyEqualB = kGrs80A * (1 - 1e-15);  // e about 4.5e-8
  const struct {
    const char* what;
    double a, b, lon, lat;
    bool refused;
  } cases[] = {
      {"sphere, 90 east on the equator", kSphereR, kSphereR, 90, 0, true},
      {"sphere, 90 west on the equator", kSphereR, kSphereR, -90, 0, true},
      {"sphere, 1e-9 degree north of it", kSphereR, kSphereR, 90, 1e-9, true},
      {"sphere, latitude 1", kSphereR, kSphereR, 90, 1, false},
      {"sphere, longitude 89.99", kSphereR, kSphereR, 89.99, 0, false},
      {"e below 1e-7", kGrs80A, nearlyEqualB, 90, 0, true},
      {"ellipsoid", kGrs80A, kGrs80B, 90, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Projected r = ProjectOnce(kTm, {c.a, c.b, 0, 1}, c.lon, c.lat, {7, 8});
    if (c.refused) {
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.messages, std::vector<std::string>{"POINT PROJECTS INTO INFINITY"});
      EXPECT_EQ(r.out.x, 7);
      EXPECT_EQ(r.out.y, 8);
    } else {
      EXPECT_TRUE(r.ok);
      EXPECT_TRUE(r.messages.empty());
      EXPECT_TRUE(std::isfinite(r.out.x) && std::isfinite(r.out.y));
    }
  }
}

// On the sphere, beyond 90 degrees from the central meridian the northing
// comes from the arc cosine branch below zero: north of the equator it is
// negative, as far south of the equator as the true projection puts the
// point beyond the pole (PROJ: y' = pi * R * k0 - y for y' the value here).
TEST(TransverseMercator, SphereBeyondNinetyDegreesFoldsBack) {
  const Projected r = ProjectOnce(kTm, {kSphereR, kSphereR, 0, 1}, 120, 10);
  ASSERT_TRUE(r.ok);
  EXPECT_LT(r.out.y, 0);
  ProjOracle proj("+proj=tmerc +R=6371000 +lon_0=0 +k_0=1");
  double px = 0, py = 0;
  ASSERT_TRUE(proj.Forward(120, 10, px, py));
  EXPECT_NEAR(r.out.x * kMetresPerKilometre, px, 1e-3);
  EXPECT_NEAR(r.out.y * kMetresPerKilometre, py - M_PI * 6371000, 1e-3);
}

struct OracleCase {
  const char* what;
  double a, b, cm, k0;
  const char* proj;
  MapArea area;
  double toleranceX, toleranceY;  // metres
};

TEST(TransverseMercator, AgreesWithProj) {
  const OracleCase cases[] = {
      {"sphere, 6 degree zone", kSphereR, kSphereR, -117, kK0,
       "+proj=tmerc +R=6371000 +lon_0=-117 +k_0=0.9996", {-120, -114, 30, 42, 12},
       1e-3, 1e-3},
      {"sphere, 40 degrees wide", kSphereR, kSphereR, 10, 1,
       "+proj=tmerc +R=6371000 +lon_0=10 +k_0=1", {-10, 30, -60, 60, 20}, 1e-3, 1e-3},
      {"GRS80 UTM zone", kGrs80A, kGrs80B, -117, kK0,
       "+proj=tmerc +lon_0=-117 +k_0=0.9996 +a=6378137 +b=6356752.314140356",
       {-120, -114, 30, 42, 12}, 1e-3, 0.025},
      {"GRS80 3 degrees", kGrs80A, kGrs80B, 9, 1,
       "+proj=tmerc +lon_0=9 +k_0=1 +a=6378137 +b=6356752.314140356",
       {7.5, 10.5, 45, 55, 10}, 1e-3, 0.025},
      {"GRS80 to the pole", kGrs80A, kGrs80B, 9, 1,
       "+proj=tmerc +lon_0=9 +k_0=1 +a=6378137 +b=6356752.314140356",
       {6, 12, 0, 90, 30}, 1e-3, 0.025},
      {"GRS80 6 degrees", kGrs80A, kGrs80B, 0, 1,
       "+proj=tmerc +lon_0=0 +k_0=1 +a=6378137 +b=6356752.314140356",
       {-6, 6, 0, 80, 40}, 0.015, 0.025},
      {"GRS80 10 degrees", kGrs80A, kGrs80B, 0, 1,
       "+proj=tmerc +lon_0=0 +k_0=1 +a=6378137 +b=6356752.314140356",
       {-10, 10, 0, 80, 40}, 0.5, 0.025},

  };
  for (const OracleCase& c : cases) {
    SCOPED_TRACE(c.what);
    const OracleDifference d = CompareWithProj(kTm, {c.a, c.b, c.cm, c.k0}, c.proj, c.area);
    std::printf("[ measured ] %s: dx %.6f m, dy %.6f m\n", c.what, d.dx, d.dy);
    EXPECT_LE(d.dx, c.toleranceX);
    EXPECT_LE(d.dy, c.toleranceY);
  }
}

}  // namespace
}  // namespace quintaro::testing
