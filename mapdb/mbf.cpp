// Microsoft Binary Format reals and the rounding of record numbers.
//
// An MBF real is little-endian: the fraction bytes first (the top bit of the
// last fraction byte is the sign), then one exponent byte e with the value
// (1.fraction) * 2^(e - 129), and e = 0 meaning zero.
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "mapdb/records.h"

namespace quintaro::mapdb {

namespace {

// IEEE single: exponent bias 127 for 1.f * 2^(E - 127); MBF: 2^(e - 129).
constexpr int kSingleExponentShift = 2;
// The smallest MBF exponent whose single is still a normal IEEE value.
constexpr int kSmallestSingleExponent = kSingleExponentShift + 1;
constexpr std::uint32_t kSingleFractionMask = 0x007FFFFFu;
constexpr int kSingleFractionBits = 23;
constexpr std::uint32_t kSingleSignBit = 0x00800000u;  // bit 7 of byte 2

// IEEE double: bias 1023, so E = e - 129 + 1023.
constexpr int kDoubleExponentShift = 1023 - 129;
constexpr int kMbfDoubleFractionBits = 55;
constexpr int kDoubleFractionBits = 52;
constexpr int kDroppedBits = kMbfDoubleFractionBits - kDoubleFractionBits;
constexpr std::uint64_t kDroppedMask = (1u << kDroppedBits) - 1;
constexpr std::uint64_t kDroppedHalf = 1u << (kDroppedBits - 1);
constexpr std::uint64_t kMbfDoubleFractionMask = (std::uint64_t{1} << kMbfDoubleFractionBits) - 1;

constexpr std::uint8_t kSignBit = 0x80;
constexpr std::uint64_t kSevenBytesMask = (std::uint64_t{1} << 56) - 1;

}  // namespace

float MbfSingle(const std::uint8_t bytes[4]) {
  // The four bytes as one little-endian number: the fraction in bits 0 to
  // 22, the sign in bit 23, the exponent in bits 24 to 31. One load where
  // the machine is little-endian.
  std::uint32_t raw = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&raw, bytes, sizeof raw);
  } else {
    for (int i = 3; i >= 0; --i) raw = raw << 8 | bytes[i];
  }
  const auto exponent = static_cast<int>(raw >> 24);
  if (exponent < kSmallestSingleExponent) return 0.0f;
  const std::uint32_t fraction = raw & kSingleFractionMask;
  const std::uint32_t sign = (raw & kSingleSignBit) << 8;
  const auto ieeeExponent = static_cast<std::uint32_t>(exponent - kSingleExponentShift);
  return std::bit_cast<float>(sign | ieeeExponent << kSingleFractionBits | fraction);
}

double MbfDouble(const std::uint8_t bytes[8]) {
  const int exponent = bytes[7];
  if (exponent == 0) return 0.0;
  // Bytes 0 to 6 as one little-endian number: one load where the machine is
  // little-endian, a byte at a time elsewhere.
  std::uint64_t raw = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&raw, bytes, sizeof raw);
    raw &= kSevenBytesMask;
  } else {
    for (int i = 6; i >= 0; --i) raw = raw << 8 | bytes[i];
  }
  const std::uint64_t fraction55 = raw & kMbfDoubleFractionMask;
  const std::uint64_t fraction = fraction55 >> kDroppedBits;
  const std::uint64_t dropped = fraction55 & kDroppedMask;
  const auto ieeeExponent = static_cast<std::uint64_t>(exponent + kDoubleExponentShift);
  // The three dropped bits round to nearest, a half to even. Rounding up adds
  // one to exponent and fraction taken together: a fraction that reaches
  // 2^52 carries into the exponent, which is exactly the next binade (the
  // exponent, at most 255 + 894, cannot reach the sign bit). Computed without
  // a branch, since the dropped bits of real coordinates are random.
  const std::uint64_t roundUp =
      static_cast<std::uint64_t>(dropped > kDroppedHalf) |
      (static_cast<std::uint64_t>(dropped == kDroppedHalf) & (fraction & 1u));
  const std::uint64_t magnitude = (ieeeExponent << kDoubleFractionBits | fraction) + roundUp;
  const std::uint64_t sign = static_cast<std::uint64_t>(bytes[6] & kSignBit) << 56;
  return std::bit_cast<double>(sign | magnitude);
}

std::int64_t RoundHalfEven(float value) {
  // 2^63 is exactly representable as a float; every float at or beyond it
  // saturates, as does anything not a number (which names no record).
  constexpr float kLimit = 9223372036854775808.0f;
  if (std::isnan(value)) return 0;
  if (value >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (value < -kLimit) return std::numeric_limits<std::int64_t>::min();
  // In double the fraction of a float is exact, and so is floor + 1.
  const double v = value;
  const double below = std::floor(v);
  const double rest = v - below;
  double rounded = below;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(below, 2.0) != 0.0)) rounded = below + 1.0;
  return static_cast<std::int64_t>(rounded);
}

}  // namespace quintaro::mapdb
