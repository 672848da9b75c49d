// The corner check of a declared coordinate system.
#include "gdal/corner_check.h"

#include <cmath>
#include <memory>
#include <string>

#include "cpl_conv.h"
#include "cpl_error.h"
#include "gdal/debug_messages.h"
#include "gdal/printable.h"
#include "gdal/quiet_errors.h"
#include "projlib/projection.h"

namespace quintaro::gdal {

namespace {

struct TransformationDeleter {
  void operator()(OGRCoordinateTransformation* t) const {
    OGRCoordinateTransformation::DestroyCT(t);
  }
};

struct CplDeleter {
  void operator()(char* text) const { CPLFree(text); }
};

// The declared system's own forward operation, from longitude and latitude
// in degrees: its PROJ definition as one step after the conversion of the
// degrees, the operation that GDAL would find from the system's geographic
// system to it (a projected system's only way from its own base). Given to
// GDAL as the transformation's operation, GDAL searches no database of
// coordinate systems for it. nullptr when GDAL cannot write the system as
// a PROJ definition or instantiate the operation.
OGRCoordinateTransformation* DeclaredForward(const OGRSpatialReference& srs) {
  const QuietErrors quiet;
  char* text = nullptr;
  const OGRErr exported = srs.exportToProj4(&text);
  const std::unique_ptr<char, CplDeleter> definition(text);
  OGRCoordinateTransformation* transformation = nullptr;
  if (exported == OGRERR_NONE && definition && definition.get()[0] != '\0') {
    const std::string operation =
        std::string("+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step ") +
        definition.get();
    OGRCoordinateTransformationOptions options;
    options.SetCoordinateOperation(operation.c_str(), false);
    transformation = OGRCreateCoordinateTransformation(nullptr, nullptr, options);
  }
  return transformation;
}

}  // namespace

void CheckCornersAgree(const char* database, const projlib::ProjectionParameters& p,
                       const mapdb::DatabaseHeader& header, const OGRSpatialReference& srs) {
  std::unique_ptr<OGRCoordinateTransformation, TransformationDeleter> transformation(
      DeclaredForward(srs));
  const std::string name = PrintableName(database);
  if (!transformation) {
    CPLError(CE_Warning, CPLE_AppDefined,
             "DORVA: %s: GDAL finds no transformation to the declared coordinate system, "
             "so it cannot be checked against the driver's projection",
             name.c_str());
    return;
  }

  projlib::Projection projection(p);
  DebugMessages messages;
  double largest = 0;
  int largestCorner = 0;
  int untransformed = 0;
  for (int i = 1; i <= mapdb::kCorners; ++i) {
    const projlib::TransformInput in{header.storedCorner[i][2], header.storedCorner[i][1]};
    projlib::TransformOutput out;
    if (!projection.Transform(in, out, messages)) {
      continue;  // the driver refuses this corner: nothing to compare
    }
    double x = in.longitude;
    double y = in.latitude;
    int ok = FALSE;
    {
      const QuietErrors quiet;
      ok = transformation->Transform(1, &x, &y, nullptr, nullptr);
    }
    if (!ok || !std::isfinite(x) || !std::isfinite(y)) {
      if (untransformed == 0) untransformed = i;
      continue;
    }
    const double off = std::hypot(out.x * projlib::kOutputScale - x,
                                  out.y * projlib::kOutputScale - y);
    if (!(off <= largest)) {
      largest = off;
      largestCorner = i;
    }
  }
  if (largestCorner != 0 && !(largest <= kCornerAgreementMetres)) {
    CPLError(CE_Warning, CPLE_AppDefined,
             "DORVA: %s: the declared coordinate system does not follow the driver's "
             "projection: at map corner %d (latitude %.10g, longitude %.10g) they differ by "
             "%.6g m, more than %g m; the points are not where the coordinate system "
             "places them",
             name.c_str(), largestCorner, header.storedCorner[largestCorner][1],
             header.storedCorner[largestCorner][2], largest, kCornerAgreementMetres);
  } else if (untransformed != 0) {
    CPLError(CE_Warning, CPLE_AppDefined,
             "DORVA: %s: GDAL cannot transform map corner %d (latitude %.10g, longitude "
             "%.10g) into the declared coordinate system, which the driver's projection "
             "does project",
             name.c_str(), untransformed, header.storedCorner[untransformed][1],
             header.storedCorner[untransformed][2]);
  }
}

}  // namespace quintaro::gdal
