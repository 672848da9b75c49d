// Points that cannot be points of their map.
#include "mapdb/plausibility.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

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

PlausibleRange RangeOf(DatabaseKind kind, const CornerBox& box) {
  constexpr double kNoBound = std::numeric_limits<double>::infinity();
  PlausibleRange range;
  range.largestX = std::numeric_limits<double>::max();
  range.largestY =
      kind == DatabaseKind::kGeodetic ? kLatitudeLimit : std::numeric_limits<double>::max();
  range.west = range.south = -kNoBound;
  range.east = range.north = kNoBound;
  if (!box.bounded) return range;
  const double width = box.east - box.west;
  const double height = box.north - box.south;
  // Corners that span no width (or no height) tell nothing of where the
  // map's points lie in x (or y).
  if (width > 0) {
    range.west = box.west - kBoxMargin * width;
    range.east = box.east + kBoxMargin * width;
  }
  if (height > 0) {
    range.south = box.south - kBoxMargin * height;
    range.north = box.north + kBoxMargin * height;
  }
  return range;
}

bool Implausible(DatabaseKind kind, const CornerBox& box, double x, double y) {
  return Implausible(RangeOf(kind, box), x, y);
}

int CountImplausible(const PlausibleRange& range, const double* x, const double* y, int n) {
  // Two points at a time in the lanes of a vector, the same tests as
  // Implausible: |v| as v without its sign bit, and every comparison false
  // for a NaN. A lane counts its plausible points (as a real: exact far
  // beyond any item), each test keeping the lane's one or making it zero.
  using Pair = double __attribute__((vector_size(16)));
  using PairBits = std::int64_t __attribute__((vector_size(16)));
  constexpr std::int64_t kMagnitudeBits = std::numeric_limits<std::int64_t>::max();
  const Pair largestX = {range.largestX, range.largestX};
  const Pair largestY = {range.largestY, range.largestY};
  const Pair west = {range.west, range.west}, east = {range.east, range.east};
  const Pair south = {range.south, range.south}, north = {range.north, range.north};
  const Pair one = {1.0, 1.0}, zero = {0.0, 0.0};
  Pair plausible = zero;
  int j = 0;
  for (; j + 2 <= n; j += 2) {
    Pair xs, ys;
    std::memcpy(&xs, x + j, sizeof xs);
    std::memcpy(&ys, y + j, sizeof ys);
    const Pair absX = std::bit_cast<Pair>(std::bit_cast<PairBits>(xs) & kMagnitudeBits);
    const Pair absY = std::bit_cast<Pair>(std::bit_cast<PairBits>(ys) & kMagnitudeBits);
    Pair point = absX <= largestX ? one : zero;
    point = absY <= largestY ? point : zero;
    point = xs >= west ? point : zero;
    point = xs <= east ? point : zero;
    point = ys >= south ? point : zero;
    point = ys <= north ? point : zero;
    plausible += point;
  }
  int count = j - static_cast<int>(plausible[0] + plausible[1]);
  for (; j < n; ++j) count += Implausible(range, x[j], y[j]) ? 1 : 0;
  return count;
}

}  // namespace quintaro::mapdb
