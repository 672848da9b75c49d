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

namespace quintaro::projlib {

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
    const double sinphi = std::sin(phi);                          // 3.
    const double cosphi = std::cos(phi);
    // The meridian distance from sin phi and cos phi (its double-angle
    // identities): the branch's transcendental evaluations are the sine and
    // cosine pairs of phi and of E.
    const double M = MeridianDistance(s.e0, s.e1, s.e2, phi, sinphi, cosphi);
    const double m = ParallelRadiusFactor(s.e, sinphi, cosphi);
    const double E = dlambda * sinphi;
    x = a * m * std::sin(E) / sinphi;                             // 4.
    y = a * ((M - s.M0) + m * (1.0 - std::cos(E)) / sinphi);      // 5.
  }
  out.x = x;
  out.y = y;
  return true;
}

}  // namespace quintaro::projlib
