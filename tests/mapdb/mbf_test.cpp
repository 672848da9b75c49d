#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "mapdb/mbf_pairs.h"
#include "mapdb/records.h"
#include "tests/support/dorva_writer.h"

namespace quintaro::mapdb {
namespace {

// The reference here is arithmetic: an MBF real is (1 + f / 2^n) * 2^(e - 129)
// with its sign, built from the bytes with ldexp, not by moving bit fields.
struct MbfParts {
  bool negative;
  std::uint64_t fraction;  // 23 or 55 bits
  int exponent;            // 1 to 255
};

std::array<std::uint8_t, 4> SingleBytes(const MbfParts& p) {
  std::array<std::uint8_t, 4> b{};
  for (int i = 0; i < 3; ++i) b[i] = static_cast<std::uint8_t>(p.fraction >> (8 * i));
  b[2] = static_cast<std::uint8_t>((b[2] & 0x7F) | (p.negative ? 0x80 : 0));
  b[3] = static_cast<std::uint8_t>(p.exponent);
  return b;
}

std::array<std::uint8_t, 8> DoubleBytes(const MbfParts& p) {
  std::array<std::uint8_t, 8> b{};
  for (int i = 0; i < 7; ++i) b[i] = static_cast<std::uint8_t>(p.fraction >> (8 * i));
  b[6] = static_cast<std::uint8_t>((b[6] & 0x7F) | (p.negative ? 0x80 : 0));
  b[7] = static_cast<std::uint8_t>(p.exponent);
  return b;
}

// Exact: 24 significant bits fit a double.
double SingleValue(const MbfParts& p) {
  const double m = 1.0 + std::ldexp(static_cast<double>(p.fraction), -23);
  const double v = std::ldexp(m, p.exponent - 129);
  return p.negative ? -v : v;
}

// The 56 significant bits fit the 64-bit long double exactly; converting it
// to double rounds to nearest with ties to even, which is the rule the
// reader must follow on the 3 dropped bits.
static_assert(LDBL_MANT_DIG >= 56, "the reference needs an extended long double");
double DoubleValue(const MbfParts& p) {
  const long double m = 1.0L + std::ldexp(static_cast<long double>(p.fraction), -55);
  const long double v = std::ldexp(m, p.exponent - 129);
  return static_cast<double>(p.negative ? -v : v);
}

TEST(MbfSingle, KnownByteStrings) {
  const struct {
    std::array<std::uint8_t, 4> bytes;
    float value;
  } cases[] = {
      {{0x00, 0x00, 0x00, 0x81}, 1.0f},   {{0x00, 0x00, 0x80, 0x81}, -1.0f},
      {{0x00, 0x00, 0x00, 0x83}, 4.0f},   {{0x00, 0x00, 0x40, 0x82}, 3.0f},
      {{0x00, 0x00, 0x00, 0x80}, 0.5f},   {{0x00, 0x00, 0x00, 0x00}, 0.0f},
      {{0x00, 0x00, 0x20, 0x84}, 10.0f},  {{0x00, 0x40, 0x1C, 0x8D}, 5000.0f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MbfSingle(c.bytes.data()), c.value) << c.value;
  }
}

TEST(MbfSingle, ExponentsZeroToTwoReadAsZero) {
  for (int exponent = 0; exponent <= 2; ++exponent) {
    for (std::uint8_t fill : {0x00, 0x01, 0x7F, 0xFF}) {
      const std::uint8_t bytes[4] = {fill, fill, fill, static_cast<std::uint8_t>(exponent)};
      const float v = MbfSingle(bytes);
      EXPECT_EQ(v, 0.0f) << exponent << " " << int(fill);
      EXPECT_FALSE(std::signbit(v));
    }
  }
  // Exponent 3 is the smallest normal single, 2^-126.
  const std::uint8_t smallest[4] = {0, 0, 0, 3};
  EXPECT_EQ(MbfSingle(smallest), FLT_MIN);
  const std::uint8_t largest[4] = {0xFF, 0xFF, 0x7F, 0xFF};
  EXPECT_EQ(MbfSingle(largest), std::ldexp(2.0 - std::ldexp(1.0, -23), 126));
}

TEST(MbfDouble, KnownByteStrings) {
  const std::uint8_t eight[8] = {0, 0, 0, 0, 0, 0, 0, 0x84};
  EXPECT_EQ(MbfDouble(eight), 8.0);
  const std::uint8_t minusOne[8] = {0, 0, 0, 0, 0, 0, 0x80, 0x81};
  EXPECT_EQ(MbfDouble(minusOne), -1.0);
  const std::uint8_t zero[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};
  EXPECT_EQ(MbfDouble(zero), 0.0);
  const std::uint8_t tiny[8] = {0, 0, 0, 0, 0, 0, 0, 1};
  EXPECT_EQ(MbfDouble(tiny), std::ldexp(1.0, -128));
}

TEST(MbfDouble, DroppedBitsRoundToNearestTiesToEven) {
  // fraction = top52 << 3 | dropped; the value 1.x * 2^0 (exponent 129).
  constexpr std::uint64_t kUlp = 8;  // one unit of the kept 52 bits
  const struct {
    std::uint64_t fraction;
    std::uint64_t keptFraction;  // expected top 52 bits after rounding
  } cases[] = {
      {0 * kUlp + 3, 0},  // below half: down
      {0 * kUlp + 4, 0},  // tie, even: stays
      {1 * kUlp + 4, 2},  // tie, odd: up to even
      {0 * kUlp + 5, 1},  // above half: up
      {2 * kUlp + 4, 2},
      {3 * kUlp + 4, 4},
      {5 * kUlp + 7, 6},
  };
  for (const auto& c : cases) {
    const MbfParts p{false, c.fraction, 129};
    const auto bytes = DoubleBytes(p);
    const double expected = 1.0 + std::ldexp(static_cast<double>(c.keptFraction), -52);
    EXPECT_EQ(MbfDouble(bytes.data()), expected) << c.fraction;
    EXPECT_EQ(MbfDouble(bytes.data()), DoubleValue(p));
  }
  // All 55 bits set: the rounding carries into the exponent, giving 2^(e-128).
  for (int exponent : {1, 129, 200, 255}) {
    for (bool negative : {false, true}) {
      const MbfParts p{negative, (std::uint64_t{1} << 55) - 1, exponent};
      const auto bytes = DoubleBytes(p);
      const double expected = std::ldexp(negative ? -1.0 : 1.0, exponent - 128);
      EXPECT_EQ(MbfDouble(bytes.data()), expected) << exponent;
    }
  }
}

TEST(Mbf, RandomValuesMatchTheArithmeticReference) {
  std::mt19937_64 random(20240611);
  std::uniform_int_distribution<int> exponents(1, 255);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t bits = random();
    // Half of the exponents at the two ends of the range.
    int exponent = exponents(random);
    if (i % 4 == 1) exponent = 1 + static_cast<int>(bits % 4);
    if (i % 4 == 2) exponent = 255 - static_cast<int>(bits % 4);
    const MbfParts single{(bits >> 63) != 0, bits & 0x7FFFFF, exponent};
    const auto sb = SingleBytes(single);
    const double want = single.exponent <= 2 ? 0.0 : SingleValue(single);
    ASSERT_EQ(static_cast<double>(MbfSingle(sb.data())), want) << i;

    const MbfParts dbl{(bits >> 62 & 1) != 0, (bits * 0x9E3779B97F4A7C15u) >> 9, exponent};
    const auto db = DoubleBytes(dbl);
    ASSERT_EQ(MbfDouble(db.data()), DoubleValue(dbl)) << i;
  }
}

// The records' two reals converted together are the reals converted one by
// one, bit for bit: random bytes with the exponents at the ends of the
// range and 0, the dropped bits on and around their half, either sign; the
// odd last record of the singles included.
TEST(Mbf, RecordPairsAsOneRealAtATime) {
  std::mt19937_64 random(11);
  constexpr std::size_t kRecords = 301;
  std::vector<std::uint8_t> doubles(kRecords * 16);
  std::vector<std::uint8_t> singles(kRecords * 8);
  for (auto& b : doubles) b = static_cast<std::uint8_t>(random());
  for (auto& b : singles) b = static_cast<std::uint8_t>(random());
  const std::uint8_t exponents[] = {0, 1, 2, 3, 128, 129, 254, 255};
  for (std::size_t k = 0; k < 2 * kRecords; ++k) {
    if (k % 3 == 0) doubles[8 * k + 7] = exponents[random() % std::size(exponents)];
    if (k % 3 == 0) singles[4 * k + 3] = exponents[random() % std::size(exponents)];
    // Dropped bits 3, 4 (a half) or 5.
    if (k % 2 == 0) doubles[8 * k] = static_cast<std::uint8_t>((doubles[8 * k] & ~7) | (3 + k % 3));
  }
  std::vector<double> first(kRecords), second(kRecords);
  MbfDoublePairs(doubles.data(), kRecords, first.data(), second.data());
  for (std::size_t k = 0; k < kRecords; ++k) {
    ASSERT_EQ(std::bit_cast<std::uint64_t>(first[k]),
              std::bit_cast<std::uint64_t>(MbfDouble(&doubles[16 * k]))) << k;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(second[k]),
              std::bit_cast<std::uint64_t>(MbfDouble(&doubles[16 * k + 8]))) << k;
  }
  for (std::size_t n : {kRecords, std::size_t{1}, std::size_t{2}}) {
    MbfSinglePairs(singles.data(), n, first.data(), second.data());
    for (std::size_t k = 0; k < n; ++k) {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(first[k]),
                std::bit_cast<std::uint64_t>(static_cast<double>(MbfSingle(&singles[8 * k]))))
          << k;
      ASSERT_EQ(std::bit_cast<std::uint64_t>(second[k]),
                std::bit_cast<std::uint64_t>(static_cast<double>(MbfSingle(&singles[8 * k + 4]))))
          << k;
    }
  }
}

