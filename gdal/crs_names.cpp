// Names of a declared coordinate system. The parameter slots are those of
// the table of codes: codes 1 and 6 central meridian (3) and scale factor
// (4); 2, 3 and 8 standard parallels (3, 4) and central meridian (5); 4
// and 5 central meridian (3); 7 scale factor (3), latitude of the centre
// (4) and the two points of the central line (6, 7 and 8, 9).
#include "gdal/crs_names.h"

#include <charconv>
#include <cmath>

#include "gdal/ellipsoids.h"
#include "projlib/codes.h"

namespace quintaro::gdal {

namespace {

std::string Number(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value + 0.0);
  return std::string(text, result.ptr);
}

// 105.5 W, 39 N; a zero has no hemisphere.
std::string Angle(double degrees, char positive, char negative) {
  if (degrees == 0) return "0";
  return Number(std::fabs(degrees)) + " " + (degrees > 0 ? positive : negative);
}
std::string Longitude(double degrees) { return Angle(degrees, 'E', 'W'); }
std::string Latitude(double degrees) { return Angle(degrees, 'N', 'S'); }

std::string Capitalised(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
  }
  return text;
}

std::string Projection(const projlib::ProjectionParameters& p) {
  const projlib::ProjectionCode* entry = projlib::FindCode(p.code);
  const std::string name =
      Capitalised(entry != nullptr ? entry->projection : "unknown projection");
  const double* q = p.param;
  switch (p.code) {
    case 1:
    case 6:
      return name + ", central meridian " + Longitude(q[3]) + ", k0 " + Number(q[4]);
    case 2:
    case 3:
    case 8:
      return name + ", standard parallels " + Latitude(q[3]) + " and " + Latitude(q[4]) +
             ", central meridian " + Longitude(q[5]);
    case 4:
    case 5:
      return name + ", central meridian " + Longitude(q[3]);
    case 7:
      return name + ", k0 " + Number(q[3]) + ", centre at latitude " + Latitude(q[4]) +
             ", central line through " + Latitude(q[6]) + " " + Longitude(q[7]) + " and " +
             Latitude(q[8]) + " " + Longitude(q[9]);
    default:
      return name;
  }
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
