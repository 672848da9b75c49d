// The table of known ellipsoids, each from its defining constants: the
// semi-major axis and the inverse flattening, or both axes (Clarke 1866).
#include "gdal/ellipsoids.h"

#include <algorithm>
#include <cmath>

namespace quintaro::gdal {

namespace {

constexpr double MinorAxis(double a, double inverseFlattening) {
  return a - a / inverseFlattening;
}

constexpr KnownEllipsoid kEllipsoids[] = {
    {"GRS 1980", 6378137.0, MinorAxis(6378137.0, 298.257222101)},
    {"WGS 84", 6378137.0, MinorAxis(6378137.0, 298.257223563)},
    {"Clarke 1866", 6378206.4, 6356583.8},
    {"International 1924", 6378388.0, MinorAxis(6378388.0, 297.0)},
    {"Bessel 1841", 6377397.155, MinorAxis(6377397.155, 299.1528128)},
    {"Airy 1830", 6377563.396, MinorAxis(6377563.396, 299.3249646)},
    {"Krassowsky 1940", 6378245.0, MinorAxis(6378245.0, 298.3)},
};

}  // namespace

const KnownEllipsoid* MatchEllipsoid(double a, double b) {
  const KnownEllipsoid* nearest = nullptr;
  double nearestOff = kEllipsoidAxisTolerance;
  for (const KnownEllipsoid& e : kEllipsoids) {
    const double off = std::max(std::fabs(a - e.a), std::fabs(b - e.b));
    if (off <= nearestOff) {
      nearest = &e;
      nearestOff = off;
    }
  }
  return nearest;
}

}  // namespace quintaro::gdal
