// Conic projections with two standard parallels: Albers equal-area (code 2),
// Lambert conformal (code 3) and equidistant (code 8), on the ellipsoid or,
// with equal axes, on the sphere. The origin is on the equator (phi0 = 0):
// y is counted from the equator and x from the central meridian, with no
// false easting or northing.
//
// The three share the set-up beginning (the standard parallels, the check
// on parallels symmetric about the equator, the central meridian), the
// one-parallel case and the end of the forward step (polar to plane); they
// differ in the radius of a parallel.
#include "projlib/conic.h"

#include <cmath>
#include <string>

#include "projlib/constants.h"
#include "projlib/definition_form.h"
#include "projlib/support.h"
#include "projlib/vector_math.h"

namespace quintaro::projlib {
namespace {

using Constants = ConicConstants;

constexpr const char* kOppositeParallels1 =
    " EQUAL LATITUDES FOR ST. PARALLELS ON OPPOSITE ";
constexpr const char* kOppositeParallels2 = " SIDES OF EQUATOR";
constexpr const char* kCannotProject = "POINT CANNOT BE PROJECTED";

// A set-up whose constants come out infinite or not a number (axes with
// b > a, parallels beyond the poles, a cone constant of zero) is refused
// with no message of its own (AllFinite), and its points are left out.

// The standard parallels in radians.
struct StandardParallels {
  double phi1;
  double phi2;
};

// Common beginning of the three set-ups.
bool ConicBeginning(ProjectionSetup& s, Constants& f, ParameterSlots param,
                    Messages& messages, StandardParallels& p) {
  // 1.
  p.phi1 = param[3] * kD2R;
  p.phi2 = param[4] * kD2R;
  // 2. Parallels symmetric about the equator, or both on it: no cone.
  if (std::fabs(p.phi1 + p.phi2) < kEpsilon) {
    messages.Line(kOppositeParallels1);
    messages.Line(kOppositeParallels2);
    return false;
  }
  // 3.
  s.lambda0 = param[5] * kD2R;
  f.phi0 = 0.0;
  return true;
}

// The one-parallel case: the cone touches the parallel phi1, n = sin phi1.
bool OneParallel(const StandardParallels& p) {
  return std::fabs(p.phi1 - p.phi2) < kEpsilon;
}

// The angle theta of the point's meridian on the developed cone.
double ConicTheta(const ProjectionSetup& s, const Constants& f,
                  double lambda) {
  return f.n * AdjustLongitude(lambda - s.lambda0);
}

// Common end of the three forward steps, from the radius rho of the
// point's parallel and the sine and cosine of its theta. A result that is
// not a finite number is not written.
bool ConicEndFromSinCos(const Constants& f, double rho, double sintheta,
                        double costheta, double& x, double& y) {
  const double px = rho * sintheta;
  const double py = f.rho0 - rho * costheta;
  if (!std::isfinite(px) || !std::isfinite(py)) return false;
  x = px;
  y = py;
  return true;
}

// The same end from the point's longitude, for the per-point steps.
bool ConicEnd(const ProjectionSetup& s, const Constants& f, double lambda,
              double rho, TransformOutput& out) {
  const double theta = ConicTheta(s, f, lambda);
  return ConicEndFromSinCos(f, rho, std::sin(theta), std::cos(theta), out.x,
                            out.y);
}

// The sine and cosine pairs of every point's theta, for the batch steps.
void ConicThetas(const ProjectionSetup& s, const Constants& f,
                 const double* lambda, int count, double* sintheta,
                 double* costheta) {
  double theta[kBatchSize];
  for (int i = 0; i < count; ++i) theta[i] = ConicTheta(s, f, lambda[i]);
  vectormath::SinCos(theta, sintheta, costheta, count);
}

// Albers equal-area conic.

bool AlbersSetup(ProjectionSetup& s, ParameterSlots param,
                  Messages& messages) {
  Constants& f = StartFamilyState<Constants>(s);
  // 1.
  StandardParallels p{};
  if (!ConicBeginning(s, f, param, messages, p)) return false;
  // 2.
  const double s1 = std::sin(p.phi1);
  const double c1 = std::cos(p.phi1);
  const double m1 = ParallelRadiusFactor(s.e, s1, c1);
  const double q1 = AuthalicQ(s.e, s1, c1);
  // 3.
  const double s2 = std::sin(p.phi2);
  const double c2 = std::cos(p.phi2);
  const double m2 = ParallelRadiusFactor(s.e, s2, c2);
  const double q2 = AuthalicQ(s.e, s2, c2);
  // 4.
  const double q0 = AuthalicQ(s.e, std::sin(f.phi0), std::cos(f.phi0));
  // 5.
  f.n = OneParallel(p) ? s1 : (m1 * m1 - m2 * m2) / (q2 - q1);
  // 6.
  f.C = m1 * m1 + f.n * q1;
  // 7.
  f.rho0 = s.a * std::sqrt(f.C - f.n * q0) / f.n;
  return AllFinite({s.lambda0, f.n, f.C, f.rho0});
}

bool AlbersForward(const ProjectionSetup& s, double lambda, double phi,
                   TransformOutput& out, Messages&) {
  const Constants& f = FamilyState<Constants>(s);
  // 1. (AuthalicQ does not use cos phi: it is not computed.)
  const double q = AuthalicQ(s.e, std::sin(phi));
  // 2. (C - n q is negative only for parameters beyond the poles; the
  // point is then not written.)
  const double rho = s.a * std::sqrt(f.C - f.n * q) / f.n;
  // 3.
  return ConicEnd(s, f, lambda, rho, out);
}

void AlbersForwardBatch(const ProjectionSetup& s, const double* lambda,
                        const double* phi, int count, double* x, double* y,
                        bool* refused, Messages&) {
  const Constants& f = FamilyState<Constants>(s);
  // 1. The sines of every phi and, off the sphere, the logarithms of
  // AuthalicQ.
  double sinphi[kBatchSize];
  double cosphi[kBatchSize];
  vectormath::SinCos(phi, sinphi, cosphi, count);
  double q[kBatchSize];
  if (s.e < kTau) {
    for (int i = 0; i < count; ++i) q[i] = AuthalicQ(s.e, sinphi[i]);
  } else {
    double ratio[kBatchSize];
    for (int i = 0; i < count; ++i) ratio[i] = EccentricityRatio(s.e, sinphi[i]);
    double lnRatio[kBatchSize];
    vectormath::Log(ratio, lnRatio, count);
    for (int i = 0; i < count; ++i) {
      q[i] = AuthalicQFromLog(s.e, sinphi[i], lnRatio[i]);
    }
  }
  double sintheta[kBatchSize];
  double costheta[kBatchSize];
  ConicThetas(s, f, lambda, count, sintheta, costheta);
  for (int i = 0; i < count; ++i) {
    const double rho = s.a * std::sqrt(f.C - f.n * q[i]) / f.n;     // 2.
    refused[i] = !ConicEndFromSinCos(f, rho, sintheta[i], costheta[i],  // 3.
                                     x[i], y[i]);
  }
}

// Lambert conformal conic.

bool LambertConformalSetup(ProjectionSetup& s, ParameterSlots param,
                            Messages& messages) {
  Constants& f = StartFamilyState<Constants>(s);
  // 1.
  StandardParallels p{};
  if (!ConicBeginning(s, f, param, messages, p)) return false;
  // 2.
  const double s1 = std::sin(p.phi1);
  const double c1 = std::cos(p.phi1);
  const double m1 = ParallelRadiusFactor(s.e, s1, c1);
  const double t1 = ConformalT(s.e, p.phi1, s1);
  // 3.
  const double s2 = std::sin(p.phi2);
  const double c2 = std::cos(p.phi2);
  const double m2 = ParallelRadiusFactor(s.e, s2, c2);
  const double t2 = ConformalT(s.e, p.phi2, s2);
  // 4.
  const double t0 = ConformalT(s.e, f.phi0, std::sin(f.phi0));
  // 5.
  f.n = OneParallel(p) ? s1 : std::log(m1 / m2) / std::log(t1 / t2);
  // 6.
  f.F = m1 / (f.n * std::pow(t1, f.n));
  // 7.
  f.rho0 = s.a * f.F * std::pow(t0, f.n);
  return AllFinite({s.lambda0, f.n, f.F, f.rho0});
}

bool LambertConformalForward(const ProjectionSetup& s, double lambda,
                             double phi, TransformOutput& out,
                             Messages& messages) {
  const Constants& f = FamilyState<Constants>(s);
  double rho = 0.0;
  if (std::fabs(std::fabs(phi) - kHalfPi) > kEpsilon) {
    // 1. Away from the poles.
    // (t^n as exp(n ln t), ln t from the sine and cosine pair of phi:
    // ConformalLogT, no tangent and no power.)
    const double lnt = ConformalLogT(s.e, std::sin(phi), std::cos(phi));
    rho = s.a * f.F * std::exp(f.n * lnt);
  } else if (phi * f.n > 0.0) {
    // 2. The pole on the side of the cone's apex is the apex.
    rho = 0.0;
  } else {
    // 2. The other pole lies at infinity.
    messages.Line(kCannotProject);
    return false;
  }
  // 3.
  return ConicEnd(s, f, lambda, rho, out);
}

void LambertConformalForwardBatch(const ProjectionSetup& s,
                                  const double* lambda, const double* phi,
                                  int count, double* x, double* y,
                                  bool* refused, Messages& messages) {
  const Constants& f = FamilyState<Constants>(s);
  // 1. exp(n ln t) of every point at once, ln t from the logarithms of its
  // two factors (the poles' values are computed and not used).
  double lnt[kBatchSize];
  ConformalLogTs(s.e, phi, count, lnt);
  double nlnt[kBatchSize];
  for (int i = 0; i < count; ++i) nlnt[i] = f.n * lnt[i];
  double tn[kBatchSize];
  vectormath::Exp(nlnt, tn, count);
  double sintheta[kBatchSize];
  double costheta[kBatchSize];
  ConicThetas(s, f, lambda, count, sintheta, costheta);
  for (int i = 0; i < count; ++i) {
    double rho = 0.0;
    if (std::fabs(std::fabs(phi[i]) - kHalfPi) > kEpsilon) {
      rho = s.a * f.F * tn[i];                                      // 1.
    } else if (phi[i] * f.n > 0.0) {
      rho = 0.0;                                                    // 2.
    } else {
      messages.Line(kCannotProject);
      refused[i] = true;
      continue;
    }
    refused[i] = !ConicEndFromSinCos(f, rho, sintheta[i], costheta[i],  // 3.
                                     x[i], y[i]);
  }
}

// Equidistant conic.

bool EquidistantConicSetup(ProjectionSetup& s, ParameterSlots param,
                            Messages& messages) {
  Constants& f = StartFamilyState<Constants>(s);
  // 1. Series coefficients of the meridian distance.
  SetMeridianSeries(s, f.e0, f.e1, f.e2);
  // 2.
  StandardParallels p{};
  if (!ConicBeginning(s, f, param, messages, p)) return false;
  // 3.
  const double s1 = std::sin(p.phi1);
  const double c1 = std::cos(p.phi1);
  const double m1 = ParallelRadiusFactor(s.e, s1, c1);
  const double M1 = MeridianDistance(f.e0, f.e1, f.e2, p.phi1);
  // 4.
  const double s2 = std::sin(p.phi2);
  const double c2 = std::cos(p.phi2);
  const double m2 = ParallelRadiusFactor(s.e, s2, c2);
  const double M2 = MeridianDistance(f.e0, f.e1, f.e2, p.phi2);
  // 5.
  f.n = OneParallel(p) ? s1 : (m1 - m2) / (M2 - M1);
  // 6.
  f.G = m1 / f.n + M1;
  // 7.
  const double M0 = MeridianDistance(f.e0, f.e1, f.e2, f.phi0);
  // 8.
  f.rho0 = s.a * (f.G - M0);
  return AllFinite({s.lambda0, f.e0, f.e1, f.e2, f.n, f.G, f.rho0});
}

bool EquidistantConicForward(const ProjectionSetup& s, double lambda,
                             double phi, TransformOutput& out, Messages&) {
  const Constants& f = FamilyState<Constants>(s);
  // 1. The meridian distance from one sine and cosine pair of phi (its
  // double-angle identities) instead of the sines of 2phi and 4phi.
  const double M =
      MeridianDistance(f.e0, f.e1, f.e2, phi, std::sin(phi), std::cos(phi));
  // 2.
  const double rho = s.a * (f.G - M);
  // 3.
  return ConicEnd(s, f, lambda, rho, out);
}

void EquidistantConicForwardBatch(const ProjectionSetup& s,
                                  const double* lambda, const double* phi,
                                  int count, double* x, double* y,
                                  bool* refused, Messages&) {
  const Constants& f = FamilyState<Constants>(s);
  double sinphi[kBatchSize];
  double cosphi[kBatchSize];
  vectormath::SinCos(phi, sinphi, cosphi, count);
  double sintheta[kBatchSize];
  double costheta[kBatchSize];
  ConicThetas(s, f, lambda, count, sintheta, costheta);
  for (int i = 0; i < count; ++i) {
    const double M =                                                // 1.
        MeridianDistance(f.e0, f.e1, f.e2, phi[i], sinphi[i], cosphi[i]);
    const double rho = s.a * (f.G - M);                             // 2.
    refused[i] = !ConicEndFromSinCos(f, rho, sintheta[i], costheta[i],  // 3.
                                     x[i], y[i]);
  }
}

// The three conics' definition: lat_0=0, y is counted from the equator.
const char* Definition(const char* projName, const ProjectionSetup& s,
                       ParameterSlots param, std::string& text) {
  text = std::string("+proj=") + projName + Degrees("lat_1", param[3]) +
         Degrees("lat_2", param[4]) + " +lat_0=0" + Degrees("lon_0", param[5]) +
         Ellipsoid(s, s.a == s.b);
  return nullptr;
}

std::string Naming(ParameterSlots param) {
  return ", standard parallels " + Latitude(param[3]) + " and " + Latitude(param[4]) +
         ", central meridian " + Longitude(param[5]);
}

constexpr ParameterItem kItems[] = {
    {ItemForm::kLatitude, "THE FIRST STANDARD PARALLEL"},   // slot 3
    {ItemForm::kLatitude, "THE SECOND STANDARD PARALLEL"},  // slot 4
    {ItemForm::kLongitude, "THE CENTRAL MERIDIAN"},         // slot 5
};

}  // namespace

const ProjectionFamily kAlbersFamily = {"Albers equal-area conic", "aea", AlbersSetup, AlbersForward,
                                  AlbersForwardBatch, Definition, Naming, kItems};
const ProjectionFamily kLambertConformalFamily = {
    "Lambert conformal conic", "lcc", LambertConformalSetup, LambertConformalForward,
    LambertConformalForwardBatch, Definition, Naming, kItems};
const ProjectionFamily kEquidistantConicFamily = {
    "equidistant conic", "eqdc", EquidistantConicSetup, EquidistantConicForward,
    EquidistantConicForwardBatch, Definition, Naming, kItems};

}  // namespace quintaro::projlib
