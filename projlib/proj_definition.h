// The coordinate system of a set of projection parameters, written as a
// PROJ definition that PROJ, GDAL and GRASS accept.
#pragma once

#include <string>

#include "projlib/projlib.h"

namespace quintaro::projlib {

struct CrsDefinition {
  bool ok = false;
  std::string proj;    // "+proj=... +units=m +no_defs" when ok
  std::string reason;  // why there is none, when !ok
};

// The PROJ definition whose forward projection is what Projection::Transform
// x 1000 computes for `p`: metres (the file's kilometres x 1000), no false
// easting or northing, the origins those of the formulas. The code's set-up runs
// (through the table of codes) to find the parameters it refuses and, for
// code 7, the central longitude and azimuth it derives from the two points.
// Numbers are written in their shortest round-trip form.
CrsDefinition ProjDefinition(const ProjectionParameters& p);

}  // namespace quintaro::projlib
