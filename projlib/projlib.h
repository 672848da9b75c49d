// The projection library: one entry, TransformPoint, from longitude and
// latitude in decimal degrees to plane x and y in the unit of the axes, and
// its batch form, TransformPoints.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quintaro::projlib {

// The projection set in force. Slots are numbered 1 to 9 as the parameter
// file describes them; param[0] is unused.
struct ProjectionParameters {
  std::int16_t code = 0;
  double param[10] = {};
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

constexpr std::int16_t kForward = 1;
constexpr std::int16_t kInverse = 2;

// Projects `in` with the projection `code`. The set-up runs when
// `previousProjectionCode` differs from `code` (and records `code` there).
// Returns true when `out` was written; on a refusal the message has gone to
// `messages` and `out` holds what it held before. A forward result whose x or
// y is not a finite number is refused too, without a message of its own, and
// so is `direction` kInverse, for which no transformation exists. After a
// refused set-up, calls with the same code are refused at once, silently.
bool TransformPoint(const TransformInput& in, TransformOutput& out,
                    std::int16_t& previousProjectionCode, std::int16_t code,
                    std::int16_t direction, const double param[10],
                    ProjectionSetup& setup, Messages& messages);

// The set-up of `code` alone, as TransformPoint runs it when the code is
// new: the common beginning, then the family's constants into `setup`, found
// in the one table of codes. Returns false when the table does not hold
// the code (after the message "ILLEGAL PROJECTION") or the set-up refused its
// parameters (after its message, or silently when its constants came out
// infinite or not a number); `setup.failed` records a refusal.
bool SetUpProjection(std::int16_t code, const double param[10],
                     ProjectionSetup& setup, Messages& messages);

// Projects points 0 to count - 1 as `count` calls of TransformPoint would,
// in order: the same set-up cache, the same refusals and messages in the
// same order, the same results (within one unit in the last place of each
// elementary function on the vector path, projlib/vector_math.h). Point i
// goes from longitude[i] and latitude[i] to x[i] and y[i]; refused[i] tells
// whether it was refused, x[i] and y[i] then keeping what they held.
void TransformPoints(const double* longitude, const double* latitude,
                     int count, double* x, double* y, bool* refused,
                     std::int16_t& previousProjectionCode, std::int16_t code,
                     std::int16_t direction, const double param[10],
                     ProjectionSetup& setup, Messages& messages);

}  // namespace quintaro::projlib
