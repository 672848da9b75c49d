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

#include "projlib/constants.h"
#include "projlib/families.h"
#include "projlib/support.h"
#include "projlib/vector_math.h"

namespace quintaro::projlib {
namespace {

constexpr const char* kPointProjectsIntoInfinity = "POINT PROJECTS INTO INFINITY";

// 3. Ellipsoid, from dlambda and phi with its sine and cosine: tan phi in
// 3.3 and the sines of 2phi and 4phi in 3.5 are computed from them by exact
// identities.
inline void EllipsoidSeries(const ProjectionSetup& s, double dlambda,
                            double phi, double sinphi, double co, double& x,
                            double& y) {
  const double a = s.a;
  const double k0 = s.k0;
  const double es = s.es;
  const double esp = s.esp;
  const double A = co * dlambda;                                     // 3.1
  const double A2 = A * A;
  const double C = esp * co * co;                                    // 3.2
  const double tq = sinphi / co;  // 3.3, tan phi as sin phi / cos phi
  const double T = tq * tq;
  const double N = a / std::sqrt(1.0 - es * sinphi * sinphi);        // 3.4
  // 3.5, MeridianDistance with its double-angle identities.
  const double M = a * MeridianDistance(s.e0, s.e1, s.e2, phi, sinphi, co);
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
  y = k0 * ((M - s.M0) + (0.5 + A2 * H * (1.0 / 24.0)) * N * tq * A2);  // 3.10
}

}  // namespace

bool TransverseMercatorSetup(ProjectionSetup& s, const double param[10],
                             Messages& /*messages*/) {
  // 1. Series coefficients of the meridian distance.
  SetMeridianSeries(s);
  s.lambda0 = param[3] * kD2R;                             // 2.
  s.k0 = param[4];                                         // 3.
  s.phi0 = 0.0;                                            // 4.
  s.M0 = s.a * MeridianDistance(s.e0, s.e1, s.e2, s.phi0);  // 5.
  s.sphere = true;                                         // 6.
  if (s.e >= kTau) {                                       // 7.
    s.sphere = false;
    s.esp = s.es / (1.0 - s.es);
  }
  return true;
}

bool TransverseMercatorForward(const ProjectionSetup& s, double lambda,
                               double phi, TransformOutput& out,
                               Messages& messages) {
  const double a = s.a;
  const double k0 = s.k0;
  // 1.
  const double dlambda = AdjustLongitude(lambda - s.lambda0);
  double x = 0.0;
  double y = 0.0;
  if (s.sphere) {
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
    y = (c - s.phi0) * a * k0;                                         // 2.6
  } else {
    // 3. Ellipsoid. sin phi and cos phi are the only transcendental
    // evaluations of the branch (one sine and cosine pair).
    EllipsoidSeries(s, dlambda, phi, std::sin(phi), std::cos(phi), x, y);
  }
  out.x = x;
  out.y = y;
  return true;
}

void TransverseMercatorForwardBatch(const ProjectionSetup& s,
                                    const double* lambda, const double* phi,
                                    int count, double* x, double* y,
                                    bool* refused, Messages& messages) {
  if (s.sphere) {
    ForwardEach(TransverseMercatorForward, s, lambda, phi, count, x, y,
                refused, messages);
    return;
  }
  // 3. Ellipsoid: the sine and cosine pairs of every phi first.
  double sinphi[kBatchSize];
  double co[kBatchSize];
  vectormath::SinCos(phi, sinphi, co, count);
  for (int i = 0; i < count; ++i) {
    const double dlambda = AdjustLongitude(lambda[i] - s.lambda0);  // 1.
    EllipsoidSeries(s, dlambda, phi[i], sinphi[i], co[i], x[i], y[i]);
    refused[i] = false;
  }
}

}  // namespace quintaro::projlib
