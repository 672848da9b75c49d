// The conics with two standard parallels (projlib/conic.cpp): their
// descriptions for the table of codes, and their constants for the
// family's own file and tests.
#pragma once

#include "projlib/families.h"

namespace quintaro::projlib {

// Each conic writes the members it uses: n, rho0 and phi0 all of them, C
// Albers, F Lambert, G and the meridian distance series the equidistant.
struct ConicConstants {
  double phi0 = 0, n = 0, rho0 = 0;
  double C = 0, F = 0, G = 0;
  double e0 = 0, e1 = 0, e2 = 0;  // meridian distance series
};

extern const ProjectionFamily kAlbersFamily;
extern const ProjectionFamily kLambertConformalFamily;
extern const ProjectionFamily kEquidistantConicFamily;

}  // namespace quintaro::projlib
