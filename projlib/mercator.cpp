// Mercator, normal aspect (code 4).
//
// Closed formulas on the ellipsoid and the sphere: x from the longitude
// difference, y from the conformal function t. True scale along the parallel
// phi1 (the parameter file leaves it at the equator). No false easting or
// northing. The poles project to infinity and are refused.
#include <cmath>

#include "projlib/mercator.h"

#include <string>

#include "projlib/constants.h"
#include "projlib/definition_form.h"
#include "projlib/support.h"

namespace quintaro::projlib {
namespace {

using Constants = MercatorConstants;

constexpr const char* kCannotComputeAtPoles =
    "TRANSFORMATION CANNOT BE COMPUTED AT THE POLES";

// 3. and 4., from ln t.
void PlanePoint(const ProjectionSetup& s, const Constants& f, double lambda,
                double lnt, TransformOutput& out) {
  const double x = s.a * f.m1 * AdjustLongitude(lambda - s.lambda0);  // 3.
  const double y = -s.a * lnt * f.m1;                                // 4.
  out.x = x;
  out.y = y;
}

bool Setup(ProjectionSetup& s, ParameterSlots param, Messages& /*messages*/) {
  Constants& f = StartFamilyState<Constants>(s);
  s.lambda0 = param[3] * kD2R;                          // 1.
  const double phi1 = param[4] * kD2R;                  // 2.
  const double sinphi1 = std::sin(phi1);                // 3.
  f.m1 = std::cos(phi1) / std::sqrt(1.0 - s.es * sinphi1 * sinphi1);
  return true;
}

bool Forward(const ProjectionSetup& s, double lambda, double phi,
             TransformOutput& out, Messages& messages) {
  if (std::fabs(std::fabs(phi) - kHalfPi) <= kEpsilon) {             // 1.
    messages.Line(kCannotComputeAtPoles);
    return false;
  }
  // 2. and 4. take only the logarithm of t: ln t from the sine and cosine
  // pair of phi (ConformalLogT: no tangent, no power).
  const double lnt = ConformalLogT(s.e, std::sin(phi), std::cos(phi));
  PlanePoint(s, FamilyState<Constants>(s), lambda, lnt, out);
  return true;
}

void ForwardBatch(const ProjectionSetup& s, const double* lambda,
                  const double* phi, int count, double* x, double* y,
                  bool* refused, Messages& messages) {
  const Constants& f = FamilyState<Constants>(s);
  // 2. ln t, every point's at once.
  double lnt[kBatchSize];
  ConformalLogTs(s.e, phi, count, lnt);
  for (int i = 0; i < count; ++i) {
    if (std::fabs(std::fabs(phi[i]) - kHalfPi) <= kEpsilon) {        // 1.
      messages.Line(kCannotComputeAtPoles);
      refused[i] = true;
      continue;
    }
    TransformOutput out;
    PlanePoint(s, f, lambda[i], lnt[i], out);
    x[i] = out.x;
    y[i] = out.y;
    refused[i] = false;
  }
}

// No lat_ts: the true-scale parallel is the equator (slot 4 is never read).
const char* Definition(const char* projName, const ProjectionSetup& s,
                       ParameterSlots param, std::string& text) {
  text = std::string("+proj=") + projName + Degrees("lon_0", param[3]) +
         Ellipsoid(s, s.a == s.b);
  return nullptr;
}

}  // namespace

const ProjectionFamily kMercatorFamily = {
    "Mercator", "merc", Setup, Forward, ForwardBatch, Definition, CentralMeridianNaming,
    kCentralMeridianItems};

}  // namespace quintaro::projlib
