// What a projection family is to the rest of the library: one description
// holding its set-up, forward step, batch step, PROJ definition form and the
// items its parameter file holds. The table of codes (projlib/codes.cpp)
// names a description on each row; everything else of a family stays in
// its own file.
//
// A set-up returns false after printing its message when the parameters are
// unusable. A forward step takes lambda and phi in radians, computes into
// locals and writes `out` only at its end; it returns false after printing
// its message when the point cannot be projected.
//
// A batch step projects up to kBatchSize points, lambda[i] and phi[i] in
// radians, as its forward step would one after the other: for each point in
// turn it writes x[i] and y[i] (or sets refused[i] after its message, x[i]
// and y[i] left alone) and clears refused[i]. Its elementary functions are
// taken over arrays (projlib/vector_math.h), so that independent points
// overlap.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <type_traits>

#include "projlib/projlib.h"

namespace quintaro::projlib {

using SetupStep = bool (*)(ProjectionSetup& s, ParameterSlots param,
                           Messages& messages);
using ForwardStep = bool (*)(const ProjectionSetup& s, double lambda,
                             double phi, TransformOutput& out,
                             Messages& messages);
constexpr int kBatchSize = 256;
using ForwardBatchStep = void (*)(const ProjectionSetup& s,
                                  const double* lambda, const double* phi,
                                  int count, double* x, double* y,
                                  bool* refused, Messages& messages);
// Writes the PROJ definition of the set-up `s` of `param`, with the
// family's PROJ name `projName` (without the closing "+units=m +no_defs").
// Returns nullptr, or why the parameters have no such definition.
using DefinitionStep = const char* (*)(const char* projName,
                                       const ProjectionSetup& s,
                                       ParameterSlots param,
                                       std::string& text);

// The parameters of `param` as they name a coordinate system, after the
// projection's name: ", central meridian 105.5 W, k0 0.9996".
using NamingStep = std::string (*)(ParameterSlots param);

// How one item of the parameter file is read (projlib/parameters.cpp): a
// plain number, which is a scale factor, or an angle group of degrees,
// minutes, seconds and hemisphere.
enum class ItemForm { kScaleFactor, kLatitude, kLongitude };

struct ParameterItem {
  ItemForm form;
  const char* what;  // names the item in a report
};

// The items of a parameter file after the code and the two axes fill the
// slots from this one on, one slot each, in their order.
constexpr int kFirstFamilySlot = 3;

// The items of the families whose one parameter is the central meridian
// (their naming form is CentralMeridianNaming).
inline constexpr ParameterItem kCentralMeridianItems[] = {
    {ItemForm::kLongitude, "THE CENTRAL MERIDIAN"},  // slot 3
};

struct ProjectionFamily {
  const char* name;      // the projection's own name ("transverse Mercator")
  const char* projName;  // PROJ's name of the projection
  SetupStep setup;
  ForwardStep forward;
  ForwardBatchStep forwardBatch;
  DefinitionStep definition;
  NamingStep naming;
  std::span<const ParameterItem> items;
};

// The family's constants in the set-up's room for them: StartFamilyState
// begins them, all zero, at the start of the family's set-up, and
// FamilyState reads them back in its steps.
template <class State>
constexpr void CheckFamilyState() {
  static_assert(sizeof(State) <= ProjectionSetup::kFamilyBytes);
  static_assert(alignof(State) <= alignof(double));
  static_assert(std::is_trivially_copyable_v<State>);
}

template <class State>
State& StartFamilyState(ProjectionSetup& s) {
  CheckFamilyState<State>();
  return *std::construct_at(reinterpret_cast<State*>(s.family));
}

template <class State>
const State& FamilyState(const ProjectionSetup& s) {
  CheckFamilyState<State>();
  return *std::launder(reinterpret_cast<const State*>(s.family));
}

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

}  // namespace quintaro::projlib
