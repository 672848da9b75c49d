// Oblique Mercator (code 7), on the ellipsoid or, with equal axes, on the
// sphere, in the form whose central line is given by two points on it and
// whose scale along that line is k0.
//
// The set-up derives the central meridian lambda0, the azimuth alpha of the
// central line at the origin and the constants of the conformal mapping to
// the aposphere. The forward step computes the skew coordinates (u along
// the central line, v across it) and rotates them by alpha into the
// rectified (x, y). u is counted from the point where the central line
// crosses the equator of the aposphere (the natural origin), v from the
// central line; there is no false easting or northing.
#include <cmath>
#include <initializer_list>

#include "projlib/constants.h"
#include "projlib/families.h"
#include "projlib/support.h"
#include "projlib/vector_math.h"

namespace quintaro::projlib {
namespace {

constexpr const char* kImproperParameter = " IMPROPER PARAMETER";
constexpr const char* kProjectsIntoInfinity = "POINT PROJECTS INTO INFINITY";

// -1, 0 or +1.
double Sign(double x) {
  if (x > 0.0) return 1.0;
  if (x < 0.0) return -1.0;
  return 0.0;
}

// Constants that came out infinite or not a number (axes with b > a, a
// semi-minor axis of zero, a first point on the equator with the origin on
// it) would only give points that are not numbers, and an infinite central
// meridian would stall the longitude reduction: such parameters are as
// unusable as the ones the checks refuse, and are refused the same way.
bool AllFinite(std::initializer_list<double> values) {
  for (double v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

}  // namespace

bool ObliqueMercatorSetup(ProjectionSetup& s, const double param[10],
                          Messages& messages) {
  // 1.
  s.k0 = param[3];
  s.phi0 = param[4] * kD2R;
  const double phi1 = param[6] * kD2R;
  const double lambda1 = param[7] * kD2R;
  const double phi2 = param[8] * kD2R;
  double lambda2 = param[9] * kD2R;
  // 2. The two points on one parallel, the first point at a pole, the
  // origin at a pole: no central line, or no aposphere.
  if (std::fabs(phi1 - phi2) <= kEpsilon ||
      std::fabs(std::fabs(phi1) - kHalfPi) <= kEpsilon ||
      std::fabs(std::fabs(s.phi0) - kHalfPi) <= kEpsilon) {
    messages.Line(kImproperParameter);
    return false;
  }
  // 3.
  const double s0 = std::sin(s.phi0);
  const double c0 = std::cos(s.phi0);
  const double w = 1.0 - s.es * s0 * s0;
  // 4.
  s.B = std::sqrt(c0 * c0 * c0 * c0 * s.es / (1.0 - s.es) + 1.0);
  // 5.
  s.A = s.a * s.B * s.k0 * std::sqrt(1.0 - s.es) / w;
  // 6.
  const double t0 = ConformalT(s.e, s.phi0, s0);
  // 7.
  const double D = s.B * std::sqrt(1.0 - s.es) / (std::sqrt(w) * c0);
  // 8. (D can fall just below 1 by rounding: the root is then that of 0.)
  const double F = Sign(s.phi0) * std::sqrt(MaxOf(D * D - 1.0, 0.0)) + D;
  // 9.
  s.E = std::pow(t0, s.B) * F;
  // 10.
  const double t1 = ConformalT(s.e, phi1, std::sin(phi1));
  const double t2 = ConformalT(s.e, phi2, std::sin(phi2));
  // 11.
  const double H = std::pow(t1, s.B);
  const double L = std::pow(t2, s.B);
  // 12.
  const double Fp = s.E / H;
  const double G = (Fp - 1.0 / Fp) / 2.0;
  // 13.
  const double J = (s.E * s.E - L * H) / (s.E * s.E + L * H);
  const double P = (L - H) / (L + H);
  // 14. The second point is taken on the same turn as the first.
  double delta = lambda1 - lambda2;
  if (delta < -kPi) lambda2 = lambda2 - kTwoPi;
  if (delta > kPi) lambda2 = lambda2 + kTwoPi;
  delta = lambda1 - lambda2;
  // 15.
  s.lambda0 = (lambda1 + lambda2) / 2.0 -
              std::atan(std::tan(s.B * delta / 2.0) * J / P) / s.B;
  // 16.
  const double delta1 = AdjustLongitude(lambda1 - s.lambda0);
  // 17.
  const double gamma0 = std::atan(std::sin(s.B * delta1) / G);
  // 18.
  const double alpha = ArcSinClamped(D * std::sin(gamma0));
  // 19.
  s.sinGamma0 = std::sin(gamma0);
  s.cosGamma0 = std::cos(gamma0);
  s.sinAlpha = std::sin(alpha);
  s.cosAlpha = std::cos(alpha);
  if (!AllFinite({s.A, s.B, s.E, s.lambda0, s.sinGamma0, s.cosGamma0,
                  s.sinAlpha, s.cosAlpha})) {
    messages.Line(kImproperParameter);
    return false;
  }
  return true;
}

bool ObliqueMercatorForward(const ProjectionSetup& s, double lambda,
                            double phi, TransformOutput& out,
                            Messages& messages) {
  // 1.
  const double dlambda = AdjustLongitude(lambda - s.lambda0);
  const double V = std::sin(s.B * dlambda);
  // The cosine of step 4, taken here beside its sine (one sine and cosine
  // pair); the pole branch does not use it.
  const double c = std::cos(s.B * dlambda);
  double U = 0.0;
  double u = 0.0;
  if (std::fabs(std::fabs(phi) - kHalfPi) <= kEpsilon) {
    // 2. A pole.
    U = Sign(phi) * s.sinGamma0;
    u = s.A * phi / s.B;
  } else {
    // 3.
    // (E / t^B as E exp(-B ln t), ln t from the sine and cosine pair of
    // phi: ConformalLogT, no tangent, no power and no division.)
    const double lnt = ConformalLogT(s.e, std::sin(phi), std::cos(phi));
    const double Q = s.E * std::exp(-s.B * lnt);
    const double S = (Q - 1.0 / Q) / 2.0;
    const double T = (Q + 1.0 / Q) / 2.0;
    U = (S * s.sinGamma0 - V * s.cosGamma0) / T;
    // 4. (c, the cosine of B dlambda, from step 1.)
    if (std::fabs(c) >= kTau) {
      u = s.A * std::atan((S * s.cosGamma0 + V * s.sinGamma0) / c) / s.B;
      if (c < 0.0) u = u + kPi * s.A / s.B;
    } else {
      // B dlambda is a quarter turn: the limit of the arc tangent form,
      // (A / B) (B dlambda).
      u = s.A * dlambda;
    }
  }
  // 5. 90 degrees from the central line.
  if (std::fabs(std::fabs(U) - 1.0) <= kEpsilon) {
    messages.Line(kProjectsIntoInfinity);
    return false;
  }
  // 6.
  const double v = s.A * std::log((1.0 - U) / (1.0 + U)) / (2.0 * s.B);
  // 7.
  const double x = v * s.cosAlpha + u * s.sinAlpha;
  const double y = u * s.cosAlpha - v * s.sinAlpha;
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  out.x = x;
  out.y = y;
  return true;
}

void ObliqueMercatorForwardBatch(const ProjectionSetup& s,
                                 const double* lambda, const double* phi,
                                 int count, double* x, double* y,
                                 bool* refused, Messages& messages) {
  // 1. The sine and cosine pairs of every B dlambda.
  double dlambda[kBatchSize];
  double Bdlambda[kBatchSize] = {};  // (cleared: GCC cannot tell it is filled)
  for (int i = 0; i < count; ++i) {
    dlambda[i] = AdjustLongitude(lambda[i] - s.lambda0);
    Bdlambda[i] = s.B * dlambda[i];
  }
  double V[kBatchSize];
  double c[kBatchSize];
  vectormath::SinCos(Bdlambda, V, c, count);
  // 3. Q = E exp(-B ln t), ln t from the logarithms of its two factors
  // (computed for the poles too, and not used there).
  double lnt[kBatchSize];
  ConformalLogTs(s.e, phi, count, lnt);
  double minusBlnt[kBatchSize];
  for (int i = 0; i < count; ++i) minusBlnt[i] = -s.B * lnt[i];
  double expMinusBlnt[kBatchSize];
  vectormath::Exp(minusBlnt, expMinusBlnt, count);
  // 2. and 3. U, and the argument of the arc tangent of step 4.
  double U[kBatchSize];
  double atanArgument[kBatchSize];
  for (int i = 0; i < count; ++i) {
    if (std::fabs(std::fabs(phi[i]) - kHalfPi) <= kEpsilon) {
      U[i] = Sign(phi[i]) * s.sinGamma0;
      atanArgument[i] = 0.0;
    } else {
      const double Q = s.E * expMinusBlnt[i];
      const double S = (Q - 1.0 / Q) / 2.0;
      const double T = (Q + 1.0 / Q) / 2.0;
      U[i] = (S * s.sinGamma0 - V[i] * s.cosGamma0) / T;
      atanArgument[i] = (S * s.cosGamma0 + V[i] * s.sinGamma0) / c[i];
    }
  }
  double arcTangent[kBatchSize];
  vectormath::Atan(atanArgument, arcTangent, count);
  // 4. u, and the argument of the logarithm of step 6.
  double u[kBatchSize];
  double logArgument[kBatchSize];
  for (int i = 0; i < count; ++i) {
    if (std::fabs(std::fabs(phi[i]) - kHalfPi) <= kEpsilon) {
      u[i] = s.A * phi[i] / s.B;
    } else if (std::fabs(c[i]) >= kTau) {
      u[i] = s.A * arcTangent[i] / s.B;
      if (c[i] < 0.0) u[i] = u[i] + kPi * s.A / s.B;
    } else {
      u[i] = s.A * dlambda[i];
    }
    logArgument[i] = (1.0 - U[i]) / (1.0 + U[i]);
  }
  double lnArgument[kBatchSize];
  vectormath::Log(logArgument, lnArgument, count);
  for (int i = 0; i < count; ++i) {
    // 5. 90 degrees from the central line.
    if (std::fabs(std::fabs(U[i]) - 1.0) <= kEpsilon) {
      messages.Line(kProjectsIntoInfinity);
      refused[i] = true;
      continue;
    }
    const double v = s.A * lnArgument[i] / (2.0 * s.B);             // 6.
    const double px = v * s.cosAlpha + u[i] * s.sinAlpha;           // 7.
    const double py = u[i] * s.cosAlpha - v * s.sinAlpha;
    refused[i] = !std::isfinite(px) || !std::isfinite(py);
    if (refused[i]) continue;
    x[i] = px;
    y[i] = py;
  }
}

}  // namespace quintaro::projlib
