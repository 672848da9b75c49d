// Names of a declared coordinate system: the projection as its family
// names itself and its parameters, and the ellipsoid.
#include "gdal/crs_names.h"

#include "format/upper.h"
#include "gdal/ellipsoids.h"
#include "projlib/codes.h"
#include "projlib/definition_form.h"
#include "projlib/families.h"

namespace quintaro::gdal {

namespace {

using projlib::Number;

std::string Capitalised(std::string text) {
  if (!text.empty()) text[0] = format::UpperAscii(text[0]);
  return text;
}

// The projection's name and parameters, as its family names them.
std::string Projection(const projlib::ProjectionParameters& p) {
  const projlib::ProjectionCode* entry = projlib::FindCode(p.code);
  if (entry == nullptr) return "Unknown projection";
  return Capitalised(entry->family->name) + entry->family->naming(projlib::ParameterSlots(p.param));
}

}  // namespace

CrsNames NameCoordinateSystem(const projlib::ProjectionParameters& p, double a, double b) {
  CrsNames names;
  std::string on;  // "GRS 1980", "a sphere of radius ...", "an ellipsoid of axes ..."
  if (a == b) {
    names.ellipsoid = "Sphere of radius " + Number(a) + " m";
    on = "a sphere of radius " + Number(a) + " m";
  } else if (const KnownEllipsoid* known = MatchEllipsoid(a, b)) {
    names.ellipsoid = known->name;
    on = known->name;
  } else {
    names.ellipsoid = "Ellipsoid of axes " + Number(a) + " m and " + Number(b) + " m";
    on = "an ellipsoid of axes " + Number(a) + " m and " + Number(b) + " m";
  }
  names.projected = Projection(p) + ", on " + on + ", unknown datum";
  names.geographic = Capitalised(on + ", unknown datum");
  names.datum = kUnknownDatum;
  return names;
}

}  // namespace quintaro::gdal
