// The points of one item of a geodetic database as the converter and the
// GDAL driver keep them: projected as one batch, scaled by kOutputScale,
// the refused points and those that come out as no finite number left out,
// the others in their order.
#pragma once

#include <cstdint>

#include "projlib/projlib.h"

namespace quintaro::projlib {

// Projects points 0 to count - 1 (longitude[i], latitude[i] in decimal
// degrees) with one TransformPoints call and writes the kept ones into
// X[1..n] and Y[1..n] (X and Y hold count + 1 values; element 0 is
// unused). `refused` is room for count flags. Returns n.
int ProjectItemPoints(const double* longitude, const double* latitude, int count,
                      double* X, double* Y, bool* refused,
                      std::int16_t& previousProjectionCode,
                      const ProjectionParameters& parameters,
                      ProjectionSetup& setup, Messages& messages);

}  // namespace quintaro::projlib
