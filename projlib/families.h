// The set-up and forward step of every projection family. A set-up returns
// false after printing its message when the parameters are unusable. A
// forward step takes lambda and phi in radians, computes into locals and
// writes `out` only at its end; it returns false after printing its message
// when the point cannot be projected.
//
// A batch step projects up to kBatchSize points, lambda[i] and phi[i] in
// radians, as its forward step would one after the other: for each point in
// turn it writes x[i] and y[i] (or sets refused[i] after its message, x[i]
// and y[i] left alone) and clears refused[i]. Its elementary functions are
// taken over arrays (projlib/vector_math.h), so that independent points
// overlap.
#pragma once

#include "projlib/projlib.h"

namespace quintaro::projlib {

using SetupStep = bool (*)(ProjectionSetup& s, const double param[10],
                           Messages& messages);
using ForwardStep = bool (*)(const ProjectionSetup& s, double lambda,
                             double phi, TransformOutput& out,
                             Messages& messages);
constexpr int kBatchSize = 256;
using ForwardBatchStep = void (*)(const ProjectionSetup& s,
                                  const double* lambda, const double* phi,
                                  int count, double* x, double* y,
                                  bool* refused, Messages& messages);

// The forward step over a batch, one point at a time: the batch step of the
// rare branches (the sphere of transverse Mercator).
inline void ForwardEach(ForwardStep step, const ProjectionSetup& s,
                        const double* lambda, const double* phi, int count,
                        double* x, double* y, bool* refused,
                        Messages& messages) {
  for (int i = 0; i < count; ++i) {
    TransformOutput out{x[i], y[i]};
    refused[i] = !step(s, lambda[i], phi[i], out, messages);
    x[i] = out.x;
    y[i] = out.y;
  }
}

bool TransverseMercatorSetup(ProjectionSetup&, const double[10], Messages&);
bool TransverseMercatorForward(const ProjectionSetup&, double, double,
                               TransformOutput&, Messages&);
void TransverseMercatorForwardBatch(const ProjectionSetup&, const double*,
                                    const double*, int, double*, double*, bool*,
                                    Messages&);
bool AlbersSetup(ProjectionSetup&, const double[10], Messages&);
bool AlbersForward(const ProjectionSetup&, double, double, TransformOutput&,
                   Messages&);
void AlbersForwardBatch(const ProjectionSetup&, const double*,
                        const double*, int, double*, double*, bool*,
                        Messages&);
bool LambertConformalSetup(ProjectionSetup&, const double[10], Messages&);
bool LambertConformalForward(const ProjectionSetup&, double, double,
                             TransformOutput&, Messages&);
void LambertConformalForwardBatch(const ProjectionSetup&, const double*,
                                  const double*, int, double*, double*, bool*,
                                  Messages&);
bool EquidistantConicSetup(ProjectionSetup&, const double[10], Messages&);
bool EquidistantConicForward(const ProjectionSetup&, double, double,
                             TransformOutput&, Messages&);
void EquidistantConicForwardBatch(const ProjectionSetup&, const double*,
                                  const double*, int, double*, double*, bool*,
                                  Messages&);
bool MercatorSetup(ProjectionSetup&, const double[10], Messages&);
bool MercatorForward(const ProjectionSetup&, double, double, TransformOutput&,
                     Messages&);
void MercatorForwardBatch(const ProjectionSetup&, const double*,
                          const double*, int, double*, double*, bool*,
                          Messages&);
bool PolyconicSetup(ProjectionSetup&, const double[10], Messages&);
bool PolyconicForward(const ProjectionSetup&, double, double, TransformOutput&,
                      Messages&);
void PolyconicForwardBatch(const ProjectionSetup&, const double*,
                           const double*, int, double*, double*, bool*,
                           Messages&);
bool ObliqueMercatorSetup(ProjectionSetup&, const double[10], Messages&);
bool ObliqueMercatorForward(const ProjectionSetup&, double, double,
                            TransformOutput&, Messages&);
void ObliqueMercatorForwardBatch(const ProjectionSetup&, const double*,
                                 const double*, int, double*, double*, bool*,
                                 Messages&);

}  // namespace quintaro::projlib
