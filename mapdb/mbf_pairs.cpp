// The records' two reals in the lanes of one vector, every step of
// MbfDouble and MbfSingle (mapdb/mbf.h) taken in both lanes at once and
// without a branch: the zero exponent and the rounding of the dropped bits
// as arithmetic on the lanes. A big-endian machine converts one real at a
// time.
#include "mapdb/mbf_pairs.h"

#include <bit>
#include <cstring>

#include "mapdb/mbf.h"

namespace quintaro::mapdb {
namespace {

using DoublePairBits = std::uint64_t __attribute__((vector_size(16)));
// Two records of two singles: the first record's reals in lanes 0 and 1.
using SingleQuadBits = std::uint32_t __attribute__((vector_size(16)));
using SingleQuadMask = std::int32_t __attribute__((vector_size(16)));
using SingleQuad = float __attribute__((vector_size(16)));
using SinglePair = float __attribute__((vector_size(8)));
using DoublePair = double __attribute__((vector_size(16)));

constexpr std::uint64_t kSignBit63 = std::uint64_t{1} << 63;
constexpr int kExponentShift = 56;  // the exponent byte of a double's bytes
constexpr int kSignShift = 8;       // the sign bit 55 moved to bit 63
// (dropped + 3 + last kept bit) >> kDroppedBits is 1 exactly when the three
// dropped bits lie above a half, or on it with an odd last kept bit: the
// rounding to nearest, a half to even.
constexpr std::uint64_t kBelowHalf = mbf::kDroppedHalf - 1;

}  // namespace

void MbfDoublePairs(const std::uint8_t* bytes, std::size_t n, double* first, double* second) {
  constexpr std::size_t kRecord = 2 * sizeof(double);
  if constexpr (std::endian::native != std::endian::little) {
    for (std::size_t k = 0; k < n; ++k) {
      first[k] = MbfDouble(bytes + k * kRecord);
      second[k] = MbfDouble(bytes + k * kRecord + sizeof(double));
    }
    return;
  }
  for (std::size_t k = 0; k < n; ++k) {
    DoublePairBits raw;
    std::memcpy(&raw, bytes + k * kRecord, sizeof raw);
    const DoublePairBits exponent = raw >> kExponentShift;
    const DoublePairBits fraction = (raw & mbf::kMbfDoubleFractionMask) >> mbf::kDroppedBits;
    const DoublePairBits dropped = raw & mbf::kDroppedMask;
    const DoublePairBits roundUp = (dropped + kBelowHalf + (fraction & 1)) >> mbf::kDroppedBits;
    const DoublePairBits magnitude =
        ((exponent + mbf::kDoubleExponentShift) << mbf::kDoubleFractionBits | fraction) + roundUp;
    const DoublePairBits sign = (raw << kSignShift) & kSignBit63;
    // All bits set where the exponent is not 0 (which gives 0.0).
    const DoublePairBits nonzero = ((exponent - 1) >> 63) - 1;
    const DoublePairBits value = (sign | magnitude) & nonzero;
    first[k] = std::bit_cast<double>(value[0]);
    second[k] = std::bit_cast<double>(value[1]);
  }
}

void MbfSinglePairs(const std::uint8_t* bytes, std::size_t n, double* first, double* second) {
  constexpr std::size_t kRecord = 2 * sizeof(float);
  std::size_t k = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; k + 2 <= n; k += 2) {
      SingleQuadBits raw;
      std::memcpy(&raw, bytes + k * kRecord, sizeof raw);
      const SingleQuadBits exponent = raw >> 24;
      const SingleQuadBits fraction = raw & mbf::kSingleFractionMask;
      const SingleQuadBits sign = (raw & mbf::kSingleSignBit) << 8;
      const SingleQuadMask normal =
          std::bit_cast<SingleQuadMask>(exponent) >= mbf::kSmallestSingleExponent;
      const SingleQuadBits value =
          (sign | (exponent - mbf::kSingleExponentShift) << mbf::kSingleFractionBits | fraction) &
          std::bit_cast<SingleQuadBits>(normal);
      const auto singles = std::bit_cast<SingleQuad>(value);
      const auto one = __builtin_convertvector(SinglePair{singles[0], singles[1]}, DoublePair);
      const auto two = __builtin_convertvector(SinglePair{singles[2], singles[3]}, DoublePair);
      first[k] = one[0];
      second[k] = one[1];
      first[k + 1] = two[0];
      second[k + 1] = two[1];
    }
  }
  for (; k < n; ++k) {
    first[k] = MbfSingle(bytes + k * kRecord);
    second[k] = MbfSingle(bytes + k * kRecord + sizeof(float));
  }
}

}  // namespace quintaro::mapdb
