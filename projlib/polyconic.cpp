// Polyconic, American form (code 5).
//
// Every parallel is the true-length arc of its own tangent cone; the central
// meridian is true to scale. Closed formulas apart from the meridian distance,
// which is the three-term series (see support.cpp). Origin on the equator at
// the central meridian, no false easting or northing.
//
// Points within tau of the equator, where the general rule divides by
// sin phi, take the equator rule: x = a * dlambda and y = a * (M - M0), the
// limits of the general rule as phi goes to 0. The northing keeps the
// meridian distance: tau radian of latitude is 64 cm on the Earth, and a
// northing of 0 would move such points by up to that much. The step left at
// the bound is the general rule's a * dlambda^2 * tau / 2, 1 cm at 10 degrees
// from the central meridian.
#include <cmath>

#include "projlib/constants.h"
#include "projlib/families.h"
#include "projlib/support.h"
#include "projlib/vector_math.h"

namespace quintaro::projlib {
namespace {

// 4. and 5., off the equator, from the sine and cosine pairs of phi and of
// E = dlambda sin phi. The meridian distance comes from sin phi and cos phi
// (its double-angle identities).
void GeneralRule(const ProjectionSetup& s, double phi, double sinphi,
                 double cosphi, double sinE, double cosE, double& x,
                 double& y) {
  const double a = s.a;
  const double M = MeridianDistance(s.e0, s.e1, s.e2, phi, sinphi, cosphi);
  const double m = ParallelRadiusFactor(s.e, sinphi, cosphi);
  x = a * m * sinE / sinphi;                                      // 4.
  y = a * ((M - s.M0) + m * (1.0 - cosE) / sinphi);               // 5.
}

}  // namespace

bool PolyconicSetup(ProjectionSetup& s, const double param[10],
                    Messages& /*messages*/) {
  // 1. Series coefficients of the meridian distance.
  SetMeridianSeries(s);
  s.lambda0 = param[3] * kD2R;                           // 2.
  s.phi0 = 0.0;                                          // 3.
  s.M0 = MeridianDistance(s.e0, s.e1, s.e2, s.phi0);     // 4.
  return true;
}

bool PolyconicForward(const ProjectionSetup& s, double lambda, double phi,
                      TransformOutput& out, Messages& /*messages*/) {
  const double a = s.a;
  const double dlambda = AdjustLongitude(lambda - s.lambda0);     // 1.
  double x = 0.0;
  double y = 0.0;
  if (std::fabs(phi) <= kTau) {                                   // 2.
    x = a * dlambda;
    y = a * (MeridianDistance(s.e0, s.e1, s.e2, phi) - s.M0);
  } else {
    // The branch's transcendental evaluations are the sine and cosine
    // pairs of phi and of E.
    const double sinphi = std::sin(phi);                          // 3.
    const double cosphi = std::cos(phi);
    const double E = dlambda * sinphi;
    GeneralRule(s, phi, sinphi, cosphi, std::sin(E), std::cos(E), x, y);
  }
  out.x = x;
  out.y = y;
  return true;
}

void PolyconicForwardBatch(const ProjectionSetup& s, const double* lambda,
                           const double* phi, int count, double* x, double* y,
                           bool* refused, Messages& messages) {
  // 3. The sine and cosine pairs of every phi, then of every E.
  double sinphi[kBatchSize];
  double cosphi[kBatchSize];
  vectormath::SinCos(phi, sinphi, cosphi, count);
  double E[kBatchSize];
  for (int i = 0; i < count; ++i) {
    const double dlambda = AdjustLongitude(lambda[i] - s.lambda0);  // 1.
    E[i] = dlambda * sinphi[i];
  }
  double sinE[kBatchSize];
  double cosE[kBatchSize];
  vectormath::SinCos(E, sinE, cosE, count);
  for (int i = 0; i < count; ++i) {
    if (std::fabs(phi[i]) <= kTau) {                              // 2.
      ForwardEach(PolyconicForward, s, lambda + i, phi + i, 1, x + i, y + i,
                  refused + i, messages);
      continue;
    }
    GeneralRule(s, phi[i], sinphi[i], cosphi[i], sinE[i], cosE[i], x[i], y[i]);
    refused[i] = false;
  }
}

}  // namespace quintaro::projlib
