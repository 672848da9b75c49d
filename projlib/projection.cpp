// The transformation entry, one point and a batch: set-up cache, dispatch
// by code through the one table of codes.
#include "projlib/projection.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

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
  return std::isfinite(longitude) & (std::fabs(latitude) <= kLatitudeLimit);
}

// Two values in the lanes of a vector. A comparison of two is false for a
// NaN.
using Pair = double __attribute__((vector_size(16)));
using PairBits = std::int64_t __attribute__((vector_size(16)));
constexpr std::int64_t kMagnitudeBits = std::numeric_limits<std::int64_t>::max();
constexpr double kLargestFinite = std::numeric_limits<double>::max();

Pair LoadPair(const double* v) {
  Pair p;
  std::memcpy(&p, v, sizeof p);
  return p;
}

// |v| in each lane: v without its sign bit.
Pair Magnitude(Pair v) { return std::bit_cast<Pair>(std::bit_cast<PairBits>(v) & kMagnitudeBits); }

// The points of one group are tested together, without a branch.
constexpr int kGroup = 8;

// HasPosition of every point of the group from longitude[0], latitude[0]:
// each test keeps a lane's one or makes it zero.
bool GroupHasPosition(const double* longitude, const double* latitude) {
  const Pair largest = {kLargestFinite, kLargestFinite};
  const Pair limit = {kLatitudeLimit, kLatitudeLimit};
  const Pair zero = {0.0, 0.0};
  Pair all = {1.0, 1.0};
  for (int i = 0; i < kGroup; i += 2) {
    all = Magnitude(LoadPair(longitude + i)) <= largest ? all : zero;
    all = Magnitude(LoadPair(latitude + i)) <= limit ? all : zero;
  }
  return (all[0] != 0.0) & (all[1] != 0.0);
}

// The forward step's arguments of the m points from longitude[0],
// latitude[0] on, in radians, up to the first point that has no position:
// how many have one. By groups, then point by point in the group that
// holds the first without.
int RadiansWithPosition(const double* longitude, const double* latitude, int m,
                        double* lambda, double* phi) {
  int n = 0;
  for (; n + kGroup <= m && GroupHasPosition(longitude + n, latitude + n); n += kGroup) {
    for (int i = n; i < n + kGroup; ++i) {
      lambda[i] = longitude[i] * kD2R;
      phi[i] = latitude[i] * kD2R;
    }
  }
  for (; n < m && HasPosition(longitude[n], latitude[n]); ++n) {
    lambda[n] = longitude[n] * kD2R;
    phi[n] = latitude[n] * kD2R;
  }
  return n;
}

// 1 for a finite number, 0 for any other: an int, so that the tests of
// several values combine with & and no branch.
int FiniteBit(double v) { return std::isfinite(v) ? 1 : 0; }

// x and y as the batch entry gives them: a forward result that is not a
// finite number is refused.
bool Usable(bool refused, double x, double y) {
  return ((refused ? 0 : 1) & FiniteBit(x) & FiniteBit(y)) != 0;
}

