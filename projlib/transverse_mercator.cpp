// Transverse Mercator (codes 1 and 6).
//
// Origin at the central meridian on the equator, no false easting or
// northing. The sphere uses the closed formulas; the ellipsoid the classic
// series in powers of A = cos(phi) * dlambda up to A^6, with the three-term
// meridian distance. On GRS80, against the exact projection: northings are off
// by up to 2.3 cm (the meridian distance, see support.cpp); the series
// itself adds below 0.1 mm within 3 degrees of the central meridian, 1.2 cm
// at 6 degrees and 40 cm at 10 degrees.
//
// On the sphere, the northing of a point more than 90 degrees of longitude
// from the central meridian comes from ArcCosine of a negative argument and
// is negative north of the equator: the far hemisphere folds back onto the
// near one.
#include <cmath>

#include "projlib/transverse_mercator.h"

#include <string>

#include "projlib/constants.h"
#include "projlib/definition_form.h"
#include "projlib/support.h"
#include "projlib/vector_math.h"

namespace quintaro::projlib {
namespace {

using Constants = TransverseMercatorConstants;

constexpr const char* kPointProjectsIntoInfinity = "POINT PROJECTS INTO INFINITY";

// 3. Ellipsoid, from dlambda and phi with its sine and cosine: tan phi in
// 3.3 and the sines of 2phi and 4phi in 3.5 are computed from them by exact
// identities.
inline void EllipsoidSeries(const ProjectionSetup& s, const Constants& f,
                            double dlambda, double phi, double sinphi,
                            double co, double& x, double& y) {
  const double a = s.a;
  const double k0 = f.k0;
  const double es = s.es;
  const double esp = f.esp;
  const double A = co * dlambda;                                     // 3.1
  const double A2 = A * A;
  const double C = esp * co * co;                                    // 3.2
  const double tq = sinphi / co;  // 3.3, tan phi as sin phi / cos phi
  const double T = tq * tq;
  const double N = a / std::sqrt(1.0 - es * sinphi * sinphi);        // 3.4
  // 3.5, MeridianDistance with its double-angle identities.
  const double M = a * MeridianDistance(f.e0, f.e1, f.e2, phi, sinphi, co);
  // In 3.7, 3.9 and 3.10 each division by a constant (20, 6, 30, 24) is
  // a multiplication by its reciprocal, folded when compiling: the
  // divider is the bottleneck of this branch.
  const double F = 5.0 - 18.0 * T + T * T + 72.0 * C - 58.0 * esp;   // 3.6
  const double G =                                                   // 3.7
      1.0 + (1.0 - T + C + A2 * F * (1.0 / 20.0)) * A2 * (1.0 / 6.0);
  x = k0 * N * A * G;                                                // 3.8
  const double H = 5.0 - T + 9.0 * C + 4.0 * C * C +                 // 3.9
                   (61.0 - 58.0 * T + T * T + 600.0 * C - 330.0 * esp) *
                       A2 * (1.0 / 30.0);
  y = k0 * ((M - f.M0) + (0.5 + A2 * H * (1.0 / 24.0)) * N * tq * A2);  // 3.10
}

bool Setup(ProjectionSetup& s, ParameterSlots param, Messages& /*messages*/) {
  Constants& f = StartFamilyState<Constants>(s);
  // 1. Series coefficients of the meridian distance.
  SetMeridianSeries(s, f.e0, f.e1, f.e2);
  s.lambda0 = param[3] * kD2R;                             // 2.
  f.k0 = param[4];                                         // 3.
  f.phi0 = 0.0;                                            // 4.
  f.M0 = s.a * MeridianDistance(f.e0, f.e1, f.e2, f.phi0);  // 5.
  f.sphere = true;                                         // 6.
  if (s.e >= kTau) {                                       // 7.
    f.sphere = false;
    f.esp = s.es / (1.0 - s.es);
  }
  return true;
}

bool Forward(const ProjectionSetup& s, double lambda, double phi,
             TransformOutput& out, Messages& messages) {
  const Constants& f = FamilyState<Constants>(s);
  const double a = s.a;
  const double k0 = f.k0;
  // 1.
  const double dlambda = AdjustLongitude(lambda - s.lambda0);
  double x = 0.0;
  double y = 0.0;
  if (f.sphere) {
    // 2. Sphere.
    const double B = std::sin(dlambda) * std::cos(phi);                // 2.1
    if (std::fabs(std::fabs(B) - 1.0) <= kEpsilon) {                   // 2.2
      messages.Line(kPointProjectsIntoInfinity);
      return false;
    }
    x = 0.5 * std::log((1.0 + B) / (1.0 - B)) * a * k0;                // 2.3
    double c = ArcCosine((std::cos(dlambda) / std::sqrt(1.0 - B * B)) *  // 2.4
                         std::cos(phi));
    if (phi < 0.0) c = -c;                                             // 2.5
    y = (c - f.phi0) * a * k0;                                         // 2.6
  } else {
    // 3. Ellipsoid. sin phi and cos phi are the only transcendental
    // evaluations of the branch (one sine and cosine pair).
    EllipsoidSeries(s, f, dlambda, phi, std::sin(phi), std::cos(phi), x, y);
  }
  out.x = x;
  out.y = y;
  return true;
}

void ForwardBatch(const ProjectionSetup& s, const double* lambda,
                  const double* phi, int count, double* x, double* y,
                  bool* refused, Messages& messages) {
  const Constants& f = FamilyState<Constants>(s);
  if (f.sphere) {
    ForwardEach(Forward, s, lambda, phi, count, x, y, refused, messages);
    return;
  }
  // 3. Ellipsoid: the sine and cosine pairs of every phi first.
  double sinphi[kBatchSize];
  double co[kBatchSize];
  vectormath::SinCos(phi, sinphi, co, count);
  for (int i = 0; i < count; ++i) {
    const double dlambda = AdjustLongitude(lambda[i] - s.lambda0);  // 1.
    EllipsoidSeries(s, f, dlambda, phi[i], sinphi[i], co[i], x[i], y[i]);
    refused[i] = false;
  }
}

// lat_0=0: y is counted from the equator. The sphere is the one the set-up
// takes, equal axes or an eccentricity below tau.
const char* Definition(const char* projName, const ProjectionSetup& s,
                       ParameterSlots param, std::string& text) {
  text = std::string("+proj=") + projName + " +lat_0=0" +
         Degrees("lon_0", param[3]) + " +k_0=" + Number(param[4]) +
         Ellipsoid(s, FamilyState<Constants>(s).sphere);
  return nullptr;
}

std::string Naming(ParameterSlots param) {
  return ", central meridian " + Longitude(param[3]) + ", k0 " + Number(param[4]);
}

constexpr ParameterItem kItems[] = {
    {ItemForm::kLongitude, "THE CENTRAL MERIDIAN"},  // slot 3
    {ItemForm::kScaleFactor, "THE SCALE FACTOR"},    // slot 4
};

}  // namespace

const ProjectionFamily kTransverseMercatorFamily = {
    "transverse Mercator", "tmerc", Setup, Forward, ForwardBatch, Definition, Naming, kItems};

}  // namespace quintaro::projlib
