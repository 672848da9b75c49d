// The transformation entry, one point and a batch: set-up cache, dispatch
// by code through the one table of codes.
#include "projlib/projection.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "projlib/codes.h"
#include "projlib/constants.h"
#include "projlib/families.h"

namespace quintaro::projlib {
namespace {

constexpr const char* kIllegalProjection = "ILLEGAL PROJECTION";
constexpr const char* kNoPosition = "POINT CANNOT BE PROJECTED";

// The largest magnitude of a geodetic latitude, in degrees.
constexpr double kLatitudeLimit = 90.0;

// A longitude and latitude that name a place on the ellipsoid: both finite
// numbers, the latitude within the poles. Any other pair (the bytes of a
// damaged record give latitudes such as 636 or 1e38) has no position, and
// no forward step is run on it.
bool HasPosition(double longitude, double latitude) {
  return std::isfinite(longitude) && std::fabs(latitude) <= kLatitudeLimit;
}

// How many of the m points from longitude[0], latitude[0] on have a
// position before the first that has none: in groups of points tested
// without a branch, then point by point in the group that holds it.
int PointsWithPosition(const double* longitude, const double* latitude, int m) {
  constexpr int kGroup = 8;
  int n = 0;
  for (; n + kGroup <= m; n += kGroup) {
    bool all = true;
    for (int i = n; i < n + kGroup; ++i) {
      all = all & HasPosition(longitude[i], latitude[i]);
    }
    if (!all) break;
  }
  while (n < m && HasPosition(longitude[n], latitude[n])) ++n;
  return n;
}

// The beginning shared by every set-up: axes and eccentricity.
void CommonSetup(ProjectionSetup& s, ParameterSlots param) {
  s.a = param[1];
  s.b = param[2];
  if (s.a == s.b) {
    s.e = 0.0;
    s.es = 0.0;
  } else {
    const double ratio = s.b / s.a;
    s.es = 1.0 - ratio * ratio;
    s.e = std::sqrt(s.es);
  }
}

// 3. The set-up of the code of `entry`: the common beginning, then the
// family's constants. false for a code the table does not hold (after the
// message "ILLEGAL PROJECTION") and for refused parameters (after the
// family's message, or silently when its constants came out infinite or
// not a number); `setup.failed` records a refusal.
bool RunSetUp(const ProjectionCode* entry, ParameterSlots param, ProjectionSetup& setup,
              Messages& messages) {
  if (entry == nullptr) {
    messages.Line(kIllegalProjection);
    return false;
  }
  CommonSetup(setup, param);
  setup.failed = !entry->family->setup(setup, param, messages);
  return !setup.failed;
}

}  // namespace

const ProjectionFamily* Projection::Ready(Messages& messages) {
  const std::int16_t code = parameters_.code;
  const ProjectionCode* entry = FindCode(code);
  // 1. Cache test; 2. the code is recorded before its set-up runs.
  if (previousCode_ != code) {
    previousCode_ = code;
    return RunSetUp(entry, parameters_.param, setup_, messages) ? entry->family : nullptr;
  }
  // An unknown code has no step to run (step 5 says so on every call).
  if (entry == nullptr) {
    messages.Line(kIllegalProjection);
    return nullptr;
  }
  // A refused set-up left its constants incomplete: nothing is computed
  // with them, and its message has already been shown.
  return setup_.failed ? nullptr : entry->family;
}

bool Projection::SetUp(Messages& messages) { return Ready(messages) != nullptr; }

bool Projection::Transform(const TransformInput& in, TransformOutput& out,
                           Messages& messages) {
  const ProjectionFamily* family = Ready(messages);
  if (family == nullptr) return false;
  if (!HasPosition(in.longitude, in.latitude)) {
    messages.Line(kNoPosition);
    return false;
  }
  // 5. Forward step, into a local pair first: a result that is not a
  // finite number is refused (without a message of its own), so `out` only
  // ever receives usable coordinates.
  TransformOutput result = out;
  if (!family->forward(setup_, in.longitude * kD2R, in.latitude * kD2R, result, messages)) {
    return false;
  }
  if (!std::isfinite(result.x) || !std::isfinite(result.y)) return false;
  out = result;
  return true;
}

void Projection::Transform(std::span<const double> longitude, std::span<const double> latitude,
                           std::span<double> x, std::span<double> y, std::span<bool> refused,
                           Messages& messages) {
  const int count = static_cast<int>(longitude.size());
  assert(latitude.size() >= longitude.size() && x.size() >= longitude.size() &&
         y.size() >= longitude.size() && refused.size() >= longitude.size());
  if (count <= 0) return;
  const std::int16_t code = parameters_.code;
  int first = 0;
  // A set-up runs on the first point, as it would point by point.
  if (previousCode_ != code) {
    TransformOutput out{x[0], y[0]};
    refused[0] = !Transform({longitude[0], latitude[0]}, out, messages);
    x[0] = out.x;
    y[0] = out.y;
    first = 1;
  }
  // From here on the cache holds `code`: every point meets the same case.
  const ProjectionCode* entry = FindCode(code);
  if (entry == nullptr) {
    for (int i = first; i < count; ++i) {
      messages.Line(kIllegalProjection);
      refused[i] = true;
    }
    return;
  }
  if (setup_.failed) {
    for (int i = first; i < count; ++i) refused[i] = true;
    return;
  }
  // The forward steps by batches, into local pairs first: only finite
  // results reach x and y (a refused point's local pair is not read).
  double lambda[kBatchSize];
  double phi[kBatchSize];
  double bx[kBatchSize];
  double by[kBatchSize];
  bool bRefused[kBatchSize];
  for (int start = first; start < count;) {
    // A point without a position ends the batch before it, so that its
    // message stands where a call point by point would write it.
    if (!HasPosition(longitude[start], latitude[start])) {
      messages.Line(kNoPosition);
      refused[start++] = true;
      continue;
    }
    const int n = PointsWithPosition(&longitude[start], &latitude[start],
                                     std::min(kBatchSize, count - start));
    for (int i = 0; i < n; ++i) {
      lambda[i] = longitude[start + i] * kD2R;
      phi[i] = latitude[start + i] * kD2R;
    }
    entry->family->forwardBatch(setup_, lambda, phi, n, bx, by, bRefused, messages);
    for (int i = 0; i < n; ++i) {
      const bool usable = !bRefused[i] && std::isfinite(bx[i]) && std::isfinite(by[i]);
      refused[start + i] = !usable;
      if (usable) {
        x[start + i] = bx[i];
        y[start + i] = by[i];
      }
    }
    start += n;
  }
}

int Projection::ProjectItemPoints(std::span<const double> longitude,
                                  std::span<const double> latitude, std::span<double> X,
                                  std::span<double> Y, std::span<bool> refused,
                                  Messages& messages) {
  const std::size_t count = longitude.size();
  if (count == 0) return 0;
  assert(X.size() > count && Y.size() > count);
  // Point j is projected into X[j + 1], Y[j + 1]; the kept ones then move
  // down in order (the n-th kept point never lies before element n).
  Transform(longitude, latitude, X.subspan(1, count), Y.subspan(1, count), refused, messages);
  int kept = 0;
  for (std::size_t j = 0; j < count; ++j) {
    if (refused[j]) continue;
    const double xj = X[j + 1] * kOutputScale;
    const double yj = Y[j + 1] * kOutputScale;
    if (!std::isfinite(xj) || !std::isfinite(yj)) continue;
    ++kept;
    X[static_cast<std::size_t>(kept)] = xj;
    Y[static_cast<std::size_t>(kept)] = yj;
  }
  return kept;
}

}  // namespace quintaro::projlib
