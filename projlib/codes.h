// The one table of projection codes (projlib/transform.cpp): what each code
// runs, its set-up and forward steps, and what its PROJ definition takes,
// the PROJ projection name, the slots its checks look at and the form of
// its parameters.
#pragma once

#include <cstdint>
#include <string>

#include "projlib/families.h"
#include "projlib/projlib.h"

namespace quintaro::projlib {

// The slots of a code that the definition's checks look at.
struct ParameterSlots {
  int last = 0;                  // the last slot the code uses
  int scale = 0;                 // the slot of the scale factor, 0 for none
  int latitudes[3] = {0, 0, 0};  // the slots holding latitudes, 0 for none
};

// Writes the PROJ definition of the set-up `s` of `param`, the projection
// `name` of PROJ and the ellipsoid in metres. Returns nullptr, or why the
// parameters have no such definition.
using DefinitionStep = const char* (*)(const char* name, const ProjectionSetup& s,
                                       const double param[10], std::string& text);

struct ProjectionCode {
  std::int16_t code;
  const char* projection;
  SetupStep setup;
  ForwardStep forward;
  ForwardBatchStep forwardBatch;
  const char* projName;
  ParameterSlots slots;
  DefinitionStep definition;
};

// The entry of `code`, nullptr for a code the table does not hold.
const ProjectionCode* FindCode(std::int16_t code);

// The forms of the definitions (projlib/proj_definition.cpp).
const char* TransverseMercatorDefinition(const char* name, const ProjectionSetup& s,
                                         const double param[10], std::string& text);
const char* ConicDefinition(const char* name, const ProjectionSetup& s,
                            const double param[10], std::string& text);
const char* MercatorDefinition(const char* name, const ProjectionSetup& s,
                               const double param[10], std::string& text);
const char* PolyconicDefinition(const char* name, const ProjectionSetup& s,
                                const double param[10], std::string& text);
const char* ObliqueMercatorDefinition(const char* name, const ProjectionSetup& s,
                                      const double param[10], std::string& text);

}  // namespace quintaro::projlib
