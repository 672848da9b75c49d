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

#include <algorithm>
#include <string>

#include "projlib/constants.h"
#include "projlib/definition_form.h"
#include "projlib/support.h"
#include "projlib/transverse_mercator_series.h"
#include "projlib/vector_math.h"

namespace quintaro::projlib {
namespace {

using Constants = TransverseMercatorConstants;

constexpr const char* kPointProjectsIntoInfinity = "POINT PROJECTS INTO INFINITY";

// 3. Ellipsoid: the series (projlib/transverse_mercator_series.h) reads
// these constants of the set-up.
TransverseMercatorSeriesConstants SeriesConstants(const ProjectionSetup& s,
                                                  const Constants& f) {
  TransverseMercatorSeriesConstants c;
  c.a = s.a;
  c.es = s.es;
  c.k0 = f.k0;
  c.esp = f.esp;
  c.e0 = f.e0;
  c.e1 = f.e1;
  c.e2 = f.e2;
  c.M0 = f.M0;
  return c;
}

double SquareRoot(double v) { return std::sqrt(v); }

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
    TransverseMercatorSeries(SeriesConstants(s, f), dlambda, phi, std::sin(phi),
                             std::cos(phi), x, y, SquareRoot);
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
  // 3. Ellipsoid: the sine and cosine of every phi and the dlambda of
  // step 1. first, then the series over the arrays, in vectors on the
  // vector paths.
  double sinphi[kBatchSize];
  double co[kBatchSize];
  vectormath::SinCos(phi, sinphi, co, count);
  double dlambda[kBatchSize];
  AdjustLongitudes(lambda, s.lambda0, count, dlambda);  // 1.
  std::fill_n(refused, count, false);
  const TransverseMercatorSeriesConstants c = SeriesConstants(s, f);
  switch (vectormath::ActivePath()) {
    case vectormath::Path::kAvx512:
      avx512::TransverseMercatorSeries(c, dlambda, phi, sinphi, co, count, x, y);
      return;
    case vectormath::Path::kAvx2:
      avx2::TransverseMercatorSeries(c, dlambda, phi, sinphi, co, count, x, y);
      return;
    case vectormath::Path::kPlain:
      break;
  }
  for (int i = 0; i < count; ++i) {
    TransverseMercatorSeries(c, dlambda[i], phi[i], sinphi[i], co[i], x[i], y[i], SquareRoot);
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
