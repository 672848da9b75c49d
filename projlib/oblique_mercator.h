// Oblique Mercator (projlib/oblique_mercator.cpp): its description for the
// table of codes, and its constants for the family's own file and tests.
#pragma once

#include "projlib/families.h"

namespace quintaro::projlib {

struct ObliqueMercatorConstants {
  double k0 = 0, phi0 = 0;
  double A = 0, B = 0, E = 0;
  double D = 0, F = 0;  // of set-up steps 7 and 8, for the definition form
  double sinGamma0 = 0, cosGamma0 = 0, sinAlpha = 0, cosAlpha = 0;
};

extern const ProjectionFamily kObliqueMercatorFamily;

}  // namespace quintaro::projlib
