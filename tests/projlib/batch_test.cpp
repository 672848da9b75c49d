// The batch entry against the point entry: for every code, on points that
// include the refused ones (poles, points 90 degrees from the central line,
// the sphere's infinite points, the equator of the polyconic), the same
// refusals, the same messages in the same order and the same results; and
// the array functions of the vector paths against the plain ones. Every
// test runs once on each path of the array functions that this processor
// can run (the others are skipped).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "projlib/projection.h"
#include "projlib/vector_math.h"
#include "tests/projlib/projection_fixture.h"

namespace quintaro::projlib::vectormath {

// The name of a path in the test names and messages.
void PrintTo(Path path, std::ostream* os) {
  switch (path) {
    case Path::kPlain:
      *os << "Plain";
      return;
    case Path::kAvx2:
      *os << "Avx2";
      return;
    case Path::kAvx512:
      *os << "Avx512";
      return;
  }
  *os << "Unknown";
}

}  // namespace quintaro::projlib::vectormath

namespace quintaro::testing {
namespace {

using projlib::vectormath::Path;

// Takes the path of the test's parameter, and the one chosen at run time
// back at the end.
class OnEachPath : public ::testing::TestWithParam<Path> {
 protected:
  void SetUp() override {
    if (!projlib::vectormath::CanRun(projlib::vectormath::ThisProcessor(), GetParam())) {
      GTEST_SKIP() << "this processor or build cannot run the path";
    }
    before_ = projlib::vectormath::ForcePathForTesting(GetParam());
    forced_ = true;
  }
  void TearDown() override {
    if (forced_) projlib::vectormath::ForcePathForTesting(before_);
  }

