// The kept points of one item: a batch projection, scaled, refusals left out.
#include "projlib/item_points.h"

#include <cmath>

namespace quintaro::projlib {

int ProjectItemPoints(const double* longitude, const double* latitude, int count,
                      double* X, double* Y, bool* refused,
                      std::int16_t& previousProjectionCode,
                      const ProjectionParameters& parameters,
                      ProjectionSetup& setup, Messages& messages) {
  if (count <= 0) return 0;
  // Point j is projected into X[j + 1], Y[j + 1]; the kept ones then move
  // down in order (the n-th kept point never lies before element n).
  TransformPoints(longitude, latitude, count, X + 1, Y + 1, refused,
                  previousProjectionCode, parameters.code, kForward,
                  parameters.param, setup, messages);
  int kept = 0;
  for (int j = 0; j < count; ++j) {
    if (refused[j]) continue;
    const double x = X[j + 1] * kOutputScale;
    const double y = Y[j + 1] * kOutputScale;
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    ++kept;
    X[kept] = x;
    Y[kept] = y;
  }
  return kept;
}

}  // namespace quintaro::projlib
