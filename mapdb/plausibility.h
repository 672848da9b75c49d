// Points that cannot be points of their map. A damaged coordinate record
// still decodes to numbers; these are the ones that no map could hold:
//   - a coordinate that is not a finite number;
//   - a geodetic latitude beyond 90 degrees north or south;
//   - a point farther outside the box of the map's four stored corners
//     than that box is wide (in x) or high (in y); corners that span no
//     width or no height (four equal corners, all zero in a database whose
//     corners were never filled in) set no bound in that direction.
// Points are map points: a geodetic one x = longitude, y = latitude in
// degrees, a Cartesian one x = value 1, y = value 2, as the item reader
// keeps them before any projection.
#pragma once

#include <cmath>

#include "mapdb/records.h"

namespace quintaro::mapdb {

// The largest magnitude of a geodetic latitude, in degrees.
constexpr double kLatitudeLimit = 90.0;
// How far outside the corners' box a point may lie, in box widths (x) and
// box heights (y).
constexpr double kBoxMargin = 1.0;

// The smallest and largest x and y of the four stored corners, of those
// that are finite numbers. With none, the box is not bounded: no point lies
// outside it.
struct CornerBox {
  double west = 0, east = 0, south = 0, north = 0;
  bool bounded = true;
};
CornerBox BoxOfCorners(DatabaseKind kind, const CornerValues& storedCorner);

// The rules above for a database of `kind` whose corners span `box`, as
// bounds made once for any number of points: a point is plausible when
// |x| <= largestX, |y| <= largestY (a NaN is neither), and x lies within
// west..east and y within south..north (infinite where the box sets no
// bound).
struct PlausibleRange {
  double largestX = 0, largestY = 0;
  double west = 0, east = 0, south = 0, north = 0;
};
PlausibleRange RangeOf(DatabaseKind kind, const CornerBox& box);

// Whether map point (x, y) is implausible: of a database of `kind` whose
// corners span `box`, or within `range`. The second form, without a branch,
// is the one a loop over many points inlines.
bool Implausible(DatabaseKind kind, const CornerBox& box, double x, double y);
inline bool Implausible(const PlausibleRange& range, double x, double y) {
  return !(std::fabs(x) <= range.largestX) | !(std::fabs(y) <= range.largestY) |
         (x < range.west) | (x > range.east) | (y < range.south) | (y > range.north);
}

// How many of the n points x[0..n-1], y[0..n-1] are implausible.
int CountImplausible(const PlausibleRange& range, const double* x, const double* y, int n);

}  // namespace quintaro::mapdb