TEST(Mbf, FixtureEncoderRoundTripsExactly) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t bits = random();
    // Normal singles from 2^-126 to below 2^127: exponent fields 1 to 253.
    const auto field = static_cast<std::uint32_t>(1 + (bits >> 40) % 253);
    const float f =
        std::bit_cast<float>((static_cast<std::uint32_t>(bits) & 0x807FFFFFu) | field << 23);
    ASSERT_EQ(MbfSingle(testsupport::EncodeMbfSingle(f).data()), f) << f;
    // Doubles in the MBF range, 2^-128 to below 2^127.
    const double d = std::ldexp(std::bit_cast<double>((bits & 0x800FFFFFFFFFFFFFu) |
                                                      0x3FF0000000000000u),
                                static_cast<int>((bits >> 52) % 255) - 128);
    ASSERT_EQ(MbfDouble(testsupport::EncodeMbfDouble(d).data()), d) << d;
  }
  EXPECT_EQ(MbfSingle(testsupport::EncodeMbfSingle(0.0f).data()), 0.0f);
  EXPECT_EQ(MbfDouble(testsupport::EncodeMbfDouble(-0.0).data()), 0.0);
  EXPECT_THROW(testsupport::EncodeMbfSingle(std::ldexp(1.0f, 127)), std::domain_error);
  EXPECT_THROW(testsupport::EncodeMbfDouble(std::nan("")), std::domain_error);
}

