// The support functions of the projection library, one table per function.
#include "projlib/support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "projlib/constants.h"

namespace quintaro::projlib {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// GRS80, semi-major axis in kilometres and e^2 from the axes.
constexpr double kA = 6378.137;
constexpr double kB = 6356.752314140356;
const double kEs = 1.0 - (kB / kA) * (kB / kA);

struct OneArgument {
  const char* what;
  double x;
  double expected;  // NaN: the result must be NaN
  double tolerance;
};

void CheckTable(double (*f)(double), const OneArgument* begin,
                const OneArgument* end) {
  for (const OneArgument* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->what);
    const double r = f(c->x);
    if (std::isnan(c->expected)) {
      EXPECT_TRUE(std::isnan(r)) << r;
    } else if (c->tolerance == 0) {
      EXPECT_EQ(r, c->expected);
    } else {
      EXPECT_NEAR(r, c->expected, c->tolerance);
    }
  }
}

TEST(Support, AdjustLongitude) {
  const double turn = kTwoPi;
  const OneArgument cases[] = {
      {"pi unchanged", kPi, kPi, 0},
      {"-pi unchanged", -kPi, -kPi, 0},
      {"1.5 pi", 1.5 * kPi, -0.5 * kPi, 1e-15},
      {"-1.5 pi", -1.5 * kPi, 0.5 * kPi, 1e-15},
      {"7.5 pi, four turns", 7.5 * kPi, -0.5 * kPi, 1e-14},
      {"0.3 unchanged", 0.3, 0.3, 0},
      {"-0 unchanged", -0.0, -0.0, 0},
      {"just above pi", kPi + 1e-12, -kPi + 1e-12, 1e-15},
      {"a million turns and a quarter", 1e6 * turn + 0.25, 0.25, 1e-8},
      {"minus a million turns", -1e6 * turn - 0.25, -0.25, 1e-8},
      {"sixteen turns and one radian", 16 * turn + 1.0, 1.0, 1e-13},
      {"seventeen turns and one radian", 17 * turn + 1.0, 1.0, 1e-13},
      {"infinity has no angle", kInf, kNaN, 0},
      {"minus infinity", -kInf, kNaN, 0},
      {"NaN unchanged", kNaN, kNaN, 0},
  };
  CheckTable(AdjustLongitude, std::begin(cases), std::end(cases));
  // A huge angle still comes back inside [-pi, pi].
  for (double x : {1e300, -1e300, 1e20, std::numeric_limits<double>::max()}) {
    const double r = AdjustLongitude(x);
    EXPECT_LE(std::fabs(r), kPi) << x;
  }
}

// The array form gives each difference exactly as AdjustLongitude does,
// whether no difference, one at any place (a pair's either lane, the odd
// last one) or a NaN lies outside [-pi, pi].
TEST(Support, AdjustLongitudesAsOneByOne) {
  const double lambda0 = -1.8;
  for (int n = 0; n <= 7; ++n) {
    for (int odd = -1; odd < n; ++odd) {
      for (double outside : {kPi + 0.5, -2.0 * kPi, kNaN}) {
        double lambda[8], dlambda[8];
        for (int i = 0; i < n; ++i) lambda[i] = lambda0 + 0.1 * i - 0.3;
        if (odd >= 0) lambda[odd] = lambda0 + outside;
        AdjustLongitudes(lambda, lambda0, n, dlambda);
        for (int i = 0; i < n; ++i) {
          SCOPED_TRACE(::testing::Message() << "n " << n << " outside at " << odd << " item " << i);
          const double expected = AdjustLongitude(lambda[i] - lambda0);
          if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(dlambda[i]));
          } else {
            EXPECT_EQ(dlambda[i], expected);
          }
        }
      }
    }
  }
}

TEST(Support, ArcSinClamped) {
  const OneArgument cases[] = {
      {"2 clamped to 1", 2, kHalfPi, 0},
      {"-1.5 clamped to -1", -1.5, -kHalfPi, 0},
      {"1", 1, kHalfPi, 0},
      {"-1", -1, -kHalfPi, 0},
      {"0.5", 0.5, kPi / 6, 1e-15},
      {"0", 0, 0, 0},
      {"NaN", kNaN, kNaN, 0},
  };
  CheckTable(ArcSinClamped, std::begin(cases), std::end(cases));
}