 private:
  Path before_ = Path::kPlain;
  bool forced_ = false;
};

std::string PathName(const ::testing::TestParamInfo<Path>& path) {
  return ::testing::PrintToString(path.param);
}

INSTANTIATE_TEST_SUITE_P(Paths, OnEachPath,
                         ::testing::Values(Path::kPlain, Path::kAvx2, Path::kAvx512),
                         PathName);

// The vector path moves a coordinate by a few units in the last place of
// its elementary functions: far below a micrometre (axes in kilometres).
// The plain path gives the very same numbers.
double Tolerance() { return projlib::vectormath::VectorPathActive() ? 1e-9 : 0.0; }

struct Points {
  std::vector<double> lon, lat;
};

// A grid over the area, then the special points, then the grid again: the
// special points fall inside a batch and across the batch boundaries.
Points Grid(double lon0, double lat0, double span, int side,
            std::initializer_list<std::pair<double, double>> special) {
  Points p;
  const auto grid = [&] {
    for (int i = 0; i < side * side; ++i) {
      p.lon.push_back(lon0 - span / 2 + span * (i % side) / (side - 1));
      p.lat.push_back(lat0 - span / 4 + span / 2 * (i / side) / (side - 1));
    }
  };
  grid();
  for (const auto& [lon, lat] : special) {
    p.lon.push_back(lon);
    p.lat.push_back(lat);
  }
  grid();
  return p;
}

struct Outcome {
  std::vector<double> x, y;
  std::vector<bool> refused;
  std::vector<std::string> messages;
  std::int16_t previous = 0;
};

constexpr double kUntouched = -12345.0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// `projection` as it stands (a fresh one, or one whose cache holds a code).
Outcome PointByPoint(projlib::Projection projection, const Points& p) {
  Outcome o;
  RecordedMessages messages;
  for (std::size_t i = 0; i < p.lon.size(); ++i) {
    projlib::TransformOutput out{kUntouched, kUntouched};
    o.refused.push_back(!projection.Transform({p.lon[i], p.lat[i]}, out, messages));
    o.x.push_back(out.x);
    o.y.push_back(out.y);
  }
  o.messages = messages.lines;
  o.previous = projection.PreviousCode();
  return o;
}

Outcome AsBatch(projlib::Projection projection, const Points& p) {
  Outcome o;
  RecordedMessages messages;
  const std::size_t n = p.lon.size();
  o.x.assign(n, kUntouched);
  o.y.assign(n, kUntouched);
  std::unique_ptr<bool[]> refused(new bool[n + 1]);
  projection.Transform(p.lon, p.lat, o.x, o.y, std::span(refused.get(), n), messages);
  o.refused.assign(refused.get(), refused.get() + n);
  o.messages = messages.lines;
  o.previous = projection.PreviousCode();
  return o;
}

void ExpectSame(const Outcome& batch, const Outcome& single) {
  EXPECT_EQ(batch.previous, single.previous);
  EXPECT_EQ(batch.messages, single.messages);
  ASSERT_EQ(batch.refused.size(), single.refused.size());
  const double tolerance = Tolerance();
  for (std::size_t i = 0; i < batch.refused.size(); ++i) {
    ASSERT_EQ(batch.refused[i], single.refused[i]) << "point " << i;
    if (single.refused[i]) {
      EXPECT_EQ(batch.x[i], kUntouched) << "point " << i;
      EXPECT_EQ(batch.y[i], kUntouched) << "point " << i;
      continue;
    }
    ASSERT_NEAR(batch.x[i], single.x[i], tolerance) << "point " << i;
    ASSERT_NEAR(batch.y[i], single.y[i], tolerance) << "point " << i;
  }
}

struct Case {
  const char* what;
  std::int16_t code;
  std::initializer_list<double> slots;
  double lon0, lat0, span;
  std::initializer_list<std::pair<double, double>> special;
  int refusedAtLeast;  // special points the projection refuses
};

const Case kCases[] = {
    {"TM ellipsoid", 1, {kGrs80A, kGrs80B, -117, 0.9996}, -117, 34, 12,
     {{-117, 90}, {-117, -90}, {63, 10}, {-117, 0}}, 0},
    // Points without a position (damaged records) among good ones, two of
    // them in a row: each refused in its place.
    {"TM, no position", 6, {kGrs80A, kGrs80B, -117, 0.9996}, -117, 34, 12,
     {{-117, 90.000001}, {-117, 636}, {kNaN, 34}, {-117, -1.04e38}, {-117, 34}, {kInf, 34}},
     5},
    {"TM sphere, infinite points", 6, {kSphereR, kSphereR, 0, 1}, 0, 20, 60,
     {{90, 0}, {-90, 0}, {120, 30}, {0, 90}}, 2},
    {"Albers", 2, {kGrs80A, kGrs80B, 29.5, 45.5, -96}, -96, 38, 40,
     {{-96, 90}, {-96, -90}, {84, 0}}, 0},
    {"Albers sphere", 2, {kSphereR, kSphereR, 29.5, 45.5, -96}, -96, 38, 40, {{-96, 90}}, 0},
    {"Lambert conformal, poles", 3, {kGrs80A, kGrs80B, 33, 45, -96}, -96, 38, 40,
     {{-96, 90}, {-96, -90}, {10, -90}, {-96, 89.9999}}, 2},
    {"Lambert conformal, southern cone", 3, {kGrs80A, kGrs80B, -33, -45, 20}, 20, -38, 40,
     {{20, 90}, {20, -90}}, 1},
    {"Mercator, poles", 4, {kGrs80A, kGrs80B, 0}, 10, 20, 80,
     {{0, 90}, {0, -90}, {0, 89.99999}, {200, 0}}, 2},
    {"Mercator sphere", 4, {kSphereR, kSphereR, 0}, 10, 20, 80, {{0, 90}, {0, -90.5}}, 2},
    {"polyconic, equator", 5, {kGrs80A, kGrs80B, -96}, -96, 0.00001, 0.00002,
     {{-96, 0}, {-90, 1e-9}, {-100, -1e-9}, {-96, 90}}, 0},
    {"polyconic", 5, {kGrs80A, kGrs80B, -96}, -96, 38, 40, {{-96, 90}, {84, -90}}, 0},
    {"oblique Mercator, 90 degrees", 7,
     {kGrs80A, kGrs80B, 0.9996, 40, 0, 38, -110, 42, -100}, -105, 40, 20,
     {{-105, 90}, {-105, -90}, {75, -40}, {-15, 0}, {165, 0}}, 0},
    {"oblique Mercator sphere", 7,
     {kSphereR, kSphereR, 1, 40, 0, 38, -110, 42, -100}, -105, 40, 20, {{-105, 90}}, 0},
    {"equidistant conic", 8, {kGrs80A, kGrs80B, 29.5, 45.5, -96}, -96, 38, 40,
     {{-96, 90}, {-96, -90}}, 0},
};

TEST_P(OnEachPath, TransformPointsEveryCodeAsPointByPoint) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const projlib::Projection projection = ProjectionOf(c.code, c.slots);
    // 17 x 17 grid points twice: three batches and a bit.
    const Points p = Grid(c.lon0, c.lat0, c.span, 17, c.special);
    const Outcome single = PointByPoint(projection, p);
    ExpectSame(AsBatch(projection, p), single);
    int refused = 0;
    for (bool r : single.refused) refused += r ? 1 : 0;
    EXPECT_GE(refused, c.refusedAtLeast);
  }
}

