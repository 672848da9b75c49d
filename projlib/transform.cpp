// The transformation entry: set-up cache, direction, dispatch by code.
#include <cmath>
#include <iterator>

#include "projlib/constants.h"
#include "projlib/families.h"
#include "projlib/projlib.h"

namespace quintaro::projlib {
namespace {

struct ProjectionCode {
  std::int16_t code;
  const char* projection;
  SetupStep setup;
  ForwardStep forward;
};

// The projection codes, in code order.
constexpr ProjectionCode kProjectionCodes[] = {
    {1, "transverse Mercator", TransverseMercatorSetup, TransverseMercatorForward},
    {2, "Albers equal-area conic", AlbersSetup, AlbersForward},
    {3, "Lambert conformal conic", LambertConformalSetup, LambertConformalForward},
    {4, "Mercator", MercatorSetup, MercatorForward},
    {5, "polyconic", PolyconicSetup, PolyconicForward},
    {6, "transverse Mercator", TransverseMercatorSetup, TransverseMercatorForward},
    {7, "oblique Mercator", ObliqueMercatorSetup, ObliqueMercatorForward},
    {8, "equidistant conic", EquidistantConicSetup, EquidistantConicForward},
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

const ProjectionCode* FindCode(std::int16_t code) {
  if (code < 1 || code > static_cast<std::int16_t>(std::size(kProjectionCodes))) return nullptr;
  return &kProjectionCodes[code - 1];
}

constexpr const char* kIllegalProjection = "ILLEGAL PROJECTION";

// The beginning shared by every set-up: axes and eccentricity.
void CommonSetup(ProjectionSetup& s, const double param[10]) {
  s.a = param[1];
  s.b = param[2];
  if (s.a == s.b) {
    s.e = 0.0;
    s.es = 0.0;
  } else {
    const double ratio = s.b / s.a;
    s.es = 1.0 - ratio * ratio;
    s.e = std::sqrt(s.es);
  }
}

}  // namespace

bool SetUpProjection(std::int16_t code, const double param[10],
                     ProjectionSetup& setup, Messages& messages) {
  const ProjectionCode* entry = FindCode(code);
  if (entry == nullptr) {
    messages.Line(kIllegalProjection);
    return false;
  }
  CommonSetup(setup, param);
  setup.failed = !entry->setup(setup, param, messages);
  return !setup.failed;
}

bool TransformPoint(const TransformInput& in, TransformOutput& out,
                    std::int16_t& previousProjectionCode, std::int16_t code,
                    std::int16_t direction, const double param[10],
                    ProjectionSetup& setup, Messages& messages) {
  const ProjectionCode* entry = FindCode(code);
  // 1. Cache test; 2. the code is recorded before its set-up runs.
  if (previousProjectionCode != code) {
    previousProjectionCode = code;
    // 3. Set-up.
    if (!SetUpProjection(code, param, setup, messages)) return false;
  } else if (entry != nullptr && setup.failed) {
    // A refused set-up left its constants incomplete: nothing is computed
    // with them, and its message has already been shown.
    return false;
  }
  // 5. (for either direction) An unknown code has no step to run.
  if (entry == nullptr) {
    messages.Line(kIllegalProjection);
    return false;
  }
  // 4. Direction. No inverse transformation exists: a call that asks for
  // one is refused without a message, and nothing is written.
  if (direction == kInverse) return false;
  // 5. Forward step, into a local pair first: a result that is not a finite
  // number is refused (without a message of its own), so `out` only ever
  // receives usable coordinates.
  TransformOutput result = out;
  if (!entry->forward(setup, in.longitude * kD2R, in.latitude * kD2R, result,
                      messages)) {
    return false;
  }
  if (!std::isfinite(result.x) || !std::isfinite(result.y)) return false;
  out = result;
  return true;
}

}  // namespace quintaro::projlib
