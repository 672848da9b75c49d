// The transverse Mercator series over vectors of points gives, lane by
// lane, the very bits of its one-point form, on every vector path this
// processor can run (the others are skipped): the same operations in the
// same order, with no contraction into fused operations.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "projlib/transverse_mercator_series.h"
#include "projlib/vector_math.h"
#include "tests/projlib/projection_fixture.h"

namespace quintaro::testing {
namespace {

using projlib::vectormath::Path;

TEST(TransverseMercatorSeries, VectorLanesAsTheOnePointForm) {
  projlib::TransverseMercatorSeriesConstants c;
  c.a = kGrs80A;
  c.es = 1.0 - (kGrs80B / kGrs80A) * (kGrs80B / kGrs80A);
  c.k0 = 0.9996;
  c.esp = c.es / (1.0 - c.es);
  c.e0 = projlib::SeriesE0(c.es);
  c.e1 = projlib::SeriesE1(c.es);
  c.e2 = projlib::SeriesE2(c.es);
  c.M0 = 0.0;
  std::mt19937_64 random(3);
  std::uniform_real_distribution<double> dlambda(-0.2, 0.2), phi(-1.5, 1.5);
  constexpr int kPoints = 37;  // a last group of fewer than four and eight
  std::vector<double> dl(kPoints), ph(kPoints), s(kPoints), co(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    dl[i] = dlambda(random);
    ph[i] = phi(random);
    s[i] = std::sin(ph[i]);
    co[i] = std::cos(ph[i]);
  }
  std::vector<double> wantX(kPoints), wantY(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    projlib::TransverseMercatorSeries(c, dl[i], ph[i], s[i], co[i], wantX[i], wantY[i],
                                      [](double v) { return std::sqrt(v); });
  }
  const projlib::vectormath::Processor processor = projlib::vectormath::ThisProcessor();
  for (Path path : {Path::kAvx2, Path::kAvx512}) {
    SCOPED_TRACE(static_cast<int>(path));
    if (!projlib::vectormath::CanRun(processor, path)) continue;
    for (int n : {kPoints, 1, 4, 8, 9}) {
      std::vector<double> x(kPoints + 1, -1.0), y(kPoints + 1, -1.0);
      if (path == Path::kAvx2) {
        projlib::avx2::TransverseMercatorSeries(c, dl.data(), ph.data(), s.data(), co.data(), n,
                                                x.data(), y.data());
      } else {
        projlib::avx512::TransverseMercatorSeries(c, dl.data(), ph.data(), s.data(), co.data(),
                                                  n, x.data(), y.data());
      }
      for (int i = 0; i < n; ++i) {
        ASSERT_EQ(std::bit_cast<std::uint64_t>(x[i]), std::bit_cast<std::uint64_t>(wantX[i]))
            << n << " " << i;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(y[i]), std::bit_cast<std::uint64_t>(wantY[i]))
            << n << " " << i;
      }
      EXPECT_EQ(x[n], -1.0);  // nothing past the n points
      EXPECT_EQ(y[n], -1.0);
    }
  }
}

}  // namespace
}  // namespace quintaro::testing
