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
#include "projlib/oblique_mercator.h"

#include <cmath>
#include <string>

#include "projlib/constants.h"
#include "projlib/definition_form.h"
#include "projlib/support.h"
#include "projlib/vector_math.h"

namespace quintaro::projlib {
namespace {

using Constants = ObliqueMercatorConstants;

constexpr const char* kImproperParameter = " IMPROPER PARAMETER";
constexpr const char* kProjectsIntoInfinity = "POINT PROJECTS INTO INFINITY";
constexpr const char* kCentralLineMissesOrigin =
    "THE CENTRAL LINE DOES NOT REACH THE LATITUDE OF ORIGIN";

// -1, 0 or +1.
double SignOrZero(double x) {
  if (x > 0.0) return 1.0;
  if (x < 0.0) return -1.0;
  return 0.0;
}

bool Setup(ProjectionSetup& s, ParameterSlots param, Messages& messages) {
  Constants& f = StartFamilyState<Constants>(s);
  // 1.
  f.k0 = param[3];
  f.phi0 = param[4] * kD2R;
  const double phi1 = param[6] * kD2R;
  const double lambda1 = param[7] * kD2R;
  const double phi2 = param[8] * kD2R;
  double lambda2 = param[9] * kD2R;
  // 2. The two points on one parallel, the first point at a pole, the
  // origin at a pole: no central line, or no aposphere.
  if (std::fabs(phi1 - phi2) <= kEpsilon ||
      std::fabs(std::fabs(phi1) - kHalfPi) <= kEpsilon ||
      std::fabs(std::fabs(f.phi0) - kHalfPi) <= kEpsilon) {
    messages.Line(kImproperParameter);
    return false;
  }
  // 3.
  const double s0 = std::sin(f.phi0);
  const double c0 = std::cos(f.phi0);
  const double w = 1.0 - s.es * s0 * s0;
  // 4.
  f.B = std::sqrt(c0 * c0 * c0 * c0 * s.es / (1.0 - s.es) + 1.0);
  // 5.
  f.A = s.a * f.B * f.k0 * std::sqrt(1.0 - s.es) / w;
  // 6.
  const double t0 = ConformalT(s.e, f.phi0, s0);
  // 7.
  f.D = f.B * std::sqrt(1.0 - s.es) / (std::sqrt(w) * c0);
  // 8. (D can fall just below 1 by rounding: the root is then that of 0.)
  f.F = SignOrZero(f.phi0) * std::sqrt(MaxOf(f.D * f.D - 1.0, 0.0)) + f.D;
  // 9.
  f.E = std::pow(t0, f.B) * f.F;
  // 10.
  const double t1 = ConformalT(s.e, phi1, std::sin(phi1));
  const double t2 = ConformalT(s.e, phi2, std::sin(phi2));
  // 11.
  const double H = std::pow(t1, f.B);
  const double L = std::pow(t2, f.B);
  // 12.
  const double Fp = f.E / H;
  const double G = (Fp - 1.0 / Fp) / 2.0;
  // 13.
  const double J = (f.E * f.E - L * H) / (f.E * f.E + L * H);
  const double P = (L - H) / (L + H);
  // 14. The second point is taken on the same turn as the first.
  double delta = lambda1 - lambda2;
  if (delta < -kPi) lambda2 = lambda2 - kTwoPi;
  if (delta > kPi) lambda2 = lambda2 + kTwoPi;
  delta = lambda1 - lambda2;
  // 15.
  s.lambda0 = (lambda1 + lambda2) / 2.0 -
              std::atan(std::tan(f.B * delta / 2.0) * J / P) / f.B;
  // 16.
  const double delta1 = AdjustLongitude(lambda1 - s.lambda0);
  // 17.
  const double gamma0 = std::atan(std::sin(f.B * delta1) / G);
  // 18.
  const double alpha = ArcSinClamped(f.D * std::sin(gamma0));
  // 19.
  f.sinGamma0 = std::sin(gamma0);
  f.cosGamma0 = std::cos(gamma0);
  f.sinAlpha = std::sin(alpha);
  f.cosAlpha = std::cos(alpha);
  // Constants that came out infinite or not a number (axes with b > a, a
  // semi-minor axis of zero, a first point on the equator with the origin
  // on it) make the parameters as unusable as the ones the checks refuse:
  // they are refused the same way.
  if (!AllFinite({f.A, f.B, f.E, s.lambda0, f.sinGamma0, f.cosGamma0,
                  f.sinAlpha, f.cosAlpha})) {
    messages.Line(kImproperParameter);
    return false;
  }
  return true;
}

bool Forward(const ProjectionSetup& s, double lambda, double phi,
             TransformOutput& out, Messages& messages) {
  const Constants& f = FamilyState<Constants>(s);
  // 1.
  const double dlambda = AdjustLongitude(lambda - s.lambda0);
  const double V = std::sin(f.B * dlambda);
  // The cosine of step 4, taken here beside its sine (one sine and cosine
  // pair); the pole branch does not use it.
  const double c = std::cos(f.B * dlambda);
  double U = 0.0;
  double u = 0.0;
  if (std::fabs(std::fabs(phi) - kHalfPi) <= kEpsilon) {
    // 2. A pole.
    U = SignOrZero(phi) * f.sinGamma0;
    u = f.A * phi / f.B;
  } else {
    // 3.
    // (E / t^B as E exp(-B ln t), ln t from the sine and cosine pair of
    // phi: ConformalLogT, no tangent, no power and no division.)
    const double lnt = ConformalLogT(s.e, std::sin(phi), std::cos(phi));
    const double Q = f.E * std::exp(-f.B * lnt);
    const double S = (Q - 1.0 / Q) / 2.0;
    const double T = (Q + 1.0 / Q) / 2.0;
    U = (S * f.sinGamma0 - V * f.cosGamma0) / T;
    // 4. (c, the cosine of B dlambda, from step 1.)
    if (std::fabs(c) >= kTau) {
      u = f.A * std::atan((S * f.cosGamma0 + V * f.sinGamma0) / c) / f.B;
      if (c < 0.0) u = u + kPi * f.A / f.B;
    } else {
      // B dlambda is a quarter turn: the limit of the arc tangent form,
      // (A / B) (B dlambda).
      u = f.A * dlambda;
    }
  }
  // 5. 90 degrees from the central line.
  if (std::fabs(std::fabs(U) - 1.0) <= kEpsilon) {
    messages.Line(kProjectsIntoInfinity);
    return false;
  }
  // 6.
  const double v = f.A * std::log((1.0 - U) / (1.0 + U)) / (2.0 * f.B);
  // 7.
  const double x = v * f.cosAlpha + u * f.sinAlpha;
  const double y = u * f.cosAlpha - v * f.sinAlpha;
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  out.x = x;
  out.y = y;
  return true;
}

void ForwardBatch(const ProjectionSetup& s, const double* lambda,
                  const double* phi, int count, double* x, double* y,
                  bool* refused, Messages& messages) {
  const Constants& f = FamilyState<Constants>(s);
  // 1. The sine and cosine pairs of every B dlambda.
  double dlambda[kBatchSize];
  double Bdlambda[kBatchSize] = {};  // (cleared: GCC cannot tell it is filled)
  AdjustLongitudes(lambda, s.lambda0, count, dlambda);
  for (int i = 0; i < count; ++i) Bdlambda[i] = f.B * dlambda[i];
  double V[kBatchSize];
  double c[kBatchSize];
  vectormath::SinCos(Bdlambda, V, c, count);
  // 3. Q = E exp(-B ln t), ln t from the logarithms of its two factors
  // (computed for the poles too, and not used there).
  double lnt[kBatchSize];
  ConformalLogTs(s.e, phi, count, lnt);
  double minusBlnt[kBatchSize];
  for (int i = 0; i < count; ++i) minusBlnt[i] = -f.B * lnt[i];
  double expMinusBlnt[kBatchSize];
  vectormath::Exp(minusBlnt, expMinusBlnt, count);
  // 2. and 3. U, and the argument of the arc tangent of step 4.
  double U[kBatchSize];
  double atanArgument[kBatchSize];
  for (int i = 0; i < count; ++i) {
    if (std::fabs(std::fabs(phi[i]) - kHalfPi) <= kEpsilon) {
      U[i] = SignOrZero(phi[i]) * f.sinGamma0;
      atanArgument[i] = 0.0;
    } else {
      const double Q = f.E * expMinusBlnt[i];
      const double S = (Q - 1.0 / Q) / 2.0;
      const double T = (Q + 1.0 / Q) / 2.0;
      U[i] = (S * f.sinGamma0 - V[i] * f.cosGamma0) / T;
      atanArgument[i] = (S * f.cosGamma0 + V[i] * f.sinGamma0) / c[i];
    }
  }
  double arcTangent[kBatchSize];
  vectormath::Atan(atanArgument, arcTangent, count);
  // 4. u, and the argument of the logarithm of step 6.
  double u[kBatchSize];
  double logArgument[kBatchSize];
  for (int i = 0; i < count; ++i) {
    if (std::fabs(std::fabs(phi[i]) - kHalfPi) <= kEpsilon) {
      u[i] = f.A * phi[i] / f.B;
    } else if (std::fabs(c[i]) >= kTau) {
      u[i] = f.A * arcTangent[i] / f.B;
      if (c[i] < 0.0) u[i] = u[i] + kPi * f.A / f.B;
    } else {
      u[i] = f.A * dlambda[i];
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
    const double v = f.A * lnArgument[i] / (2.0 * f.B);             // 6.
    const double px = v * f.cosAlpha + u[i] * f.sinAlpha;           // 7.
    const double py = u[i] * f.cosAlpha - v * f.sinAlpha;
    refused[i] = !std::isfinite(px) || !std::isfinite(py);
    if (refused[i]) continue;
    x[i] = px;
    y[i] = py;
  }
}

// The definition is omerc in its azimuth form. The rectified coordinates of
// the forward step count u from the natural origin, where the central line
// crosses the equator of the aposphere; PROJ's two-point form moves that
// origin to the centre (lat_0) and no option of that form undoes it. The
// azimuth form with +no_uoff keeps the natural origin, and builds the same
// constants A, B and E from lat_0 and k_0 as the set-up; it takes
//   gamma0 = asin(sin(alpha) / D),
//   lambda0 = lonc - asin(((F - 1/F) / 2) tan(gamma0)) / B,
// and turns (u, v) by alpha (no +gamma: the turn is alpha). So alpha is the
// set-up's azimuth, and lonc is the longitude that gives back its lambda0:
//   lonc = lambda0 + asin(((F - 1/F) / 2) tan(gamma0)) / B,
// with D and F those of the set-up's steps 7 and 8. Both arc sines need an
// argument within [-1, 1]; outside it the central line does not reach the
// latitude of origin, and there is no azimuth form.
const char* Definition(const char* projName, const ProjectionSetup& s,
                       ParameterSlots param, std::string& text) {
  const Constants& f = FamilyState<Constants>(s);
  const double gamma0 = std::atan2(f.sinGamma0, f.cosGamma0);
  const double sinAlphaOverD = std::fabs(f.D * f.sinGamma0);
  const double shift = (f.F - 1.0 / f.F) / 2.0 * std::tan(gamma0);
  if (!(sinAlphaOverD <= 1.0) || !(std::fabs(shift) <= 1.0)) {
    return kCentralLineMissesOrigin;
  }
  const double lonc = AdjustLongitude(s.lambda0 + std::asin(shift) / f.B);
  const double alpha = std::atan2(f.sinAlpha, f.cosAlpha);
  text = std::string("+proj=") + projName + " +no_uoff" +
         Degrees("lat_0", param[4]) + Degrees("lonc", lonc / kD2R) +
         Degrees("alpha", alpha / kD2R) + " +k_0=" + Number(f.k0) +
         Ellipsoid(s, s.a == s.b);
  return nullptr;
}

// Slot 5 is read and never used.
std::string Naming(ParameterSlots param) {
  return ", k0 " + Number(param[3]) + ", centre at latitude " + Latitude(param[4]) +
         ", central line through " + Latitude(param[6]) + " " + Longitude(param[7]) +
         " and " + Latitude(param[8]) + " " + Longitude(param[9]);
}

constexpr ParameterItem kItems[] = {
    {ItemForm::kScaleFactor, "THE SCALE FACTOR"},                  // slot 3
    {ItemForm::kLatitude, "THE LATITUDE OF ORIGIN"},               // slot 4
    {ItemForm::kLongitude, "THE FIFTH PARAMETER (A LONGITUDE)"},   // slot 5
    {ItemForm::kLatitude, "THE LATITUDE OF THE FIRST POINT"},      // slot 6
    {ItemForm::kLongitude, "THE LONGITUDE OF THE FIRST POINT"},    // slot 7
    {ItemForm::kLatitude, "THE LATITUDE OF THE SECOND POINT"},     // slot 8
    {ItemForm::kLongitude, "THE LONGITUDE OF THE SECOND POINT"},   // slot 9
};

}  // namespace

const ProjectionFamily kObliqueMercatorFamily = {
    "oblique Mercator", "omerc", Setup, Forward, ForwardBatch, Definition, Naming, kItems};

}  // namespace quintaro::projlib
