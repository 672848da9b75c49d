// Numeric functions shared by the projection set-ups and forward steps.
//
// The meridian distance is the classic series in e^2 with three terms, up to
// sin 4phi; the sin 6phi term (35/3072 e^6) is not carried. On the GRS80
// ellipsoid the series differs from the true arc by up to a * 35e^6/3072, about
// 2.3 cm, at latitudes near 15, 45 and 75 degrees.
#include "projlib/support.h"

#include <cmath>
#include <cstring>

#include "projlib/constants.h"
#include "projlib/families.h"
#include "projlib/vector_math.h"

namespace quintaro::projlib {
namespace {

// Beyond this many turns AdjustLongitude takes the whole turns off in one
// exact remainder instead of one turn at a time. The limit lies far above any
// difference of two longitudes, which needs one turn at most, and keeps the
// loop short for any argument (an infinite one gives NaN).
constexpr double kAdjustLoopLimit = 16.0 * kTwoPi;

// +1 for a positive x, -1 otherwise (the callers never pass 0).
double PlusOrMinusOne(double x) { return x > 0.0 ? 1.0 : -1.0; }

}  // namespace

double AdjustLongitudeTurns(double x) {
  if (std::fabs(x) > kAdjustLoopLimit) x = std::remainder(x, kTwoPi);
  while (std::fabs(x) > kPi) x = x - PlusOrMinusOne(x) * kTwoPi;
  return x;  // NaN fails the test above and comes back unchanged
}

void AdjustLongitudes(const double* lambda, double lambda0, int n, double* dlambda) {
  using Pair = double __attribute__((vector_size(16)));
  for (int i = 0; i < n; ++i) dlambda[i] = lambda[i] - lambda0;
  // Each pair outside [-pi, pi] (or NaN) makes its lane zero.
  const Pair low = {-kPi, -kPi}, high = {kPi, kPi}, zero = {0.0, 0.0};
  Pair within = {1.0, 1.0};
  int i = 0;
  for (; i + 2 <= n; i += 2) {
    Pair d;
    std::memcpy(&d, dlambda + i, sizeof d);
    within = d >= low ? within : zero;
    within = d <= high ? within : zero;
  }
  bool all = (within[0] != 0.0) & (within[1] != 0.0);
  for (; i < n; ++i) all = all & (dlambda[i] >= -kPi) & (dlambda[i] <= kPi);
  if (all) return;
  for (int j = 0; j < n; ++j) dlambda[j] = AdjustLongitude(dlambda[j]);
}

double ArcSinClamped(double x) {
  if (std::fabs(x) > 1.0) x = PlusOrMinusOne(x);
  return std::atan(x / std::sqrt(1.0 - x * x));
}

// atan(sqrt(1 - x^2) / x): arccos x for 0 < x <= 1, but arccos x - pi for
// -1 <= x < 0. An argument beyond +-1 (rounding in the callers) takes the
// value at +-1; x = 0 (either signed zero) gives pi/2.
double ArcCosine(double x) {
  if (std::fabs(x) > 1.0) x = PlusOrMinusOne(x);
  if (x == 0.0) return kHalfPi;
  return std::atan(std::sqrt(1.0 - x * x) / x);
}

// Coefficients of the meridian distance series, es = e^2.
double SeriesE0(double es) {
  return 1.0 - 0.25 * es * (1.0 + es * (3.0 + 1.25 * es) / 16.0);
}

double SeriesE1(double es) {
  return 0.375 * es * (1.0 + 0.25 * es * (1.0 + 0.46875 * es));
}

double SeriesE2(double es) {
  return 0.05859375 * es * es * (1.0 + 0.75 * es);
}

void SetMeridianSeries(const ProjectionSetup& s, double& e0, double& e1,
                       double& e2) {
  if (s.a == s.b) {
    e0 = 1.0;
    e1 = 0.0;
    e2 = 0.0;
  } else {
    e0 = SeriesE0(s.es);
    e1 = SeriesE1(s.es);
    e2 = SeriesE2(s.es);
  }
}

// Meridian distance from the equator to phi, in units of the semi-major axis.
double MeridianDistance(double e0, double e1, double e2, double phi) {
  return e0 * phi - e1 * std::sin(2.0 * phi) + e2 * std::sin(4.0 * phi);
}

// Radius of the parallel phi in units of the semi-major axis.
double ParallelRadiusFactor(double e, double sinphi, double cosphi) {
  const double c = e * sinphi;
  return cosphi / std::sqrt(1.0 - c * c);
}

// The q of the equal-area projections; 2 sin phi on the sphere.
double AuthalicQ(double e, double sinphi, double /*cosphi*/) {
  return AuthalicQ(e, sinphi);
}

double AuthalicQ(double e, double sinphi) {
  if (e < kTau) return 2.0 * sinphi;
  return AuthalicQFromLog(e, sinphi, std::log(EccentricityRatio(e, sinphi)));
}

double AuthalicQFromLog(double e, double sinphi, double lnRatio) {
  const double c = e * sinphi;
  return (1.0 - e * e) * (sinphi / (1.0 - c * c) - (0.5 / e) * lnRatio);
}

// The t of the conformal projections; tan(pi/4 - phi/2) on the sphere.
double ConformalT(double e, double phi, double sinphi) {
  const double c = e * sinphi;
  return std::tan(0.5 * (kHalfPi - phi)) /
         std::pow((1.0 - c) / (1.0 + c), 0.5 * e);
}

void ConformalLogTs(double e, const double* phi, int count, double* lnt) {
  double sinphi[kBatchSize];
  double cosphi[kBatchSize];
  vectormath::SinCos(phi, sinphi, cosphi, count);
  double halfAngleTan[kBatchSize];
  double ratio[kBatchSize];
  for (int i = 0; i < count; ++i) {
    halfAngleTan[i] = HalfAngleTan(sinphi[i], cosphi[i]);
    ratio[i] = EccentricityRatio(e, sinphi[i]);
  }
  double lnHalfAngleTan[kBatchSize];
  double lnRatio[kBatchSize];
  vectormath::Log(halfAngleTan, lnHalfAngleTan, count);
  vectormath::Log(ratio, lnRatio, count);
  for (int i = 0; i < count; ++i) {
    lnt[i] = ConformalLogTFromLogs(e, lnHalfAngleTan[i], lnRatio[i]);
  }
}

double ConformalLogT(double e, double sinphi, double cosphi) {
  return ConformalLogTFromLogs(e, std::log(HalfAngleTan(sinphi, cosphi)),
                               std::log(EccentricityRatio(e, sinphi)));
}

double MaxOf(double a, double b) {
  if (std::isnan(a)) return a;
  if (std::isnan(b)) return b;
  if (b > a) return b;
  return a;
}

double MinOf(double a, double b) {
  if (std::isnan(a)) return a;
  if (std::isnan(b)) return b;
  if (b < a) return b;
  return a;
}

bool AllFinite(std::initializer_list<double> values) {
  for (double v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

}  // namespace quintaro::projlib
