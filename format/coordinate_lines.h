// Lines of two coordinate fields, many at once: the point lines of a digit
// file, " #########.## #########.##" and the line end. Each field holds a
// double with 2 decimals in 12 columns, overflow unmarked: the bytes of
// FormatCoordinateField (format/fast.h) for each value, the line end after
// the second field.
#pragma once

#include <cstddef>
#include <string_view>

#include "format/field.h"

namespace quintaro::format {

constexpr int kCoordinateLineFieldWidth = 12;  // #########.##
constexpr std::size_t kCoordinateLineEndMax = 4;
// Room for the longest line: two fields written in full, their blanks and
// the longest line end.
constexpr std::size_t kCoordinateLineRoom =
    2 * (kCoordinateLineFieldWidth + kNumberFieldSlack) + 2 + kCoordinateLineEndMax;

// Writes the lines of points i = 0, 1, ...: a blank, first[i], a blank,
// second[i], `lineEnd` (at most kCoordinateLineEndMax characters), while
// i < n and at least kCoordinateLineRoom characters are left before `limit`
// at the start of the line. Moves `out` past them and returns how many it
// wrote; the characters between the new `out` and `limit` may have been
// written too. Allocates nothing.
int FormatCoordinateLines(char*& out, const char* limit, const double* first,
                          const double* second, int n, std::string_view lineEnd);

}  // namespace quintaro::format
