// The transformation entry: the set-up cache keyed by the previous code, the
// dispatch by code, refusals and what they leave in the output.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "projlib/projlib.h"
#include "projlib/transverse_mercator.h"
#include "tests/projlib/projection_fixture.h"

namespace quintaro::testing {
namespace {

using projlib::kForward;
using projlib::ProjectionSetup;
using projlib::TransformInput;
using projlib::TransformOutput;
using projlib::TransformPoint;

// One database's worth of calls: the same set-up, the same previous code.
struct Session {
  double param[10] = {};
  ProjectionSetup setup;
  std::int16_t previous = 0;
  RecordedMessages messages;
  TransformOutput out{7, 8};  // what an earlier call left

  bool Project(std::int16_t code, double lon, double lat,
               std::int16_t direction = kForward) {
    return TransformPoint({lon, lat}, out, previous, code, direction, param,
                          setup, messages);
  }
};

TEST(TransformPoint, FirstCallRunsTheSetUp) {
  for (const std::int16_t code : {2, 4, 5, 6}) {
    SCOPED_TRACE(code);
    Session s;
    FillParam(s.param, {kGrs80A, kGrs80B, 30, 45, -96});
    EXPECT_TRUE(s.Project(code, -90, 40));
    EXPECT_EQ(s.previous, code);
    EXPECT_TRUE(s.messages.lines.empty());
    EXPECT_NE(s.out.x, 7);
    EXPECT_NE(s.out.y, 8);
  }
}

// With the same code the set-up is not repeated: new parameters take effect
// only after the caller resets the previous code. A new code runs its own
// set-up.
TEST(TransformPoint, SameCodeKeepsTheSetUp) {
  Session s;
  FillParam(s.param, {kGrs80A, kGrs80B, 0});
  ASSERT_TRUE(s.Project(4, 10, 20));
  const TransformOutput first = s.out;
  s.param[3] = 50;
  ASSERT_TRUE(s.Project(4, 10, 20));
  EXPECT_EQ(s.out.x, first.x);
  EXPECT_EQ(s.out.y, first.y);
  s.previous = 0;
  ASSERT_TRUE(s.Project(4, 10, 20));
  EXPECT_NE(s.out.x, first.x);
  EXPECT_EQ(s.previous, 4);

  FillParam(s.param, {kGrs80A, kGrs80B, 0});
  ASSERT_TRUE(s.Project(5, 10, 20));  // previous 4: polyconic set-up runs
  EXPECT_EQ(s.previous, 5);
  const Projected poly = ProjectOnce(5, {kGrs80A, kGrs80B, 0}, 10, 20);
  EXPECT_EQ(s.out.x, poly.out.x);
  EXPECT_EQ(s.out.y, poly.out.y);
}

// A code outside 1 to 8 prints "ILLEGAL PROJECTION" on every call (the set-up
// step on the first, the forward step after it) and writes nothing.
TEST(TransformPoint, IllegalCodeOnEveryCall) {
  for (const std::int16_t code : {0, 9, -1, 32767}) {
    SCOPED_TRACE(code);
    Session s;
    FillParam(s.param, {kGrs80A, kGrs80B, 0, 1});
    for (int call = 0; call < 3; ++call) EXPECT_FALSE(s.Project(code, 10, 20));
    EXPECT_EQ(s.previous, code);
    EXPECT_EQ(s.messages.lines, std::vector<std::string>(3, "ILLEGAL PROJECTION"));
    EXPECT_EQ(s.out.x, 7);
    EXPECT_EQ(s.out.y, 8);
  }
}

TEST(TransformPoint, CodesOneAndSixAreTheSame) {
  for (const auto& [a, b] : {std::pair{kSphereR, kSphereR}, std::pair{kGrs80A, kGrs80B}}) {
    for (double lon = -125; lon <= -105; lon += 2.5) {
      for (double lat = -80; lat <= 80; lat += 20) {
        const Projected one = ProjectOnce(1, {a, b, -117, 0.9996}, lon, lat);
        const Projected six = ProjectOnce(6, {a, b, -117, 0.9996}, lon, lat);
        ASSERT_TRUE(one.ok && six.ok);
        EXPECT_EQ(one.out.x, six.out.x);
        EXPECT_EQ(one.out.y, six.out.y);
      }
    }
  }
}

// The common beginning: equal axes give e = e^2 = 0 exactly; a semi-minor
// axis one bit below the semi-major gives a tiny positive e^2.
TEST(TransformPoint, EccentricityFromTheAxes) {
  const double lastBit = std::nextafter(kGrs80A, 0.0);
  const struct {
    const char* what;
    double a, b;
    bool sphere;
  } cases[] = {
      {"equal axes", kGrs80A, kGrs80A, true},
      {"last bit", kGrs80A, lastBit, false},
      {"GRS80", kGrs80A, kGrs80B, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    FillParam(s.param, {c.a, c.b, 0, 1});
    ASSERT_TRUE(s.Project(6, 1, 1));
    EXPECT_EQ(s.setup.a, c.a);
    EXPECT_EQ(s.setup.b, c.b);
    if (c.sphere) {
      EXPECT_EQ(s.setup.es, 0);
      EXPECT_EQ(s.setup.e, 0);
    } else {
      EXPECT_GT(s.setup.es, 0);
      EXPECT_EQ(s.setup.e, std::sqrt(s.setup.es));
    }
  }
  Session s;
  FillParam(s.param, {kGrs80A, lastBit, 0, 1});
  ASSERT_TRUE(s.Project(6, 1, 1));
  EXPECT_LT(s.setup.es, 1e-15);
  // e < 1e-7: the spherical formulas.
  EXPECT_TRUE(
      projlib::FamilyState<projlib::TransverseMercatorConstants>(s.setup).sphere);
}

// After a refused set-up the calls with the same code are refused at once,
// silently: its message was shown once, and nothing is computed with its
// incomplete constants. A reset of the previous code tries again.
TEST(TransformPoint, RefusedSetUpRefusesTheCallsAfterIt) {
  Session s;
  FillParam(s.param, {kGrs80A, kGrs80B, 30, -30, -96});
  EXPECT_FALSE(s.Project(2, -96, 40));
  const std::vector<std::string> refusal = {
      " EQUAL LATITUDES FOR ST. PARALLELS ON OPPOSITE ", " SIDES OF EQUATOR"};
  EXPECT_EQ(s.messages.lines, refusal);
  EXPECT_EQ(s.previous, 2);
  for (int call = 0; call < 3; ++call) EXPECT_FALSE(s.Project(2, -90, 35));
  EXPECT_EQ(s.messages.lines, refusal);
  EXPECT_EQ(s.out.x, 7);
  EXPECT_EQ(s.out.y, 8);

  s.param[4] = 45;
  EXPECT_FALSE(s.Project(2, -90, 35));  // same code: still the old refusal
  s.previous = 0;
  EXPECT_TRUE(s.Project(2, -90, 35));
  EXPECT_EQ(s.messages.lines, refusal);
}

// A forward result that is not a finite number is refused without a message
// of its own; the output keeps its values.
TEST(TransformPoint, NonFiniteResultIsRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* what;
    std::int16_t code;
    std::initializer_list<double> slots;
    double lon, lat;
  } cases[] = {
      {"scale factor overflows", 6, {kGrs80A, kGrs80B, 0, 1e308}, 3, 40},
      {"axes not numbers", 6, {nan, nan, 0, 1}, 3, 40},
      {"semi-major axis 0", 4, {0, kGrs80B, 0}, 3, 40},
      {"latitude not a number", 5, {kGrs80A, kGrs80B, 0}, 3, nan},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Projected r = ProjectOnce(c.code, c.slots, c.lon, c.lat, {7, 8});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(r.out.x, 7);
    EXPECT_EQ(r.out.y, 8);
  }
}

// Only the forward transformation exists: direction 2 is refused silently
// (an unknown code is still reported); any other value is forward.
TEST(TransformPoint, Direction) {
  Session s;
  FillParam(s.param, {kGrs80A, kGrs80B, 0});
  EXPECT_FALSE(s.Project(4, 10, 20, projlib::kInverse));
  EXPECT_EQ(s.out.x, 7);
  EXPECT_TRUE(s.messages.lines.empty());
  EXPECT_FALSE(s.Project(9, 10, 20, projlib::kInverse));
  EXPECT_EQ(s.messages.lines, std::vector<std::string>{"ILLEGAL PROJECTION"});
  s.messages.lines.clear();
  EXPECT_TRUE(s.Project(4, 10, 20, 0));
  const TransformOutput forward = s.out;
  EXPECT_TRUE(s.Project(4, 10, 20, kForward));
  EXPECT_EQ(s.out.x, forward.x);
  EXPECT_EQ(s.out.y, forward.y);
}

}  // namespace
}  // namespace quintaro::testing
