// The inline road of FormatNumberField (the record writers' common case)
// must give the bytes of the full formatter for every value it takes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "format/fast.h"

namespace quintaro::format {
namespace {

// Compares the fast number formatting with slower references, byte for byte: FormatNumberField and
// FormatCoordinateField with detail::FormatNumberFieldInFull, and EightDigitsText with snprintf.
// Quick and Full pass the same arguments on, so a difference comes from the formatters. The
// generators have fixed seeds, so a failing value comes back on the next run with the same
// standard library.
std::string Quick(double v, bool isSingle, int width, int decimals) {
  char buf[64 + kNumberFieldSlack];
  char* end = FormatNumberField(buf, v, isSingle, width, decimals, Overflow::kUnmarked);
  return std::string(buf, end);
}

std::string Full(double v, bool isSingle, int width, int decimals) {
  char buf[64 + kNumberFieldSlack];
  char* end = detail::FormatNumberFieldInFull(buf, v, isSingle, width, decimals,
                                              Overflow::kUnmarked);
  return std::string(buf, end);
}

TEST(FormatNumberFieldQuick, EightDigitsTextHoldsTheDigits) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 200000; ++i) {
    // The first half steps evenly through the range, where i = 12345 gives 12345345 and the last
    // gives 99999999; the second half is random.
    const std::uint64_t n = i < 100000 ? static_cast<std::uint64_t>(i) * 1000 + i % 1000
                                       : random() % 100000000;
    const std::uint64_t word = detail::EightDigitsText(n % 100000000);
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08llu",
                  static_cast<unsigned long long>(n % 100000000));
    for (int k = 0; k < 8; ++k) {
      // The first digit sits in the lowest byte: for 12345678, bits 0 to 7 hold '1' and bits 56 to
      // 63 hold '8'.
      ASSERT_EQ(static_cast<char>((word >> (8 * k)) & 0xFF), digits[k]) << n;
    }
  }
}

TEST(FormatNumberFieldQuick, SameBytesAsTheFullFormatter) {
  std::mt19937_64 random(99);
  std::uniform_real_distribution<double> exponent(-4, 12);
  for (int i = 0; i < 300000; ++i) {
    // Drawing the exponent gives each magnitude an equal share; drawing the value itself would
    // leave hardly any small ones.
    double v = std::pow(10.0, exponent(random)) * (i % 2 ? -1 : 1);
    if (i % 3 == 0) v = std::round(v * 1000) / 1000;  // halves at the third decimal
    if (i % 11 == 0) v = std::round(v * 8) / 8;       // exact binary halves
    // Widths from 1 up include many too narrow for the number, so the overflow case is compared
    // too.
    const int width = 1 + static_cast<int>(random() % 16);
    const int decimals = static_cast<int>(random() % 5);
    const bool isSingle = i % 7 == 0;
    ASSERT_EQ(Quick(v, isSingle, width, decimals), Full(v, isSingle, width, decimals))
        << v << " width " << width << " decimals " << decimals;
  }
}

TEST(FormatNumberFieldQuick, PointLineFields) {
  // 99999999.994 rounds to 99999999.99, but 99999999.996 rounds to 100000000.00 and gains a ninth
  // digit before the point.
  for (double v : {0.0, -0.0, 0.004, -0.004, 0.005, -0.005, 1.5, -2.25, 41.125,
                   99999999.994, 99999999.996, -9999999.99, -99999999.99, 123456789.0,
                   4372423.42, -41415.28}) {
    for (int width : {9, 10, 11, 12, 13}) {
      EXPECT_EQ(Quick(v, false, width, 2), Full(v, false, width, 2)) << v << " " << width;
    }
  }
}

// The coordinate road of the point lines and labels gives the bytes of the
// full formatter for every value: map coordinates, values near and on
// rounding halves, beyond its word, not finite.
TEST(FormatNumberFieldQuick, CoordinateFieldsAsTheFullFormatter) {
  const auto coordinate = [](double v, int width) {
    char buf[64 + kNumberFieldSlack];
    return std::string(buf, FormatCoordinateField(buf, v, width));
  };
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> exponent(-4, 11);
  for (int i = 0; i < 300000; ++i) {
    double v = std::pow(10.0, exponent(random)) * (i % 2 ? -1 : 1);
    if (i % 3 == 0) v = std::round(v * 1000) / 1000;
    if (i % 11 == 0) v = std::round(v * 8) / 8;
    // The value is narrowed to float but passed on as a double, so Full is still called with
    // isSingle false.
    if (i % 13 == 0) v = static_cast<float>(v);
    const int width = 12 + static_cast<int>(random() % 4);
    ASSERT_EQ(coordinate(v, width), Full(v, false, width, 2)) << v << " width " << width;
  }
  for (double v : {0.0, -0.0, 0.005, -0.005, 99999999.994, 99999999.995, 99999999.996,
                   -99999999.99, 1e300, double{NAN}, double{INFINITY}, -double{INFINITY}}) {
    // -99999999.99 takes 12 characters, so width 11, which the random loop does not reach, is one
    // too few for it.
    for (int width : {11, 12, 13}) {
      EXPECT_EQ(coordinate(v, width), Full(v, false, width, 2)) << v << " " << width;
    }
  }
}

}  // namespace
}  // namespace quintaro::format
