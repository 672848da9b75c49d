// The points of an item that become records or features.
#include "mapdb/output_points.h"

namespace quintaro::mapdb {

namespace {

constexpr std::int16_t kTwoPoints = 2;
constexpr std::int16_t kThreePoints = 3;

}  // namespace

int FirstOutputPoint(ItemClass itemClass, int count) {
  if (count < 1) return 0;
  if (itemClass == ItemClass::kLabelSeries && count > 1) {
    return kFirstSeriesLabel <= count ? kFirstSeriesLabel : 0;
  }
  return 1;
}

int NextOutputPoint(ItemClass itemClass, int count, int j) {
  int next = 0;
  switch (itemClass) {
    case ItemClass::kSiteSeries:
      next = j + 1;
      break;
    case ItemClass::kLabelSeries:
      if (count > 1) next = j + kSeriesLabelStep;
      break;
    default:
      break;  // one point at most
  }
  return next >= 1 && next <= count ? next : 0;
}

std::optional<LabelPoint> ChooseLabelPoint(std::int16_t count, const PointBuffer& points) {
  const double* X = points.X;
  const double* Y = points.Y;
  if (count < kTwoPoints) return std::nullopt;
  if (count == kTwoPoints) return LabelPoint{(X[1] + X[2]) / 2.0, (Y[1] + Y[2]) / 2.0};
  if (count == kThreePoints) return LabelPoint{X[2], Y[2]};
  // n / 2, a half going to the even neighbour.
  int m = count / 2;
  if (count % 2 != 0 && m % 2 != 0) ++m;
  return LabelPoint{X[m], Y[m]};
}

}  // namespace quintaro::mapdb
