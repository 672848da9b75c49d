// The ellipsoid branch of the transverse Mercator forward step (steps 3.1 to
// 3.10, projlib/transverse_mercator.cpp), written once for one point and
// for the lanes of a vector of points: Real is double, or a vector of
// doubles in the vector sources (projlib/*_avx2.cpp, *_avx512.cpp), whose
// every lane then takes the same operations in the same order, and so gives
// the very bits of the one-point form. The batch step takes the vector form
// on the path that the array functions take (projlib/vector_math.h).
#pragma once

#include "projlib/support.h"

namespace quintaro::projlib {

// The constants the series reads: of the set-up (a, e^2) and of the family.
struct TransverseMercatorSeriesConstants {
  double a = 0, es = 0;
  double k0 = 0, esp = 0;
  double e0 = 0, e1 = 0, e2 = 0, M0 = 0;
};

// From dlambda and phi with its sine and cosine: tan phi in 3.3 and the
// sines of 2phi and 4phi in 3.5 are computed from them by exact identities.
// `squareRoot` is the square root of a Real.
template <class Real, class SquareRoot>
inline void TransverseMercatorSeries(const TransverseMercatorSeriesConstants& c,
                                     Real dlambda, Real phi, Real sinphi, Real co,
                                     Real& x, Real& y, SquareRoot squareRoot) {
  const double a = c.a;
  const double k0 = c.k0;
  const double es = c.es;
  const double esp = c.esp;
  const Real A = co * dlambda;                                       // 3.1
  const Real A2 = A * A;
  const Real C = esp * co * co;                                      // 3.2
  const Real tq = sinphi / co;  // 3.3, tan phi as sin phi / cos phi
  const Real T = tq * tq;
  const Real N = a / squareRoot(1.0 - es * sinphi * sinphi);         // 3.4
  // 3.5, MeridianDistance with its double-angle identities.
  const Real M = a * MeridianDistance(c.e0, c.e1, c.e2, phi, sinphi, co);
  // In 3.7, 3.9 and 3.10 each division by a constant (20, 6, 30, 24) is
  // a multiplication by its reciprocal, folded when compiling: the
  // divider is the bottleneck of this branch.
  const Real F = 5.0 - 18.0 * T + T * T + 72.0 * C - 58.0 * esp;     // 3.6
  const Real G =                                                     // 3.7
      1.0 + (1.0 - T + C + A2 * F * (1.0 / 20.0)) * A2 * (1.0 / 6.0);
  x = k0 * N * A * G;                                                // 3.8
  const Real H = 5.0 - T + 9.0 * C + 4.0 * C * C +                   // 3.9
                 (61.0 - 58.0 * T + T * T + 600.0 * C - 330.0 * esp) *
                     A2 * (1.0 / 30.0);
  y = k0 * ((M - c.M0) + (0.5 + A2 * H * (1.0 / 24.0)) * N * tq * A2);  // 3.10
}

// The series over arrays, point i from dlambda[i], phi[i], sinphi[i] and
// cosphi[i] into x[i] and y[i], i in [0, n), on the vector paths: eight
// points at a time with AVX-512F, four with AVX2. Their sources are
// compiled for those instruction sets; they may only run on the path the
// array functions take. Built only with QUINTARO_VECTOR; without it they
// are empty and never called.
#if defined(QUINTARO_VECTOR)
namespace avx512 {
void TransverseMercatorSeries(const TransverseMercatorSeriesConstants& c,
                              const double* dlambda, const double* phi,
                              const double* sinphi, const double* cosphi, int n,
                              double* x, double* y);
}  // namespace avx512
namespace avx2 {
void TransverseMercatorSeries(const TransverseMercatorSeriesConstants& c,
                              const double* dlambda, const double* phi,
                              const double* sinphi, const double* cosphi, int n,
                              double* x, double* y);
}  // namespace avx2
#else
namespace avx512 {
inline void TransverseMercatorSeries(const TransverseMercatorSeriesConstants&,
                                     const double*, const double*, const double*,
                                     const double*, int, double*, double*) {}
}  // namespace avx512
namespace avx2 {
inline void TransverseMercatorSeries(const TransverseMercatorSeriesConstants&,
                                     const double*, const double*, const double*,
                                     const double*, int, double*, double*) {}
}  // namespace avx2
#endif

}  // namespace quintaro::projlib
