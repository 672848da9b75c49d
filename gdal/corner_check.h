// Whether the coordinate system that the driver declares follows its own
// projection: the four map corners projected both ways at open.
#pragma once

#include "mapdb/records.h"
#include "ogr_spatialref.h"
#include "projlib/projlib.h"

namespace quintaro::gdal {

// The driver's projection and the declared coordinate system may differ by
// this much at a corner; the projection's three-term series stays within
// a few centimetres of PROJ's.
constexpr double kCornerAgreementMetres = 1.0;

// Projects the corners of `header` (latitude, longitude in degrees) with
// the driver's projection of `p` and, through a GDAL coordinate
// transformation from longitude and latitude on the ellipsoid of `srs`,
// with `srs` (its PROJ definition, the operation from its own geographic
// system; no database of coordinate systems is searched). Gives one
// CE_Warning naming `database` when a corner differs by more than
// kCornerAgreementMetres, with the largest difference, or when GDAL cannot
// transform a corner that the driver projects, or when it has no
// transformation to `srs`.
void CheckCornersAgree(const char* database, const projlib::ProjectionParameters& p,
                       const mapdb::DatabaseHeader& header, const OGRSpatialReference& srs);

}  // namespace quintaro::gdal
