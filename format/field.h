// The number field: a value right-aligned in a field of a given width and
// number of decimals, rounded from its shortest decimal form, halves away
// from zero. This is the general formatter; format/fast.h holds the inline
// roads that the output-file writers take for the common cases.
#pragma once

#include <cstdint>

namespace quintaro::format {

// What a number too wide for its field looks like.
enum class Overflow {
  kMarked,    // "%" and the number in full (exponential form when far too wide)
  kUnmarked,  // the number in full with its decimals, no marker
};

// `decimals` is clamped to 0..kMaxFieldDecimals. A field written to a
// character buffer needs room for width + kNumberFieldSlack characters.
constexpr int kMaxFieldDecimals = 30;
constexpr int kNumberFieldSlack = 350;

namespace detail {

// Every case: overflow, exponent form, values near a rounding half, values
// that are not finite (the field filled with "*"). Writes to `out` and
// returns the end of what was written.
char* FormatNumberFieldInFull(char* out, double value, bool isSingle, int width,
                              int decimals, Overflow overflow);

// A field that fits: `units` (the rounded magnitude in units of the last
// decimal) has at most `columns` digits and `columns` >= max(decimals, 1),
// where `columns` is what the width leaves once the sign and the point have
// theirs. Written from the right end of the field; returns out + width.
char* WriteFittingField(char* out, std::uint64_t units, bool negative, int width,
                        int decimals, int columns);

}  // namespace detail

}  // namespace quintaro::format
