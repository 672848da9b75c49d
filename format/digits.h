// Decimal digits of unsigned integers: the digit-pair table, the powers of
// ten that bound each digit count, and the one writer of digits, two at a
// time from the right.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace quintaro::format::detail {

inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// 10^0 to 10^19: the limits of the digit counts of an unsigned 64-bit number.
inline constexpr std::uint64_t kPowersOfTen[] = {
    1ULL,
    10ULL,
    100ULL,
    1000ULL,
    10000ULL,
    100000ULL,
    1000000ULL,
    10000000ULL,
    100000000ULL,
    1000000000ULL,
    10000000000ULL,
    100000000000ULL,
    1000000000000ULL,
    10000000000000ULL,
    100000000000000ULL,
    1000000000000000ULL,
    10000000000000000ULL,
    100000000000000000ULL,
    1000000000000000000ULL,
    10000000000000000000ULL};

// The number of decimal digits of n (1 for 0).
inline int DigitCount(std::uint64_t n) {
  int count = 1;
  while (count < static_cast<int>(std::size(kPowersOfTen)) && n >= kPowersOfTen[count]) {
    ++count;
  }
  return count;
}

// Writes the `count` lowest decimal digits of n (leading zeros included) so
// that they end just before `end`, takes them off n, and returns where they
// begin.
inline char* TakeDigits(char* end, std::uint64_t& n, int count) {
  char* p = end;
  for (; count >= 2; count -= 2) {
    const auto pair = static_cast<std::size_t>(n % 100) * 2;
    n /= 100;
    *--p = kDigitPairs[pair + 1];
    *--p = kDigitPairs[pair];
  }
  if (count == 1) {
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  return p;
}

// Writes the digits of n from `out` on and returns their end.
inline char* WriteUnsigned(char* out, std::uint64_t n) {
  const int count = DigitCount(n);
  char* const end = out + count;
  TakeDigits(end, n, count);
  return end;
}

}  // namespace quintaro::format::detail
