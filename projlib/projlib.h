// The projection library's shared types: the parameters of a projection,
// a point before and after it, where its console lines go, and the
// constants a set-up computes. The transformation entry itself, with its
// set-up cache, is projlib::Projection (projlib/projection.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace quintaro::projlib {

// The parameter slots, numbered 1 to 9 as the parameter file describes
// them; slot 0 is unused.
constexpr std::size_t kParameterSlots = 10;
using ParameterSlots = std::span<const double, kParameterSlots>;

// The projection set in force.
struct ProjectionParameters {
  std::int16_t code = 0;
  double param[kParameterSlots] = {};
};

struct TransformInput {
  double longitude = 0.0;  // element 1, decimal degrees
  double latitude = 0.0;   // element 2, decimal degrees
};

struct TransformOutput {
  double x = 0.0;  // element 1, easting
  double y = 0.0;  // element 2, northing
};

// Where the library's console lines go (each one a line of its own).
class Messages {
 public:
  virtual ~Messages() = default;
  virtual void Line(std::string_view text) = 0;
};

// The constants a set-up computes: those of the ellipsoid and the central
// meridian, which every family has, and room for the family's own, which
// only its file reads (projlib/families.h). All zero before the first
// set-up; a set-up allocates nothing.
struct ProjectionSetup {
  double a = 0, b = 0, es = 0, e = 0, lambda0 = 0;
  // Set when the last set-up refused its parameters: calls with the same
  // code fail at once until the next set-up.
  bool failed = false;
  // The constants of the family of the last set-up.
  static constexpr std::size_t kFamilyBytes = 16 * sizeof(double);
  alignas(double) unsigned char family[kFamilyBytes] = {};
};

// Both projected coordinates are multiplied by this before use: the axes
// are given in kilometres, the output is in metres.
constexpr double kOutputScale = 1000.0;

}  // namespace quintaro::projlib
