// The transformation entry: the set-up cache keyed by the previous code, the
// dispatch by code, refusals and what they leave in the output.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "projlib/projection.h"
#include "projlib/transverse_mercator.h"
#include "tests/projlib/projection_fixture.h"

namespace quintaro::testing {
namespace {

using projlib::Projection;
using projlib::TransformInput;
using projlib::TransformOutput;

// One database's worth of calls: one projection, its set-up cache kept.
struct Session {
  Projection projection;
  double (&param)[projlib::kParameterSlots] = projection.Parameters().param;
  RecordedMessages messages;
  TransformOutput out{7, 8};  // what an earlier call left

  bool Project(std::int16_t code, double lon, double lat) {
    projection.Parameters().code = code;
    return projection.Transform({lon, lat}, out, messages);
  }
  std::int16_t previous() const { return projection.PreviousCode(); }
  const projlib::ProjectionSetup& setup() const { return projection.Setup(); }
};

TEST(Projection, FirstCallRunsTheSetUp) {
  for (const std::int16_t code : {2, 4, 5, 6}) {
    SCOPED_TRACE(code);
    Session s;
    FillParam(s.param, {kGrs80A, kGrs80B, 30, 45, -96});
    EXPECT_TRUE(s.Project(code, -90, 40));
    EXPECT_EQ(s.previous(), code);
    EXPECT_TRUE(s.messages.lines.empty());
    EXPECT_NE(s.out.x, 7);
    EXPECT_NE(s.out.y, 8);
  }
}

// With the same code the set-up is not repeated: new parameters take effect
// only after the caller resets the previous code. A new code runs its own
// set-up.
TEST(Projection, SameCodeKeepsTheSetUp) {
  Session s;
  FillParam(s.param, {kGrs80A, kGrs80B, 0});
  ASSERT_TRUE(s.Project(4, 10, 20));
  const TransformOutput first = s.out;
  s.param[3] = 50;
  ASSERT_TRUE(s.Project(4, 10, 20));
  EXPECT_EQ(s.out.x, first.x);
  EXPECT_EQ(s.out.y, first.y);
  s.projection.Reset();
  ASSERT_TRUE(s.Project(4, 10, 20));
  EXPECT_NE(s.out.x, first.x);
  EXPECT_EQ(s.previous(), 4);

  FillParam(s.param, {kGrs80A, kGrs80B, 0});
  ASSERT_TRUE(s.Project(5, 10, 20));  // previous 4: polyconic set-up runs
  EXPECT_EQ(s.previous(), 5);
  const Projected poly = ProjectOnce(5, {kGrs80A, kGrs80B, 0}, 10, 20);
  EXPECT_EQ(s.out.x, poly.out.x);
  EXPECT_EQ(s.out.y, poly.out.y);
}

// A code outside 1 to 8 prints "ILLEGAL PROJECTION" on every call (the set-up
// step on the first, the forward step after it) and writes nothing.
TEST(Projection, IllegalCodeOnEveryCall) {
  for (const std::int16_t code : {0, 9, -1, 32767}) {
    SCOPED_TRACE(code);
    Session s;
    FillParam(s.param, {kGrs80A, kGrs80B, 0, 1});
    for (int call = 0; call < 3; ++call) EXPECT_FALSE(s.Project(code, 10, 20));
    EXPECT_EQ(s.previous(), code);
    EXPECT_EQ(s.messages.lines, std::vector<std::string>(3, "ILLEGAL PROJECTION"));
    EXPECT_EQ(s.out.x, 7);
    EXPECT_EQ(s.out.y, 8);
  }
}

TEST(Projection, CodesOneAndSixAreTheSame) {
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
TEST(Projection, EccentricityFromTheAxes) {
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
    EXPECT_EQ(s.setup().a, c.a);
    EXPECT_EQ(s.setup().b, c.b);
    if (c.sphere) {
      EXPECT_EQ(s.setup().es, 0);
      EXPECT_EQ(s.setup().e, 0);
    } else {
      EXPECT_GT(s.setup().es, 0);
      EXPECT_EQ(s.setup().e, std::sqrt(s.setup().es));
    }
  }
  Session s;
  FillParam(s.param, {kGrs80A, lastBit, 0, 1});
  ASSERT_TRUE(s.Project(6, 1, 1));
  EXPECT_LT(s.setup().es, 1e-15);
  // e < 1e-7: the spherical formulas.
  EXPECT_TRUE(
      projlib::FamilyState<projlib::TransverseMercatorConstants>(s.setup()).sphere);
}

// The set-up ahead of the points (as the GDAL driver makes it when a reader
// opens): the same cache as the first transform's. A usable set-up holds
// for the points after it whatever the parameters become until a reset; an
// unknown code is reported on every call; a refused set-up once, its calls
// after it refused silently, the batch's too. A copy keeps the cache.
TEST(Projection, SetUpAheadOfThePoints) {
  Session s;
  FillParam(s.param, {kGrs80A, kGrs80B, 29.5, 45.5, -96});
  s.projection.Parameters().code = 2;
  EXPECT_TRUE(s.projection.SetUp(s.messages));
  EXPECT_EQ(s.previous(), 2);
  s.param[5] = -90;  // without a reset: no effect
  ASSERT_TRUE(s.Project(2, -96, 40));
  const Projected fresh = ProjectOnce(2, {kGrs80A, kGrs80B, 29.5, 45.5, -96}, -96, 40);
  EXPECT_EQ(s.out.x, fresh.out.x);
  EXPECT_EQ(s.out.y, fresh.out.y);
  const Projection copy = s.projection;
  EXPECT_EQ(copy.PreviousCode(), 2);
  EXPECT_EQ(copy.Setup().lambda0, s.setup().lambda0);
  s.projection.Reset();
  EXPECT_TRUE(s.projection.SetUp(s.messages));
  ASSERT_TRUE(s.Project(2, -96, 40));
  EXPECT_NE(s.out.x, fresh.out.x);  // the new central meridian
  EXPECT_TRUE(s.messages.lines.empty());

  Session unknown;
  unknown.projection.Parameters().code = 0;  // the code of no set-up
  EXPECT_FALSE(unknown.projection.SetUp(unknown.messages));
  EXPECT_FALSE(unknown.projection.SetUp(unknown.messages));
  EXPECT_EQ(unknown.messages.lines, std::vector<std::string>(2, "ILLEGAL PROJECTION"));

  Session refused;
  FillParam(refused.param, {kGrs80A, kGrs80B, 30, -30, -96});
  refused.projection.Parameters().code = 8;
  EXPECT_FALSE(refused.projection.SetUp(refused.messages));
  EXPECT_EQ(refused.messages.lines.size(), 2u);
  EXPECT_FALSE(refused.projection.SetUp(refused.messages));
  const double lon[] = {-96, -95};
  const double lat[] = {40, 41};
  double x[] = {1, 2};
  double y[] = {3, 4};
  bool batchRefused[] = {false, false};
  refused.projection.Transform(lon, lat, x, y, batchRefused, refused.messages);
  EXPECT_TRUE(batchRefused[0] && batchRefused[1]);
  EXPECT_EQ(x[0], 1);
  EXPECT_EQ(y[1], 4);
  EXPECT_EQ(refused.messages.lines.size(), 2u);
}

// After a refused set-up the calls with the same code are refused at once,
// silently: its message was shown once, and nothing is computed with its
// incomplete constants. A reset of the previous code tries again.
TEST(Projection, RefusedSetUpRefusesTheCallsAfterIt) {
  Session s;
  FillParam(s.param, {kGrs80A, kGrs80B, 30, -30, -96});
  EXPECT_FALSE(s.Project(2, -96, 40));
  const std::vector<std::string> refusal = {
      " EQUAL LATITUDES FOR ST. PARALLELS ON OPPOSITE ", " SIDES OF EQUATOR"};
  EXPECT_EQ(s.messages.lines, refusal);
  EXPECT_EQ(s.previous(), 2);
  for (int call = 0; call < 3; ++call) EXPECT_FALSE(s.Project(2, -90, 35));
  EXPECT_EQ(s.messages.lines, refusal);
  EXPECT_EQ(s.out.x, 7);
  EXPECT_EQ(s.out.y, 8);

  s.param[4] = 45;
  EXPECT_FALSE(s.Project(2, -90, 35));  // same code: still the old refusal
  s.projection.Reset();
  EXPECT_TRUE(s.Project(2, -90, 35));
  EXPECT_EQ(s.messages.lines, refusal);
}

// A forward result that is not a finite number is refused without a message
// of its own; the output keeps its values.
TEST(Projection, NonFiniteResultIsRefused) {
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

// A point without a position on the ellipsoid, as a damaged record gives
// it, reaches no forward step, whatever the code: refused with its own line,
// the output as it was. The poles themselves are the families' to judge.
TEST(Projection, PointWithoutAPositionIsRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::initializer_list<double> slots[] = {
      {}, {kGrs80A, kGrs80B, -105, 0.9996}, {kGrs80A, kGrs80B, 29.5, 45.5, -96},
      {kGrs80A, kGrs80B, 33, 45, -96}, {kGrs80A, kGrs80B, -96}, {kGrs80A, kGrs80B, -96},
      {kGrs80A, kGrs80B, -105, 0.9996}, {kGrs80A, kGrs80B, 0.9996, 40, 0, 38, -110, 42, -100},
      {kGrs80A, kGrs80B, 29.5, 45.5, -96}};
  const struct {
    double lon, lat;
  } points[] = {{-100, 90.000001}, {-100, -90.5}, {-100, 636},  {-100, 1.04e38},
                {-100, nan},       {nan, 40},     {-inf, 40},   {-100, inf}};
  for (std::int16_t code = 1; code <= 8; ++code) {
    for (const auto& point : points) {
      SCOPED_TRACE(::testing::Message() << "code " << code << " at " << point.lon << ", "
                                      << point.lat);
      const Projected r = ProjectOnce(code, slots[code], point.lon, point.lat, {7, 8});
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.messages, std::vector<std::string>{"POINT CANNOT BE PROJECTED"});
      EXPECT_EQ(r.out.x, 7);
      EXPECT_EQ(r.out.y, 8);
    }
    const Projected pole = ProjectOnce(code, slots[code], -100, 90, {7, 8});
    for (const std::string& line : pole.messages) EXPECT_NE(line, "POINT CANNOT BE PROJECTED");
  }
}

}  // namespace
}  // namespace quintaro::testing
