// Mercator (projlib/mercator.cpp): its description for the table of codes,
// and its constants for the family's own file and tests.
#pragma once

#include "projlib/families.h"

namespace quintaro::projlib {

struct MercatorConstants {
  double m1 = 0;  // the parallel radius factor of the true-scale parallel
};

extern const ProjectionFamily kMercatorFamily;

}  // namespace quintaro::projlib
