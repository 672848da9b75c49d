// The set-up and forward step of every projection family. A set-up returns
// false after printing its message when the parameters are unusable. A
// forward step takes lambda and phi in radians, computes into locals and
// writes `out` only at its end; it returns false after printing its message
// when the point cannot be projected.
#pragma once

#include "projlib/projlib.h"

namespace quintaro::projlib {

using SetupStep = bool (*)(ProjectionSetup& s, const double param[10],
                           Messages& messages);
using ForwardStep = bool (*)(const ProjectionSetup& s, double lambda,
                             double phi, TransformOutput& out,
                             Messages& messages);

bool TransverseMercatorSetup(ProjectionSetup&, const double[10], Messages&);
bool TransverseMercatorForward(const ProjectionSetup&, double, double,
                               TransformOutput&, Messages&);
bool AlbersSetup(ProjectionSetup&, const double[10], Messages&);
bool AlbersForward(const ProjectionSetup&, double, double, TransformOutput&,
                   Messages&);
bool LambertConformalSetup(ProjectionSetup&, const double[10], Messages&);
bool LambertConformalForward(const ProjectionSetup&, double, double,
                             TransformOutput&, Messages&);
bool EquidistantConicSetup(ProjectionSetup&, const double[10], Messages&);
bool EquidistantConicForward(const ProjectionSetup&, double, double,
                             TransformOutput&, Messages&);
bool MercatorSetup(ProjectionSetup&, const double[10], Messages&);
bool MercatorForward(const ProjectionSetup&, double, double, TransformOutput&,
                     Messages&);
bool PolyconicSetup(ProjectionSetup&, const double[10], Messages&);
bool PolyconicForward(const ProjectionSetup&, double, double, TransformOutput&,
                      Messages&);
bool ObliqueMercatorSetup(ProjectionSetup&, const double[10], Messages&);
bool ObliqueMercatorForward(const ProjectionSetup&, double, double,
                            TransformOutput&, Messages&);

}  // namespace quintaro::projlib
