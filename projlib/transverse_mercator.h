// Transverse Mercator (projlib/transverse_mercator.cpp): its description for
// the table of codes, and its constants for the family's own file and tests.
#pragma once

#include "projlib/families.h"

namespace quintaro::projlib {

struct TransverseMercatorConstants {
  double e0 = 0, e1 = 0, e2 = 0;  // meridian distance series
  double k0 = 0, phi0 = 0, M0 = 0;
  double esp = 0;  // second eccentricity squared e'^2
  bool sphere = false;
};

extern const ProjectionFamily kTransverseMercatorFamily;

}  // namespace quintaro::projlib
