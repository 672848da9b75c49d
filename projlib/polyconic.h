// Polyconic (projlib/polyconic.cpp): its description for the table of
// codes, and its constants for the family's own file and tests.
#pragma once

#include "projlib/families.h"

namespace quintaro::projlib {

struct PolyconicConstants {
  double e0 = 0, e1 = 0, e2 = 0;  // meridian distance series
  double phi0 = 0, M0 = 0;
};

extern const ProjectionFamily kPolyconicFamily;

}  // namespace quintaro::projlib
