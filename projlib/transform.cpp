// The transformation entries, one point and a batch: set-up cache,
// direction, dispatch by code through the one table of codes.
#include <cmath>

#include "projlib/codes.h"
#include "projlib/constants.h"
#include "projlib/families.h"
#include "projlib/projlib.h"

namespace quintaro::projlib {
namespace {

constexpr const char* kIllegalProjection = "ILLEGAL PROJECTION";

// The beginning shared by every set-up: axes and eccentricity.
void CommonSetup(ProjectionSetup& s, const double param[10]) {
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

}  // namespace

bool SetUpProjection(std::int16_t code, const double param[10],
                     ProjectionSetup& setup, Messages& messages) {
  const ProjectionCode* entry = FindCode(code);
  if (entry == nullptr) {
    messages.Line(kIllegalProjection);
    return false;
  }
  CommonSetup(setup, param);
  setup.failed = !entry->family->setup(setup, param, messages);
  return !setup.failed;
}

bool TransformPoint(const TransformInput& in, TransformOutput& out,
                    std::int16_t& previousProjectionCode, std::int16_t code,
                    std::int16_t direction, const double param[10],
                    ProjectionSetup& setup, Messages& messages) {
  const ProjectionCode* entry = FindCode(code);
  // 1. Cache test; 2. the code is recorded before its set-up runs.
  if (previousProjectionCode != code) {
    previousProjectionCode = code;
    // 3. Set-up.
    if (!SetUpProjection(code, param, setup, messages)) return false;
  } else if (entry != nullptr && setup.failed) {
    // A refused set-up left its constants incomplete: nothing is computed
    // with them, and its message has already been shown.
    return false;
  }
  // 5. (for either direction) An unknown code has no step to run.
  if (entry == nullptr) {
    messages.Line(kIllegalProjection);
    return false;
  }
  // 4. Direction. No inverse transformation exists: a call that asks for
  // one is refused without a message, and nothing is written.
  if (direction == kInverse) return false;
  // 5. Forward step, into a local pair first: a result that is not a finite
  // number is refused (without a message of its own), so `out` only ever
  // receives usable coordinates.
  TransformOutput result = out;
  if (!entry->family->forward(setup, in.longitude * kD2R, in.latitude * kD2R, result,
                      messages)) {
    return false;
  }
  if (!std::isfinite(result.x) || !std::isfinite(result.y)) return false;
  out = result;
  return true;
}

void TransformPoints(const double* longitude, const double* latitude,
                     int count, double* x, double* y, bool* refused,
                     std::int16_t& previousProjectionCode, std::int16_t code,
                     std::int16_t direction, const double param[10],
                     ProjectionSetup& setup, Messages& messages) {
  if (count <= 0) return;
  int first = 0;
  // A set-up runs on the first point, as it would point by point.
  if (previousProjectionCode != code) {
    TransformOutput out{x[0], y[0]};
    refused[0] = !TransformPoint({longitude[0], latitude[0]}, out,
                                 previousProjectionCode, code, direction,
                                 param, setup, messages);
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
  if (setup.failed || direction == kInverse) {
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
  for (int start = first; start < count; start += kBatchSize) {
    const int n = count - start < kBatchSize ? count - start : kBatchSize;
    for (int i = 0; i < n; ++i) {
      lambda[i] = longitude[start + i] * kD2R;
      phi[i] = latitude[start + i] * kD2R;
    }
    entry->family->forwardBatch(setup, lambda, phi, n, bx, by, bRefused, messages);
    for (int i = 0; i < n; ++i) {
      const bool usable =
          !bRefused[i] && std::isfinite(bx[i]) && std::isfinite(by[i]);
      refused[start + i] = !usable;
      if (usable) {
        x[start + i] = bx[i];
        y[start + i] = by[i];
      }
    }
  }
}

}  // namespace quintaro::projlib
