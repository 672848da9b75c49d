// Microsoft Binary Format reals, converted to IEEE reals exactly; inline,
// for the decoders of the coordinate records, which take two a point.
//
// An MBF real is little-endian: the fraction bytes first (the top bit of the
// last fraction byte is the sign), then one exponent byte e with the value
// (1.fraction) * 2^(e - 129), and e = 0 meaning zero.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace quintaro::mapdb {

// The formats' constants.
namespace mbf {

// IEEE single: exponent bias 127 for 1.f * 2^(E - 127); MBF: 2^(e - 129).
inline constexpr int kSingleExponentShift = 2;
// The smallest MBF exponent whose single is still a normal IEEE value.
inline constexpr int kSmallestSingleExponent = kSingleExponentShift + 1;
inline constexpr std::uint32_t kSingleFractionMask = 0x007FFFFFu;
inline constexpr int kSingleFractionBits = 23;
inline constexpr std::uint32_t kSingleSignBit = 0x00800000u;  // bit 7 of byte 2

// IEEE double: bias 1023, so E = e - 129 + 1023.
inline constexpr int kDoubleExponentShift = 1023 - 129;
inline constexpr int kMbfDoubleFractionBits = 55;
inline constexpr int kDoubleFractionBits = 52;
inline constexpr int kDroppedBits = kMbfDoubleFractionBits - kDoubleFractionBits;
inline constexpr std::uint64_t kDroppedMask = (1u << kDroppedBits) - 1;
inline constexpr std::uint64_t kDroppedHalf = 1u << (kDroppedBits - 1);
inline constexpr std::uint64_t kMbfDoubleFractionMask =
    (std::uint64_t{1} << kMbfDoubleFractionBits) - 1;

inline constexpr std::uint8_t kSignBit = 0x80;
inline constexpr std::uint64_t kSevenBytesMask = (std::uint64_t{1} << 56) - 1;

}  // namespace mbf

inline float MbfSingle(const std::uint8_t bytes[4]) {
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
  if (exponent < mbf::kSmallestSingleExponent) return 0.0f;
  const std::uint32_t fraction = raw & mbf::kSingleFractionMask;
  const std::uint32_t sign = (raw & mbf::kSingleSignBit) << 8;
  const auto ieeeExponent = static_cast<std::uint32_t>(exponent - mbf::kSingleExponentShift);
  return std::bit_cast<float>(sign | ieeeExponent << mbf::kSingleFractionBits | fraction);
}

inline double MbfDouble(const std::uint8_t bytes[8]) {
  const int exponent = bytes[7];
  if (exponent == 0) return 0.0;
  // Bytes 0 to 6 as one little-endian number: one load where the machine is
  // little-endian, a byte at a time elsewhere.
  std::uint64_t raw = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&raw, bytes, sizeof raw);
    raw &= mbf::kSevenBytesMask;
  } else {
    for (int i = 6; i >= 0; --i) raw = raw << 8 | bytes[i];
  }
  const std::uint64_t fraction55 = raw & mbf::kMbfDoubleFractionMask;
  const std::uint64_t fraction = fraction55 >> mbf::kDroppedBits;
  const std::uint64_t dropped = fraction55 & mbf::kDroppedMask;
  const auto ieeeExponent = static_cast<std::uint64_t>(exponent + mbf::kDoubleExponentShift);
  // The three dropped bits round to nearest, a half to even. Rounding up adds
  // one to exponent and fraction taken together: a fraction that reaches
  // 2^52 carries into the exponent, which is exactly the next binade (the
  // exponent, at most 255 + 894, cannot reach the sign bit). Computed without
  // a branch, since the dropped bits of real coordinates are random.
  const std::uint64_t roundUp =
      static_cast<std::uint64_t>(dropped > mbf::kDroppedHalf) |
      (static_cast<std::uint64_t>(dropped == mbf::kDroppedHalf) & (fraction & 1u));
  const std::uint64_t magnitude = (ieeeExponent << mbf::kDoubleFractionBits | fraction) + roundUp;
  const std::uint64_t sign = static_cast<std::uint64_t>(bytes[6] & mbf::kSignBit) << 56;
  return std::bit_cast<double>(sign | magnitude);
}

}  // namespace quintaro::mapdb
