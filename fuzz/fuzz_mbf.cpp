// The two Microsoft Binary Format conversions against a reference computed
// from the bits by a different road: the value as an exact long double
// (64-bit significand on x86-64, room for every 56-bit MBF double), then one
// hardware rounding to the IEEE type.
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "fuzz/support/fuzz_support.h"
#include "mapdb/records.h"

static_assert(LDBL_MANT_DIG >= 56, "the reference needs a wide long double");

namespace {

using quintaro::fuzz::Require;

// ±(1.fraction) * 2^(e - 129), e = 0 meaning zero; fraction of `bits` bits
// stored below the sign bit of the last fraction byte.
long double MbfValue(const std::uint8_t* bytes, int fractionBytes) {
  const int e = bytes[fractionBytes];
  if (e == 0) return 0.0L;
  std::uint64_t fraction = 0;
  for (int i = fractionBytes - 1; i >= 0; --i) fraction = fraction << 8 | bytes[i];
  const int bits = 8 * fractionBytes - 1;
  const bool negative = (fraction >> bits) & 1u;
  fraction &= (std::uint64_t{1} << bits) - 1;
  const long double significand =
      1.0L + std::ldexp(static_cast<long double>(fraction), -bits);
  const long double v = std::ldexp(significand, e - 129);
  return negative ? -v : v;
}

void CheckSingle(const std::uint8_t b[4]) {
  const float got = quintaro::mapdb::MbfSingle(b);
  // Exponents 0 to 2 would be IEEE exponent fields below 1: read as 0.0.
  const float want = b[3] <= 2 ? 0.0f : static_cast<float>(MbfValue(b, 3));
  // Every other single is a normal float: the conversion is exact.
  Require(b[3] <= 2 || static_cast<long double>(want) == MbfValue(b, 3),
          "reference single is not exact");
  if (std::bit_cast<std::uint32_t>(got) != std::bit_cast<std::uint32_t>(want)) {
    char d[160];
    std::snprintf(d, sizeof d, "bytes %02x %02x %02x %02x: got %a want %a", b[0], b[1],
                  b[2], b[3], static_cast<double>(got), static_cast<double>(want));
    Require(false, "MbfSingle differs from the exact value", d);
  }
}

void CheckDouble(const std::uint8_t b[8]) {
  const double got = quintaro::mapdb::MbfDouble(b);
  // Round to nearest, ties to even: the hardware's rounding of the exact
  // value. MBF exponents keep the result well inside the normal doubles.
  const double want = static_cast<double>(MbfValue(b, 7));
  if (std::bit_cast<std::uint64_t>(got) != std::bit_cast<std::uint64_t>(want)) {
    char d[200];
    std::snprintf(d, sizeof d,
                  "bytes %02x %02x %02x %02x %02x %02x %02x %02x: got %a want %a", b[0],
                  b[1], b[2], b[3], b[4], b[5], b[6], b[7], got, want);
    Require(false, "MbfDouble differs from the correctly rounded value", d);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Every 8 bytes are one double and two singles; a short tail is padded.
  for (std::size_t at = 0; at < size; at += 8) {
    std::uint8_t b[8] = {};
    std::memcpy(b, data + at, size - at < 8 ? size - at : 8);
    CheckDouble(b);
    CheckSingle(b);
    CheckSingle(b + 4);
  }
  return 0;
}
