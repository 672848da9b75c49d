// Numeric functions shared by the projection set-ups and forward steps.
// Angles in radians; nothing printed, no state written.
#pragma once

#include <initializer_list>

#include "projlib/constants.h"
#include "projlib/projlib.h"

namespace quintaro::projlib {

// Into [-pi, pi]. The usual argument, already there, is returned at once,
// inline; AdjustLongitudeTurns takes the turns off the others.
double AdjustLongitudeTurns(double x);
inline double AdjustLongitude(double x) {
  if (x >= -kPi && x <= kPi) return x;
  return AdjustLongitudeTurns(x);
}
// dlambda[i] = AdjustLongitude(lambda[i] - lambda0) for i < n: the
// differences and the test of the usual range over vectors, the turns taken
// off point by point only when a difference lies outside it.
void AdjustLongitudes(const double* lambda, double lambda0, int n, double* dlambda);
double ArcSinClamped(double x);
double ArcCosine(double x);  // atan(sqrt(1 - x^2) / x), x clamped to [-1, 1]
double SeriesE0(double es);
double SeriesE1(double es);
double SeriesE2(double es);
// The meridian-distance coefficients e0, e1, e2 of the ellipsoid of `s`:
// 1, 0, 0 for equal axes (exact comparison), otherwise the series of e^2.
void SetMeridianSeries(const ProjectionSetup& s, double& e0, double& e1,
                       double& e2);
double MeridianDistance(double e0, double e1, double e2, double phi);
// The same series from the caller's sin phi and cos phi, with no
// transcendental evaluation: sin 2phi = 2 sin phi cos phi and
// sin 4phi = 2 sin 2phi cos 2phi, cos 2phi = (cos phi - sin phi)(cos phi + sin phi),
// replace the two sines of MeridianDistance (the double-angle identities;
// the sine terms agree to a few units in their last place). Real is double,
// or a vector of doubles in the vector sources, whose every lane takes the
// same operations in the same order.
template <class Real>
inline Real MeridianDistance(double e0, double e1, double e2, Real phi,
                             Real sinphi, Real cosphi) {
  const Real sin2phi = 2.0 * sinphi * cosphi;
  const Real cos2phi = (cosphi - sinphi) * (cosphi + sinphi);
  const Real sin4phi = 2.0 * sin2phi * cos2phi;
  return e0 * phi - e1 * sin2phi + e2 * sin4phi;
}
double ParallelRadiusFactor(double e, double sinphi, double cosphi);
double AuthalicQ(double e, double sinphi, double cosphi);
// The same, for callers that have no cos phi: AuthalicQ does not use it.
double AuthalicQ(double e, double sinphi);
// (1 - e sin phi) / (1 + e sin phi), whose logarithm AuthalicQ and
// ConformalLogT take.
inline double EccentricityRatio(double e, double sinphi) {
  const double c = e * sinphi;
  return (1.0 - c) / (1.0 + c);
}
// AuthalicQ for e >= tau from the caller's lnRatio = ln(EccentricityRatio),
// for the batch steps that take the logarithms of many points at once.
double AuthalicQFromLog(double e, double sinphi, double lnRatio);
// The t of the conformal projections, tan(pi/4 - phi/2) on the sphere.
double ConformalT(double e, double phi, double sinphi);
// The natural logarithm of the same t from sin phi and cos phi, for the
// forward steps that take its logarithm or raise it to a power
// (t^n = exp(n ln t)): ln t = ln(tan(pi/4 - phi/2)) - 0.5 e ln((1 - c) /
// (1 + c)), c = e sin phi, the logarithm of the quotient and of the power
// taken apart, with no tangent and no pow evaluated.
double ConformalLogT(double e, double sinphi, double cosphi);
// The two arguments of its logarithms, and ln t from their logarithms
// (lnRatio = ln(EccentricityRatio)), for the batch steps. HalfAngleTan is
// tan(pi/4 - phi/2) in the form that keeps its precision on either side of
// the equator.
inline double HalfAngleTan(double sinphi, double cosphi) {
  return sinphi >= 0.0 ? cosphi / (1.0 + sinphi) : (1.0 - sinphi) / cosphi;
}
inline double ConformalLogTFromLogs(double e, double lnHalfAngleTan,
                                    double lnRatio) {
  return lnHalfAngleTan - 0.5 * e * lnRatio;
}
// ln t of phi[0..count) at once (count at most kBatchSize), with the
// vector functions: the sine and cosine pairs, the two arguments, their
// logarithms, then ConformalLogTFromLogs. The poles get a value too, which
// the forward steps do not use.
void ConformalLogTs(double e, const double* phi, int count, double* lnt);

// The larger and smaller of two reals, the first one on a tie; a NaN
// argument gives a NaN.
double MaxOf(double a, double b);
double MinOf(double a, double b);

// Whether every value is a finite number. A set-up whose constants come out
// infinite or not a number would only give points that are not numbers (and
// an infinite central meridian would stall the longitude reduction): it is
// refused.
bool AllFinite(std::initializer_list<double> values);

}  // namespace quintaro::projlib