// Whether none of the n points was refused and every x and y of them is a
// finite number: v - v is 0 for a finite v and NaN for any other, so the
// sum of those differences stays 0 exactly when every value is finite.
bool AllUsable(const bool* refused, const double* x, const double* y, int n) {
  if (n <= 0) return true;
  if (std::memchr(refused, true, static_cast<std::size_t>(n)) != nullptr) return false;
  Pair differences = {0.0, 0.0};
  int i = 0;
  for (; i + 2 <= n; i += 2) {
    const Pair xs = LoadPair(x + i);
    const Pair ys = LoadPair(y + i);
    differences += (xs - xs) + (ys - ys);
  }
  int usable = (differences[0] == 0.0 ? 1 : 0) & (differences[1] == 0.0 ? 1 : 0);
  for (; i < n; ++i) usable &= FiniteBit(x[i]) & FiniteBit(y[i]);
  return usable != 0;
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

template <class Take>
void Projection::EachBatch(std::span<const double> longitude, std::span<const double> latitude,
                           Messages& messages, Take&& take) {
  const int count = static_cast<int>(longitude.size());
  if (count <= 0) return;
  const std::int16_t code = parameters_.code;
  // What a point refused before any forward step gives: no x or y is read.
  const double none = 0.0;
  const bool refusedPoint = true;
  int first = 0;
  // A set-up runs on the first point, as it would point by point.
  if (previousCode_ != code) {
    TransformOutput out;
    const bool refused = !Transform({longitude[0], latitude[0]}, out, messages);
    take(0, 1, &out.x, &out.y, &refused);
    first = 1;
  }
  // From here on the cache holds `code`: every point meets the same case.
  const ProjectionCode* entry = FindCode(code);
  if (entry == nullptr || setup_.failed) {
    for (int i = first; i < count; ++i) {
      if (entry == nullptr) messages.Line(kIllegalProjection);
      take(i, 1, &none, &none, &refusedPoint);
    }
    return;
  }
  // The forward steps by batches, into local arrays: `take` decides what
  // of them reaches its output.
  double lambda[kBatchSize];
  double phi[kBatchSize];
  double bx[kBatchSize];
  double by[kBatchSize];
  bool bRefused[kBatchSize];
  for (int start = first; start < count;) {
    // A point without a position ends the batch before it, so that its
    // message stands where a call point by point would write it.
    const int n = RadiansWithPosition(&longitude[start], &latitude[start],
                                      std::min(kBatchSize, count - start), lambda, phi);
    if (n == 0) {
      messages.Line(kNoPosition);
      take(start++, 1, &none, &none, &refusedPoint);
      continue;
    }
    entry->family->forwardBatch(setup_, lambda, phi, n, bx, by, bRefused, messages);
    take(start, n, bx, by, bRefused);
    start += n;
  }
}

void Projection::Transform(std::span<const double> longitude, std::span<const double> latitude,
                           std::span<double> x, std::span<double> y, std::span<bool> refused,
                           Messages& messages) {
  assert(latitude.size() >= longitude.size() && x.size() >= longitude.size() &&
         y.size() >= longitude.size() && refused.size() >= longitude.size());
  // Only finite results reach x and y (a refused point's pair is not read).
  EachBatch(longitude, latitude, messages,
            [&](int start, int n, const double* bx, const double* by, const bool* bRefused) {
              for (int i = 0; i < n; ++i) {
                const auto at = static_cast<std::size_t>(start + i);
                const bool usable = Usable(bRefused[i], bx[i], by[i]);
                refused[at] = !usable;
                if (usable) {
                  x[at] = bx[i];
                  y[at] = by[i];
                }
              }
            });
}

int Projection::ProjectItemPoints(std::span<const double> longitude,
                                  std::span<const double> latitude, std::span<double> X,
                                  std::span<double> Y, std::span<bool> refused,
                                  Messages& messages) {
  const std::size_t count = longitude.size();
  if (count == 0) return 0;
  assert(X.size() > count && Y.size() > count && refused.size() >= count);
  // The kept points go into X[kept + 1], Y[kept + 1] as their batch comes:
  // the n-th kept point never lies beyond the element of its own point, so
  // every batch can first be written whole as if all its points were kept,
  // and packed again only when one is not (a refused point, or one that
  // comes out, scaled, as no finite number).
  int kept = 0;
  EachBatch(longitude, latitude, messages,
            [&](int start, int n, const double* bx, const double* by, const bool* bRefused) {
              double* keptX = &X[static_cast<std::size_t>(kept) + 1];
              double* keptY = &Y[static_cast<std::size_t>(kept) + 1];
              bool* outRefused = &refused[static_cast<std::size_t>(start)];
              for (int i = 0; i < n; ++i) {
                keptX[i] = bx[i] * kOutputScale;
                keptY[i] = by[i] * kOutputScale;
              }
              // A finite scaled value comes from a finite one.
              if (AllUsable(bRefused, keptX, keptY, n)) {
                std::fill_n(outRefused, n, false);
                kept += n;
                return;
              }
              int k = 0;
              for (int i = 0; i < n; ++i) {
                const double xi = bx[i] * kOutputScale;
                const double yi = by[i] * kOutputScale;
                outRefused[i] = !Usable(bRefused[i], bx[i], by[i]);
                keptX[k] = xi;
                keptY[k] = yi;
                k += (outRefused[i] ? 0 : 1) & FiniteBit(xi) & FiniteBit(yi);
              }
              kept += k;
            });
  return kept;
}

}  // namespace quintaro::projlib
