// Which points of an item become records of the converter's files or
// features of the GDAL driver, by the item's class (mapdb/classes.h) and
// the number of points it was left with (after the points that the
// coordinate file does not hold, or that the projection refused, were left
// out). Points are numbered from 1.
//   vector items   the whole item: a digit-file record from 1 point on, a
//                  line or boundary feature from 2 points on; its label at
//                  ChooseLabelPoint
//   single sites   point 1
//   site series    every point
//   label series   point 1 of a one-point item, else points 3, 5, 7, ...
//   single labels  point 1
#pragma once

#include <cstdint>
#include <optional>

#include "mapdb/classes.h"
#include "mapdb/records.h"

namespace quintaro::mapdb {

// Vector items: the fewest points of a digit-file record, and of a line
// geometry.
constexpr int kFewestRecordPoints = 1;
constexpr int kFewestLinePoints = 2;

// The point items (every class but vector items and none): the numbers of
// the points of an item of class `itemClass` with `count` points that
// become a site or label record or feature, in order. FirstOutputPoint
// gives the first, NextOutputPoint the one after point j; 0 when there is
// none.
int FirstOutputPoint(ItemClass itemClass, int count);
int NextOutputPoint(ItemClass itemClass, int count, int j);

struct LabelPoint {
  double x = 0, y = 0;
};

// The label point of a vector item of `count` points X[1..count],
// Y[1..count] of `points`: the midpoint of two points, point 2 of three,
// otherwise point n/2 (a half to the even neighbour). nullopt below 2
// points.
std::optional<LabelPoint> ChooseLabelPoint(std::int16_t count, const PointBuffer& points);

}  // namespace quintaro::mapdb
