// Points that cannot be points of their map.
#include "mapdb/plausibility.h"

#include <algorithm>
#include <cmath>

namespace quintaro::mapdb {

CornerBox BoxOfCorners(DatabaseKind kind, const CornerValues& storedCorner) {
  // A geodetic corner is stored latitude first, longitude second.
  const bool geodetic = kind == DatabaseKind::kGeodetic;
  const int xValue = geodetic ? 2 : 1;
  const int yValue = geodetic ? 1 : 2;
  CornerBox box;
  bool any = false;
  for (int i = 1; i <= kCorners; ++i) {
    const double x = storedCorner[i][xValue];
    const double y = storedCorner[i][yValue];
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    box.west = any ? std::min(box.west, x) : x;
    box.east = any ? std::max(box.east, x) : x;
    box.south = any ? std::min(box.south, y) : y;
    box.north = any ? std::max(box.north, y) : y;
    any = true;
  }
  if (!any) box.bounded = false;
  return box;
}

bool Implausible(DatabaseKind kind, const CornerBox& box, double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return true;
  if (kind == DatabaseKind::kGeodetic && std::fabs(y) > kLatitudeLimit) return true;
  if (!box.bounded) return false;
  const double width = box.east - box.west;
  const double height = box.north - box.south;
  // Corners that span no width (or no height) tell nothing of where the
  // map's points lie in x (or y).
  const bool outsideX = width > 0 && (x < box.west - kBoxMargin * width ||
                                      x > box.east + kBoxMargin * width);
  const bool outsideY = height > 0 && (y < box.south - kBoxMargin * height ||
                                       y > box.north + kBoxMargin * height);
  return outsideX || outsideY;
}

}  // namespace quintaro::mapdb
