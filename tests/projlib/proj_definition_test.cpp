// The PROJ definition of a parameter set: for every code, on a sphere and on
// GRS80 axes, PROJ with the definition must put the points of a map sheet
// where the projection x 1000 puts them; parameters with no coordinate
// system give a reason instead.
//
// Closed forms (codes 2, 3, 4, 7, and every code on the sphere) agree within
// a micrometre. Codes 1, 5, 6 and 8 on the ellipsoid take the meridian
// distance from a three-term series, where PROJ's is complete: up to 3 cm
// (see the transverse Mercator and conic tests).
//
// Code 7 is the proof of the azimuth form: with a latitude of origin of 40
// degrees (north and south) PROJ's two-point form would be off by its shift
// of u to the centre, some 4000 km; with 0 it has no shift.
#include "projlib/proj_definition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/projlib/proj_oracle.h"
#include "tests/projlib/projection_fixture.h"

namespace quintaro::testing {
namespace {

constexpr double kClosedForm = 1e-6;      // metres
constexpr double kMeridianSeries = 0.03;  // metres

struct DefinitionCase {
  const char* what;
  std::int16_t code;
  std::vector<double> slots;  // param[3] on, in degrees as the file gives them
  MapArea sheet;
  double ellipsoidTolerance;
  const char* form;  // how the definition begins
};

const DefinitionCase kCases[] = {
    {"code 1, a UTM zone", 1, {-117, 0.9996}, {-120, -114, 30, 42, 12}, kMeridianSeries,
     "+proj=tmerc +lat_0=0 +lon_0=-117 +k_0=0.9996 "},
    {"code 6, the sample sheet", 6, {-105.5, 0.9996}, {-106, -105, 39, 40, 10}, kMeridianSeries,
     "+proj=tmerc +lat_0=0 +lon_0=-105.5 +k_0=0.9996 "},
    {"code 6, 3 degrees wide", 6, {9, 1}, {7.5, 10.5, 45, 55, 10}, kMeridianSeries,
     "+proj=tmerc +lat_0=0 +lon_0=9 +k_0=1 "},
    {"code 2", 2, {29.5, 45.5, -96}, {-104, -88, 28, 48, 16}, kClosedForm,
     "+proj=aea +lat_1=29.5 +lat_2=45.5 +lat_0=0 +lon_0=-96 "},
    {"code 2, southern cone", 2, {-18, -36, 135}, {115, 155, -40, -12, 16}, kClosedForm,
     "+proj=aea +lat_1=-18 +lat_2=-36 +lat_0=0 +lon_0=135 "},
    {"code 3", 3, {33, 45, -97}, {-105, -89, 30, 48, 16}, kClosedForm,
     "+proj=lcc +lat_1=33 +lat_2=45 +lat_0=0 +lon_0=-97 "},
    {"code 3, one parallel", 3, {45, 45, 10}, {0, 20, 38, 52, 14}, kClosedForm,
     "+proj=lcc +lat_1=45 +lat_2=45 +lat_0=0 +lon_0=10 "},
    {"code 4", 4, {-105.5}, {-110, -100, -10, 40, 10}, kClosedForm,
     "+proj=merc +lon_0=-105.5 "},
    {"code 5", 5, {-105.5}, {-108, -103, 35, 45, 10}, kMeridianSeries,
     "+proj=poly +lat_0=0 +lon_0=-105.5 "},
    {"code 8", 8, {37, 42, -105.5}, {-110, -101, 34, 45, 11}, kMeridianSeries,
     "+proj=eqdc +lat_1=37 +lat_2=42 +lat_0=0 +lon_0=-105.5 "},
    {"code 7, the sample sheet", 7, {0.9996, 39.5, -105.5, 39, -106, 40, -105},
     {-106, -105, 39, 40, 10}, kClosedForm, "+proj=omerc +no_uoff +lat_0=39.5 +lonc="},
    {"code 7, origin at 40 N", 7, {0.9996, 40, 0, 39, -106, 41, -104}, {-107.5, -102.5, 38, 42, 10},
     kClosedForm, "+proj=omerc +no_uoff +lat_0=40 +lonc="},
    {"code 7, origin at 40 S", 7, {1, -40, 0, -42, 170, -38, 176}, {168, 178, -44, -36, 10},
     kClosedForm, "+proj=omerc +no_uoff +lat_0=-40 +lonc="},
    {"code 7, origin on the equator", 7, {0.99984, 0, 0, 1, 100, 6, 104}, {99, 105, 0, 7, 12},
     kClosedForm, "+proj=omerc +no_uoff +lat_0=0 +lonc="},
    {"code 7, across 180 degrees", 7, {1, 40, 0, 38, 175, 42, -175}, {172, 188, 36, 44, 16},
     kClosedForm, "+proj=omerc +no_uoff +lat_0=40 +lonc="},
};

struct Axes {
  const char* name;
  double a, b;
};
constexpr Axes kAxes[] = {{"sphere", kSphereR, kSphereR}, {"GRS80", kGrs80A, kGrs80B}};

projlib::ProjectionParameters Parameters(std::int16_t code, const Axes& axes,
                                         const std::vector<double>& slots) {
  projlib::ProjectionParameters p;
  p.code = code;
  p.param[1] = axes.a;
  p.param[2] = axes.b;
  for (std::size_t i = 0; i < slots.size(); ++i) p.param[3 + i] = slots[i];
  return p;
}

TEST(ProjDefinition, PutsTheSheetWhereTheProjectionDoes) {
  for (const DefinitionCase& c : kCases) {
    for (const Axes& axes : kAxes) {
      SCOPED_TRACE(std::string(c.what) + " on the " + axes.name);
      const projlib::ProjectionParameters p = Parameters(c.code, axes, c.slots);
      const projlib::CrsDefinition d = projlib::ProjDefinition(p);
      ASSERT_TRUE(d.ok) << d.reason;
      EXPECT_EQ(d.proj.rfind(c.form, 0), 0u) << d.proj;
      const std::string ellipsoid = axes.a == axes.b ? " +R=6371000 +units=m +no_defs"
                                                     : " +a=6378137 +b=6356752.314140356 +units=m +no_defs";
      EXPECT_EQ(d.proj.substr(d.proj.size() - ellipsoid.size()), ellipsoid) << d.proj;
      const double tolerance = axes.a == axes.b ? kClosedForm : c.ellipsoidTolerance;
      const OracleDifference diff = CompareWithProj(p, d.proj, c.sheet);
      std::printf("[ measured ] %-32s %-6s dx %.3g m, dy %.3g m  %s\n", c.what, axes.name,
                  diff.dx, diff.dy, d.proj.c_str());
      EXPECT_LE(diff.dx, tolerance);
      EXPECT_LE(diff.dy, tolerance);
    }
  }
}

// Why the azimuth form: for the same parameters PROJ's two-point form
// (+lat_1 +lon_1 +lat_2 +lon_2, even with +no_uoff) and the azimuth form
// without +no_uoff both count u from the centre, not from the natural
// origin. With the origin at 40 degrees that moves every point along the
// central line by some 4000 km; on the equator the two origins are
// one point and every form agrees.
TEST(ProjDefinition, ObliqueMercatorNeedsTheAzimuthFormWithNoOffset) {
  struct Form {
    std::vector<double> slots;  // k0, phi0, unused, phi1, lambda1, phi2, lambda2
    MapArea sheet;
    bool originOnEquator;
  };
  const Form forms[] = {
      {{0.9996, 40, 0, 39, -106, 41, -104}, {-107.5, -102.5, 38, 42, 4}, false},
      {{0.99984, 0, 0, 1, 100, 6, 104}, {99, 105, 0, 7, 4}, true},
  };
  for (const Form& f : forms) {
    for (const Axes& axes : kAxes) {
      const projlib::ProjectionParameters p = Parameters(7, axes, f.slots);
      const std::string printed = projlib::ProjDefinition(p).proj;
      SCOPED_TRACE(printed);
      std::string ellipsoid = printed.substr(printed.find(" +k_0="));
      const std::string twoPoints = "+proj=omerc +no_uoff +lat_0=" + Num(f.slots[1]) +
                                    " +lat_1=" + Num(f.slots[3]) + " +lon_1=" + Num(f.slots[4]) +
                                    " +lat_2=" + Num(f.slots[5]) + " +lon_2=" + Num(f.slots[6]) +
                                    ellipsoid;
      std::string withOffset = printed;
      withOffset.erase(withOffset.find(" +no_uoff"), 9);
      const OracleDifference exact = CompareWithProj(p, printed, f.sheet);
      const OracleDifference fromPoints = CompareWithProj(p, twoPoints, f.sheet);
      const OracleDifference fromCentre = CompareWithProj(p, withOffset, f.sheet);
      std::printf("[ measured ] origin %g on the %s: azimuth form %.3g m, two-point form %.6g m, "
                  "azimuth form with the offset %.6g m\n",
                  f.slots[1], axes.name, std::max(exact.dx, exact.dy),
                  std::max(fromPoints.dx, fromPoints.dy), std::max(fromCentre.dx, fromCentre.dy));
      EXPECT_LE(std::max(exact.dx, exact.dy), kClosedForm);
      if (f.originOnEquator) {
        EXPECT_LE(std::max(fromPoints.dx, fromPoints.dy), kClosedForm);
        EXPECT_LE(std::max(fromCentre.dx, fromCentre.dy), kClosedForm);
      } else {
        EXPECT_GT(std::max(fromPoints.dx, fromPoints.dy), 100e3);
        EXPECT_GT(std::max(fromCentre.dx, fromCentre.dy), 100e3);
      }
    }
  }
}

// Axes that differ so little that the transverse Mercator set-up takes the
// spherical formulas are a sphere of the semi-major axis for PROJ too.
TEST(ProjDefinition, TransverseMercatorOnNearlyEqualAxesIsASphere) {
  const Axes nearly{"nearly a sphere", kSphereR, kSphereR * (1 - 1e-15)};
  const projlib::ProjectionParameters p = Parameters(6, nearly, {9, 1});
  const projlib::CrsDefinition d = projlib::ProjDefinition(p);
  ASSERT_TRUE(d.ok) << d.reason;
  EXPECT_EQ(d.proj, "+proj=tmerc +lat_0=0 +lon_0=9 +k_0=1 +R=6371000 +units=m +no_defs");
  const OracleDifference diff = CompareWithProj(p, d.proj, {6, 12, 40, 50, 6});
  EXPECT_LE(diff.dx, kClosedForm);
  EXPECT_LE(diff.dy, kClosedForm);
}

// Numbers come out in their shortest round-trip form, a negative zero as 0.
TEST(ProjDefinition, WritesShortestNumbers) {
  const Axes axes{"file axes", 6378.137, 6356.752314};
  EXPECT_EQ(projlib::ProjDefinition(Parameters(4, axes, {-0.0})).proj,
            "+proj=merc +lon_0=0 +a=6378137 +b=6356752.314 +units=m +no_defs");
  EXPECT_EQ(projlib::ProjDefinition(Parameters(1, axes, {-117.51, 0.9996})).proj,
            "+proj=tmerc +lat_0=0 +lon_0=-117.51 +k_0=0.9996 +a=6378137 +b=6356752.314 "
            "+units=m +no_defs");
  EXPECT_EQ(projlib::ProjDefinition(Parameters(5, axes, {1.0 / 3.0})).proj,
            "+proj=poly +lat_0=0 +lon_0=0.3333333333333333 +a=6378137 +b=6356752.314 "
            "+units=m +no_defs");
}

TEST(ProjDefinition, RefusedParametersGiveTheReason) {
  const Axes grs80{"GRS80", kGrs80A, kGrs80B};
  const Axes longerMinor{"b > a", kGrs80B, kGrs80A};
  const Axes zero{"zero axes", 0, 0};
  const struct {
    const char* what;
    std::int16_t code;
    Axes axes;
    std::vector<double> slots;
    const char* reason;
  } cases[] = {
      {"code 9", 9, grs80, {}, "ILLEGAL PROJECTION"},
      {"code 0", 0, grs80, {}, "ILLEGAL PROJECTION"},
      {"b > a, transverse Mercator", 6, longerMinor, {9, 1}, "THE SEMI-MINOR AXIS IS LONGER THAN THE SEMI-MAJOR AXIS"},
      {"b > a, Albers", 2, longerMinor, {30, 45, 0}, "THE SEMI-MINOR AXIS IS LONGER THAN THE SEMI-MAJOR AXIS"},
      {"b > a, oblique Mercator", 7, longerMinor, {1, 40, 0, 39, -106, 41, -104},
       "THE SEMI-MINOR AXIS IS LONGER THAN THE SEMI-MAJOR AXIS"},
      {"zero axes", 4, zero, {0}, "THE AXES MUST BE LONGER THAN ZERO"},
      {"scale factor 0", 1, grs80, {9, 0}, "THE SCALE FACTOR MUST BE LARGER THAN ZERO"},
      {"negative scale factor", 7, grs80, {-1, 40, 0, 39, -106, 41, -104},
       "THE SCALE FACTOR MUST BE LARGER THAN ZERO"},
      {"a parallel beyond the pole", 3, grs80, {95, 45, 0}, "A LATITUDE LIES BEYOND A POLE"},
      {"parallels symmetric about the equator", 8, grs80, {30, -30, 0},
       "EQUAL LATITUDES FOR ST. PARALLELS ON OPPOSITE SIDES OF EQUATOR"},
      {"two points on one parallel", 7, grs80, {1, 40, 0, 40, -106, 40, -104}, "IMPROPER PARAMETER"},
      {"a parallel at the pole", 3, grs80, {90, 80, 0}, "THE PARAMETERS GIVE NO FINITE PROJECTION CONSTANTS"},
      {"a central line that stays south of the origin", 7, grs80, {1, 60, 0, 10, 0, 20, 40},
       "THE CENTRAL LINE DOES NOT REACH THE LATITUDE OF ORIGIN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const projlib::CrsDefinition d = projlib::ProjDefinition(Parameters(c.code, c.axes, c.slots));
    EXPECT_FALSE(d.ok) << d.proj;
    EXPECT_EQ(d.reason, c.reason);
    EXPECT_TRUE(d.proj.empty());
  }
}

}  // namespace
}  // namespace quintaro::testing