// atan(sqrt(1 - x^2) / x): below zero this is arccos x - pi.
TEST(Support, ArcCosine) {
  const OneArgument cases[] = {
      {"0.5", 0.5, kPi / 3, 1e-15},
      {"-0.5 gives -pi/3, not 2pi/3", -0.5, -kPi / 3, 1e-15},
      {"-0.9", -0.9, std::acos(-0.9) - kPi, 1e-15},
      {"1", 1, 0, 0},
      {"-1, the arctangent of -0", -1, 0, 0},
      {"0", 0, kHalfPi, 0},
      {"-0", -0.0, kHalfPi, 0},
      {"just beyond 1", 1 + 1e-15, 0, 0},
      {"just beyond -1", -1 - 1e-15, 0, 0},
      {"2", 2, 0, 0},
  };
  CheckTable(ArcCosine, std::begin(cases), std::end(cases));
}

// The nested forms against the plain power series of the meridian distance:
// e0 = 1 - es/4 - 3es^2/64 - 5es^3/256, e1 = 3es/8 + 3es^2/32 + 45es^3/1024,
// e2 = 15es^2/256 + 45es^3/1024.
TEST(Support, SeriesCoefficients) {
  const struct {
    double es, e0, e1, e2;
  } cases[] = {
      {0, 1, 0, 0},
      {kEs, 1 - kEs / 4 - 3 * kEs * kEs / 64 - 5 * kEs * kEs * kEs / 256,
       3 * kEs / 8 + 3 * kEs * kEs / 32 + 45 * kEs * kEs * kEs / 1024,
       15 * kEs * kEs / 256 + 45 * kEs * kEs * kEs / 1024},
      {0.1, 1 - 0.1 / 4 - 3 * 0.01 / 64 - 5 * 0.001 / 256,
       3 * 0.1 / 8 + 3 * 0.01 / 32 + 45 * 0.001 / 1024,
       15 * 0.01 / 256 + 45 * 0.001 / 1024},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.es);
    EXPECT_NEAR(SeriesE0(c.es), c.e0, 1e-16);
    EXPECT_NEAR(SeriesE1(c.es), c.e1, 1e-16);
    EXPECT_NEAR(SeriesE2(c.es), c.e2, 1e-16);
  }
  EXPECT_EQ(SeriesE0(0), 1);
  EXPECT_EQ(SeriesE1(0), 0);
  EXPECT_EQ(SeriesE2(0), 0);
}

