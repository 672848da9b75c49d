// Points that cannot be points of their map: the box of the four corners
// and how far outside it a point may lie, latitudes beyond the poles and
// values that are not numbers.
#include <gtest/gtest.h>

#include <limits>

#include "mapdb/plausibility.h"

namespace quintaro::testing {
namespace {

using mapdb::DatabaseKind;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Corners as stored: a geodetic one latitude first, a Cartesian one x first.
mapdb::CornerValues Corners(double first[4], double second[4]) {
  mapdb::CornerValues c = {};
  for (int i = 1; i <= 4; ++i) {
    c[i][1] = first[i - 1];
    c[i][2] = second[i - 1];
  }
  return c;
}

TEST(Plausibility, BoxOfTheStoredCorners) {
  double lat[] = {40, 40, 41, 41}, lon[] = {-106, -105, -105, -106};
  const mapdb::CornerBox g = mapdb::BoxOfCorners(DatabaseKind::kGeodetic, Corners(lat, lon));
  EXPECT_EQ(g.west, -106);
  EXPECT_EQ(g.east, -105);
  EXPECT_EQ(g.south, 40);
  EXPECT_EQ(g.north, 41);
  // The same values in a Cartesian database are x first.
  const mapdb::CornerBox c = mapdb::BoxOfCorners(DatabaseKind::kCartesian, Corners(lat, lon));
  EXPECT_EQ(c.west, 40);
  EXPECT_EQ(c.north, -105);
  // A corner that is no number takes no part; with none left, no bound.
  double damaged[] = {40, kNaN, 41, 41};
  EXPECT_EQ(mapdb::BoxOfCorners(DatabaseKind::kGeodetic, Corners(damaged, lon)).south, 40);
  double none[] = {kNaN, kNaN, kInf, kNaN};
  EXPECT_FALSE(mapdb::BoxOfCorners(DatabaseKind::kGeodetic, Corners(none, lon)).bounded);
}

TEST(Plausibility, Rules) {
  const mapdb::CornerBox box{-106, -105, 40, 41};  // one degree wide and high
  const mapdb::CornerBox polar{-106, -105, 88, 89};
  const struct {
    const char* what;
    DatabaseKind kind;
    double x, y;
    bool implausible;
    const mapdb::CornerBox& box;
  } cases[] = {
      {"inside", DatabaseKind::kGeodetic, -105.5, 40.5, false, box},
      {"a box width west: the limit", DatabaseKind::kGeodetic, -107, 40.5, false, box},
      {"beyond a box width west", DatabaseKind::kGeodetic, -107.001, 40.5, true, box},
      {"beyond a box width east", DatabaseKind::kGeodetic, -103.9, 40.5, true, box},
      {"a box height north", DatabaseKind::kGeodetic, -105.5, 42, false, box},
      {"beyond a box height south", DatabaseKind::kGeodetic, -105.5, 38.9, true, box},
      {"latitude 636", DatabaseKind::kGeodetic, -105.5, 636, true, box},
      {"latitude beyond the pole, within a box height", DatabaseKind::kGeodetic, -105.5, 90.5,
       true, polar},
      {"not a number", DatabaseKind::kGeodetic, kNaN, 40.5, true, box},
      {"infinite", DatabaseKind::kCartesian, -105.5, kInf, true, box},
      {"Cartesian y within a box height", DatabaseKind::kCartesian, -105.5, 41.5, false, box},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(mapdb::Implausible(c.kind, c.box, c.x, c.y), c.implausible);
  }
  // Corners that span no width or height bound nothing in that direction.
  const mapdb::CornerBox point{0, 0, 0, 0};
  EXPECT_FALSE(mapdb::Implausible(DatabaseKind::kCartesian, point, 500000, 4400000));
  const mapdb::CornerBox meridian{-105, -105, 40, 41};
  EXPECT_FALSE(mapdb::Implausible(DatabaseKind::kGeodetic, meridian, -100, 40.5));
  EXPECT_TRUE(mapdb::Implausible(DatabaseKind::kGeodetic, meridian, -100, 42.5));
  // Without a bound only the values themselves are judged.
  const mapdb::CornerBox open{0, 0, 0, 0, false};
  EXPECT_FALSE(mapdb::Implausible(DatabaseKind::kCartesian, open, 1e30, -1e30));
  EXPECT_TRUE(mapdb::Implausible(DatabaseKind::kGeodetic, open, 0, 91));
}

// The count over arrays agrees with the rule point by point, for every
// length (pairs and an odd last point) and every place of a bad point in a
// pair's lanes, with and without a bound.
TEST(Plausibility, CountOverArraysAsPointByPoint) {
  const mapdb::CornerBox box{-106, -105, 40, 41};
  const mapdb::CornerBox open{0, 0, 0, 0, false};
  const double xs[] = {-105.5, -107, -107.001, kNaN, -105.5, -kInf, -105.2, -103.9, 1e308};
  const double ys[] = {40.5, 40.5, 40.5, 40.5, 636, 40.0, kNaN, 40.5, 40.5};
  constexpr int kPoints = sizeof xs / sizeof xs[0];
  for (DatabaseKind kind : {DatabaseKind::kGeodetic, DatabaseKind::kCartesian}) {
    for (const mapdb::CornerBox* b : {&box, &open}) {
      const mapdb::PlausibleRange range = mapdb::RangeOf(kind, *b);
      for (int first = 0; first < kPoints; ++first) {
        for (int n = 0; first + n <= kPoints; ++n) {
          int expected = 0;
          for (int j = first; j < first + n; ++j) {
            expected += mapdb::Implausible(kind, *b, xs[j], ys[j]) ? 1 : 0;
          }
          SCOPED_TRACE(::testing::Message() << "from " << first << ", " << n << " points");
          EXPECT_EQ(mapdb::CountImplausible(range, xs + first, ys + first, n), expected);
        }
      }
    }
  }
}

}  // namespace
}  // namespace quintaro::testing