// An item's kept points: the points a single Transform accepts, scaled by
// kOutputScale, moved down in order into X[1..n], Y[1..n], with the same
// messages.
TEST_P(OnEachPath, ProjectItemPointsKeepsTheAcceptedPointsInOrderScaled) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    projlib::Projection projection = ProjectionOf(c.code, c.slots);
    const Points p = Grid(c.lon0, c.lat0, c.span, 17, c.special);
    const Outcome single = PointByPoint(projection, p);
    std::vector<double> kx, ky;
    for (std::size_t i = 0; i < single.refused.size(); ++i) {
      if (single.refused[i]) continue;
      kx.push_back(single.x[i] * projlib::kOutputScale);
      ky.push_back(single.y[i] * projlib::kOutputScale);
    }
    std::vector<double> X(p.lon.size() + 1, kUntouched), Y(p.lon.size() + 1, kUntouched);
    std::unique_ptr<bool[]> refused(new bool[p.lon.size()]);
    RecordedMessages messages;
    const int kept = projection.ProjectItemPoints(p.lon, p.lat, X, Y,
                                                  std::span(refused.get(), p.lon.size()),
                                                  messages);
    EXPECT_EQ(messages.lines, single.messages);
    EXPECT_EQ(projection.PreviousCode(), c.code);
    ASSERT_EQ(kept, static_cast<int>(kx.size()));
    const double tolerance = Tolerance() * projlib::kOutputScale;
    for (int j = 1; j <= kept; ++j) {
      ASSERT_NEAR(X[j], kx[j - 1], tolerance) << "point " << j;
      ASSERT_NEAR(Y[j], ky[j - 1], tolerance) << "point " << j;
    }
  }
}

// The set-up cache, an unknown code and a refused set-up, on several
// points: the first point runs the set-up exactly as the point entry's
// first call does, and a set-up made ahead (as the GDAL driver makes it)
// serves both alike.
TEST_P(OnEachPath, TransformPointsSetUpCacheAndRefusalsAsPointByPoint) {
  const Points p = Grid(10, 20, 4, 20, {});  // 800 points
  struct Setting {
    const char* what;
    std::int16_t code;
    std::initializer_list<double> slots;
    bool setUpAhead;  // the set-up is in force before the first point
  };
  const Setting settings[] = {
      {"unknown code, first call", 9, {kGrs80A, kGrs80B, 0}, false},
      {"unknown code, cached", 0, {kGrs80A, kGrs80B, 0}, false},
      {"refused set-up", 2, {kGrs80A, kGrs80B, 30, -30, 0}, false},
      {"refused oblique set-up", 7, {kGrs80A, kGrs80B, 1, 40, 0, 38, -110, 38, -100}, false},
      {"refused set-up ahead", 2, {kGrs80A, kGrs80B, 30, -30, 0}, true},
      {"set-up ahead", 4, {kGrs80A, kGrs80B, 0}, true},
  };
  for (const Setting& s : settings) {
    SCOPED_TRACE(s.what);
    projlib::Projection projection = ProjectionOf(s.code, s.slots);
    RecordedMessages ahead;
    if (s.setUpAhead) projection.SetUp(ahead);
    const Outcome single = PointByPoint(projection, p);
    ExpectSame(AsBatch(projection, p), single);
  }
  // No point, no set-up: the cache is left as it was.
  projlib::Projection projection = ProjectionOf(9, {kGrs80A, kGrs80B, 0});
  RecordedMessages messages;
  projection.Transform({}, {}, {}, {}, {}, messages);
  EXPECT_EQ(projection.PreviousCode(), 0);
  EXPECT_TRUE(messages.lines.empty());
}

// Every element of an array, whatever its place (the last group of fewer
// than four or eight included), within two units in the last place of the
// plain functions; the plain path gives them exactly.
TEST_P(OnEachPath, ArrayFunctionsAgreeWithThePlainOnes) {
  std::vector<double> x;
  for (int i = 0; i < 23; ++i) x.push_back(-3.0 + 0.29 * i);
  std::vector<double> positive;
  for (int i = 0; i < 23; ++i) positive.push_back(1e-3 + 0.37 * i * i);
  const auto ulps = [](double got, double want) {
    if (got == want) return 0.0;
    return std::fabs(got - want) / (std::nextafter(std::fabs(want), INFINITY) - std::fabs(want));
  };
  const double limit = projlib::vectormath::VectorPathActive() ? 2.0 : 0.0;
  for (int n = 1; n <= 23; n += 3) {
    SCOPED_TRACE(n);
    std::vector<double> s(n), c(n), l(n), e(n), a(n);
    projlib::vectormath::SinCos(x.data(), s.data(), c.data(), n);
    projlib::vectormath::Log(positive.data(), l.data(), n);
    projlib::vectormath::Exp(x.data(), e.data(), n);
    projlib::vectormath::Atan(x.data(), a.data(), n);
    for (int i = 0; i < n; ++i) {
      EXPECT_LE(ulps(s[i], std::sin(x[i])), limit) << i;
      EXPECT_LE(ulps(c[i], std::cos(x[i])), limit) << i;
      EXPECT_LE(ulps(l[i], std::log(positive[i])), limit) << i;
      EXPECT_LE(ulps(e[i], std::exp(x[i])), limit) << i;
      EXPECT_LE(ulps(a[i], std::atan(x[i])), limit) << i;
    }
  }
}

}  // namespace
}  // namespace quintaro::testing
