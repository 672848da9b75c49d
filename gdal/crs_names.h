// The names of the coordinate system that a parameter set declares: the
// projection with its parameters, and the ellipsoid when its axes are a
// known one's. A parameter file gives no datum, so every name says that
// the datum is unknown.
#pragma once

#include <string>

#include "projlib/projlib.h"

namespace quintaro::gdal {

// The datum's own name. A coordinate system read from a PROJ definition
// has a datum of this name, and GDAL's IsSame compares datum names: with it
// the declared system stays the same as the program's PROJ definition.
constexpr const char* kUnknownDatum = "unknown";

struct CrsNames {
  std::string projected;   // "Transverse Mercator, central meridian 105.5 W,
                           //  k0 0.9996, on GRS 1980, unknown datum"
  std::string geographic;  // "GRS 1980, unknown datum"
  std::string datum;       // kUnknownDatum
  std::string ellipsoid;   // "GRS 1980", "Sphere of radius 6370997 m", ...
};

// `a` and `b` are the axes of the coordinate system in metres.
CrsNames NameCoordinateSystem(const projlib::ProjectionParameters& p, double a, double b);

}  // namespace quintaro::gdal
