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

#include "projlib/polyconic.h"

#include <string>

#include "projlib/constants.h"
#include "projlib/definition_form.h"
#include "projlib/support.h"
#include "projlib/vector_math.h"

namespace quintaro::projlib {
namespace {

using Constants = PolyconicConstants;

// 4. and 5., off the equator, from the sine and cosine pairs of phi and of
// E = dlambda sin phi. The meridian distance comes from sin phi and cos phi
// (its double-angle identities).
void GeneralRule(const ProjectionSetup& s, const Constants& f, double phi,
                 double sinphi, double cosphi, double sinE, double cosE,
                 double& x, double& y) {
  const double a = s.a;
  const double M = MeridianDistance(f.e0, f.e1, f.e2, phi, sinphi, cosphi);
  const double m = ParallelRadiusFactor(s.e, sinphi, cosphi);
  x = a * m * sinE / sinphi;                                      // 4.
  y = a * ((M - f.M0) + m * (1.0 - cosE) / sinphi);               // 5.
}

bool Setup(ProjectionSetup& s, ParameterSlots param, Messages& /*messages*/) {
  Constants& f = StartFamilyState<Constants>(s);
  // 1. Series coefficients of the meridian distance.
  SetMeridianSeries(s, f.e0, f.e1, f.e2);
  s.lambda0 = param[3] * kD2R;                           // 2.
  f.phi0 = 0.0;                                          // 3.
  f.M0 = MeridianDistance(f.e0, f.e1, f.e2, f.phi0);     // 4.
  return true;
}

bool Forward(const ProjectionSetup& s, double lambda, double phi,
             TransformOutput& out, Messages& /*messages*/) {
  const Constants& f = FamilyState<Constants>(s);
  const double a = s.a;
  const double dlambda = AdjustLongitude(lambda - s.lambda0);     // 1.
  double x = 0.0;
  double y = 0.0;
  if (std::fabs(phi) <= kTau) {                                   // 2.
    x = a * dlambda;
    y = a * (MeridianDistance(f.e0, f.e1, f.e2, phi) - f.M0);
  } else {
    // The branch's transcendental evaluations are the sine and cosine
    // pairs of phi and of E.
    const double sinphi = std::sin(phi);                          // 3.
    const double cosphi = std::cos(phi);
    const double E = dlambda * sinphi;
    GeneralRule(s, f, phi, sinphi, cosphi, std::sin(E), std::cos(E), x, y);
  }
  out.x = x;
  out.y = y;
  return true;
}

void ForwardBatch(const ProjectionSetup& s, const double* lambda,
                  const double* phi, int count, double* x, double* y,
                  bool* refused, Messages& messages) {
  const Constants& f = FamilyState<Constants>(s);
  // 3. The sine and cosine pairs of every phi, then of every E.
  double sinphi[kBatchSize];
  double cosphi[kBatchSize];
  vectormath::SinCos(phi, sinphi, cosphi, count);
  double dlambda[kBatchSize];
  AdjustLongitudes(lambda, s.lambda0, count, dlambda);  // 1.
  double E[kBatchSize];
  for (int i = 0; i < count; ++i) E[i] = dlambda[i] * sinphi[i];
  double sinE[kBatchSize];
  double cosE[kBatchSize];
  vectormath::SinCos(E, sinE, cosE, count);
  for (int i = 0; i < count; ++i) {
    if (std::fabs(phi[i]) <= kTau) {                              // 2.
      ForwardEach(Forward, s, lambda + i, phi + i, 1, x + i, y + i,
                  refused + i, messages);
      continue;
    }
    GeneralRule(s, f, phi[i], sinphi[i], cosphi[i], sinE[i], cosE[i], x[i],
                y[i]);
    refused[i] = false;
  }
}

// lat_0=0: y is counted from the equator.
const char* Definition(const char* projName, const ProjectionSetup& s,
                       ParameterSlots param, std::string& text) {
  text = std::string("+proj=") + projName + " +lat_0=0" +
         Degrees("lon_0", param[3]) + Ellipsoid(s, s.a == s.b);
  return nullptr;
}

}  // namespace

const ProjectionFamily kPolyconicFamily = {
    "polyconic", "poly", Setup, Forward, ForwardBatch, Definition, CentralMeridianNaming,
    kCentralMeridianItems};

}  // namespace quintaro::projlib
