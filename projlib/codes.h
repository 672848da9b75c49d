// The one table of projection codes (projlib/codes.cpp): the family that
// each code runs. Everything a code does, from the items of its parameter
// file to its PROJ definition, comes from its family's description.
#pragma once

#include <cstdint>
#include <string>

#include "projlib/families.h"

namespace quintaro::projlib {

struct ProjectionCode {
  std::int16_t code;
  const ProjectionFamily* family;
};

// The entry of `code`, nullptr for a code the table does not hold.
const ProjectionCode* FindCode(std::int16_t code);

// Whether the table holds `code`: every other code is invalid.
inline bool KnownCode(std::int16_t code) { return FindCode(code) != nullptr; }

// The codes the table holds, as a report names them: "codes 1 to 8".
std::string KnownCodesText();

}  // namespace quintaro::projlib