// Against the GRS80 meridian arc (by quadrature); the three-term series is
// within 2.3 cm of it (the sin 6phi term is not carried), within 1 mm at the
// pole.
TEST(Support, MeridianDistance) {
  const double e0 = SeriesE0(kEs), e1 = SeriesE1(kEs), e2 = SeriesE2(kEs);
  const struct {
    const char* what;
    double e0, e1, e2, phi;
    double expected, tolerance;  // in units of a, or kilometres when scaled
    bool scaled;
  } cases[] = {
      {"equator, any coefficients", 0.9, 0.3, 0.2, 0, 0, 0, false},
      {"sphere: phi itself", 1, 0, 0, 0.7, 0.7, 0, false},
      {"sphere, negative phi", 1, 0, 0, -1.2, -1.2, 0, false},
      {"GRS80 to 45 degrees", e0, e1, e2, 45 * kD2R, 4984.944377858, 2.3e-5, true},
      {"GRS80 to 15 degrees", e0, e1, e2, 15 * kD2R, 1658.989589348, 2.3e-5, true},
      {"GRS80 quarter meridian", e0, e1, e2, kHalfPi, 10001.965729230, 1e-6, true},
      {"GRS80 to -45 degrees", e0, e1, e2, -45 * kD2R, -4984.944377858, 2.3e-5, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const double m = MeridianDistance(c.e0, c.e1, c.e2, c.phi);
    EXPECT_NEAR(c.scaled ? kA * m : m, c.expected, c.tolerance);
  }
}

TEST(Support, ParallelRadiusFactor) {
  const double s45 = std::sin(45 * kD2R), c45 = std::cos(45 * kD2R);
  const struct {
    const char* what;
    double e, sinphi, cosphi, expected, tolerance;
  } cases[] = {
      {"sphere: cos phi", 0, 0.6, 0.8, 0.8, 0},
      {"equator: 1", 0.08, 0, 1, 1, 0},
      {"pole: 0", 0.08, 1, 0, 0, 0},
      // GRS80 prime vertical radius at 45 degrees: 6388.838290 km.
      {"GRS80 at 45 degrees", std::sqrt(kEs), s45, c45, 6388.838290 * c45 / kA,
       1e-9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(ParallelRadiusFactor(c.e, c.sinphi, c.cosphi), c.expected,
                c.tolerance);
  }
}

TEST(Support, AuthalicQ) {
  // GRS80 authalic radius 6371.0071810 km = a * sqrt(q(90) / 2).
  const double qPole = 2 * (6371.0071810 / kA) * (6371.0071810 / kA);
  const double s = std::sin(0.5);
  const struct {
    const char* what;
    double e, sinphi, cosphi, expected, tolerance;
  } cases[] = {
      {"sphere: 2 sin phi", 0, s, NAN, 2 * s, 0},
      {"e below 1e-7: 2 sin phi", 0.99e-7, s, 0, 2 * s, 0},
      {"e at 1e-7: the ellipsoid formula, close to 2 sin phi", 1e-7, s, 0, 2 * s,
       1e-8},
      {"equator", std::sqrt(kEs), 0, 1, 0, 0},
      {"GRS80 pole", std::sqrt(kEs), 1, 0, qPole, 1e-9},
      {"GRS80 south pole", std::sqrt(kEs), -1, 0, -qPole, 1e-9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(AuthalicQ(c.e, c.sinphi, c.cosphi), c.expected, c.tolerance);
  }
  // At e = 1e-7 the ellipsoid formula runs: its rounding shows.
  EXPECT_NE(AuthalicQ(1e-7, s, 0), 2 * s);
}

TEST(Support, ConformalT) {
  const struct {
    const char* what;
    double e, phi, expected, tolerance;
  } cases[] = {
      {"pole: 0", 0.08, kHalfPi, 0, 0},
      {"sphere pole: 0", 0, kHalfPi, 0, 0},
      {"equator: 1", 0.08, 0, 1, 1e-15},
      {"sphere, 30 degrees: tan 30", 0, kPi / 6, std::tan(kPi / 6), 1e-15},
      {"sphere, -30 degrees: tan 60", 0, -kPi / 6, std::tan(kPi / 3), 1e-15},
      // t = exp(-psi), psi the isometric latitude (by quadrature).
      {"GRS80 at 45 degrees", std::sqrt(kEs), 45 * kD2R, 0.4161811513994045,
       1e-15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(ConformalT(c.e, c.phi, std::sin(c.phi)), c.expected, c.tolerance);
  }
}

// The first argument on a tie (so the sign of zero follows it); NaN on
// either side gives NaN.
TEST(Support, MinOfAndMaxOf) {
  const struct {
    double a, b, min, max;
  } cases[] = {
      {1, 2, 1, 2},     {2, 1, 1, 2},     {-3, -3, -3, -3},
      {0.0, -0.0, 0.0, 0.0}, {-0.0, 0.0, -0.0, -0.0},
      {-kInf, 5, -kInf, 5},  {kNaN, 1, kNaN, kNaN}, {1, kNaN, kNaN, kNaN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b));
    const double mn = MinOf(c.a, c.b), mx = MaxOf(c.a, c.b);
    if (std::isnan(c.min)) {
      EXPECT_TRUE(std::isnan(mn));
      EXPECT_TRUE(std::isnan(mx));
      continue;
    }
    EXPECT_EQ(mn, c.min);
    EXPECT_EQ(mx, c.max);
    EXPECT_EQ(std::signbit(mn), std::signbit(c.min));
    EXPECT_EQ(std::signbit(mx), std::signbit(c.max));
  }
}

}  // namespace
}  // namespace quintaro::projlib
