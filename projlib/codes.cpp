// The one table of projection codes, one row per code naming its family.
#include "projlib/codes.h"

#include <cstddef>
#include <iterator>

#include "projlib/conic.h"
#include "projlib/mercator.h"
#include "projlib/oblique_mercator.h"
#include "projlib/polyconic.h"
#include "projlib/transverse_mercator.h"

namespace quintaro::projlib {
namespace {

// In code order.
constexpr ProjectionCode kProjectionCodes[] = {
    {1, &kTransverseMercatorFamily},
    {2, &kAlbersFamily},
    {3, &kLambertConformalFamily},
    {4, &kMercatorFamily},
    {5, &kPolyconicFamily},
    {6, &kTransverseMercatorFamily},
    {7, &kObliqueMercatorFamily},
    {8, &kEquidistantConicFamily},
};

// The table holds codes 1, 2, ... in order, so the entry of a code is at
// code - 1 (no search for every point).
constexpr bool CodesInOrder() {
  for (std::size_t i = 0; i < std::size(kProjectionCodes); ++i) {
    if (kProjectionCodes[i].code != static_cast<std::int16_t>(i + 1)) return false;
  }
  return true;
}
static_assert(CodesInOrder());

}  // namespace

const ProjectionCode* FindCode(std::int16_t code) {
  if (code < 1 || code > static_cast<std::int16_t>(std::size(kProjectionCodes))) return nullptr;
  return &kProjectionCodes[code - 1];
}

std::string KnownCodesText() {
  // The codes are consecutive from 1 (CodesInOrder).
  return "codes " + std::to_string(kProjectionCodes[0].code) + " to " +
         std::to_string(kProjectionCodes[std::size(kProjectionCodes) - 1].code);
}

}  // namespace quintaro::projlib
