// The transformation entry: one projection, from longitude and latitude in
// decimal degrees to plane x and y in the unit of the axes, with its
// set-up cache. One object holds the projection code and its parameters,
// the set-up they give and the code whose set-up is in force (0 for none).
//
// The set-up runs when the code whose set-up is in force differs from the
// parameters' code; the code is recorded before the set-up runs, and stays
// so when the set-up refuses its parameters. A change of the parameters
// alone therefore takes effect only after Reset(); a change of the code
// runs the set-up of the new code. After a refused set-up the calls with
// the same code are refused at once, silently: nothing is computed with
// its incomplete constants, and its message has been shown once. A code
// that the table of codes does not hold prints "ILLEGAL PROJECTION" on
// every call. A refusal leaves the output as it was; a forward result whose
// x or y is not a finite number is refused too, without a message of its
// own. A point without a position on the ellipsoid (a longitude or a
// latitude that is not a finite number, a latitude beyond 90 degrees north
// or south) reaches no forward step: it is refused with "POINT CANNOT BE
// PROJECTED". The object allocates nothing.
#pragma once

#include <cstdint>
#include <span>

#include "projlib/projlib.h"

namespace quintaro::projlib {

struct ProjectionFamily;

class Projection {
 public:
  Projection() = default;
  explicit Projection(const ProjectionParameters& parameters) : parameters_(parameters) {}

  const ProjectionParameters& Parameters() const { return parameters_; }
  // The parameters in place (a parameter file is read into them): a change
  // takes effect at the next set-up.
  ProjectionParameters& Parameters() { return parameters_; }

  // No set-up is in force: the next call runs the set-up of the code (the
  // start of every database, and of every parameter file).
  void Reset() { previousCode_ = 0; }

  // The code whose set-up is in force, 0 for none.
  std::int16_t PreviousCode() const { return previousCode_; }
  const ProjectionSetup& Setup() const { return setup_; }

  // The cache test and, for a new code, the set-up, as a transform runs
  // them before its forward step: true when a usable set-up of the code is
  // in force. Prints what a transform would print for it ("ILLEGAL
  // PROJECTION" for an unknown code, a set-up's refusal once).
  bool SetUp(Messages& messages);

  // Projects `in`. Returns true when `out` was written; on a refusal the
  // message has gone to `messages` and `out` holds what it held before.
  bool Transform(const TransformInput& in, TransformOutput& out, Messages& messages);

  // Projects points 0 to n - 1 (n = longitude.size(); the other spans hold
  // at least n values) as n calls of Transform would, in order: the same
  // set-up cache, the same refusals and messages in the same order, the
  // same results (within one unit in the last place of each elementary
  // function on the vector path, projlib/vector_math.h). Point i goes from
  // longitude[i] and latitude[i] to x[i] and y[i]; refused[i] tells whether
  // it was refused, x[i] and y[i] then keeping what they held.
  void Transform(std::span<const double> longitude, std::span<const double> latitude,
                 std::span<double> x, std::span<double> y, std::span<bool> refused,
                 Messages& messages);

  // The points of one item as the converter and the GDAL driver keep them:
  // points 0 to n - 1 (n = longitude.size()) projected with one batch
  // Transform, scaled by kOutputScale, and the kept ones written into X[1]
  // to X[kept] and Y[1] to Y[kept] in their order: a refused point and one
  // that comes out as no finite number are left out. X and Y hold at least
  // n + 1 values (element 0 unused), `refused` at least n: refused[j] tells
  // whether the batch Transform refused point j. Elements of X and Y above
  // the kept ones are no part of the result. Returns the number kept.
  int ProjectItemPoints(std::span<const double> longitude, std::span<const double> latitude,
                        std::span<double> X, std::span<double> Y, std::span<bool> refused,
                        Messages& messages);

 private:
  // Steps 1 to 3 (and the unknown code of step 5): the family whose forward
  // step is to run, or nullptr when the call is refused.
  const ProjectionFamily* Ready(Messages& messages);
  // The batch entry's walk over points 0 to n - 1 (n = longitude.size()),
  // its set-up, refusals and messages in the order of n single Transforms:
  // take(start, k, x, y, refused) receives points start to start + k - 1 in
  // order, their forward results x[0..k-1], y[0..k-1] (not finite numbers
  // included) and whether each was refused (its x and y then not to be
  // used).
  template <class Take>
  void EachBatch(std::span<const double> longitude, std::span<const double> latitude,
                 Messages& messages, Take&& take);

  ProjectionParameters parameters_;
  ProjectionSetup setup_;
  std::int16_t previousCode_ = 0;
};

}  // namespace quintaro::projlib