TEST(RoundHalfEven, NearestWithHalvesToEvenSaturating) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  const struct {
    float value;
    std::int64_t rounded;
  } cases[] = {
      {0.0f, 0},          {0.5f, 0},          {1.5f, 2},
      {2.5f, 2},          {3.5f, 4},          {-0.5f, 0},
      {-1.5f, -2},        {-2.5f, -2},        {0.49999997f, 0},
      {0.50000006f, 1},   {5000.5f, 5000},    {5001.5f, 5002},
      {4999.4f, 4999},    {8388607.5f, 8388608}, {-8388606.5f, -8388606},
      {16777217.0f, 16777216}, {1e18f, 999999984306749440},
      {1e30f, kMax},      {-1e30f, kMin},     {std::ldexp(1.0f, 63), kMax},
      {-std::ldexp(1.0f, 63), kMin},          {std::numeric_limits<float>::infinity(), kMax},
      {-std::numeric_limits<float>::infinity(), kMin},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
  EXPECT_FALSE(NamesRecord(0.5f));
  EXPECT_FALSE(NamesRecord(-3.0f));
  EXPECT_FALSE(NamesRecord(std::numeric_limits<float>::quiet_NaN()));
  EXPECT_TRUE(NamesRecord(0.50000006f));
  EXPECT_TRUE(NamesRecord(1e30f));
}

}  // namespace
}  // namespace quintaro::mapdb
