// The one table of projection codes (projlib/codes.cpp): the family that
// each code runs. Everything a code does, from the items of its parameter
// file to its PROJ definition, comes from its family's description.
#pragma once

#include <cstdint>

#include "projlib/families.h"

namespace quintaro::projlib {

struct ProjectionCode {
  std::int16_t code;
  const ProjectionFamily* family;
};

// The entry of `code`, nullptr for a code the table does not hold.
const ProjectionCode* FindCode(std::int16_t code);

}  // namespace quintaro::projlib
