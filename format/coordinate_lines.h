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

// The paths of the lines' first pass, which decides the rounding of the
// fields (format/coordinate_texts.h), chosen once at run time for the
// processor: four lines at a time with AVX-512F, two with AVX2, one
// otherwise. All give the same bytes.
enum class LinesPath { kPlain, kAvx2, kAvx512 };

// Whether this processor (and the build) can run `path`; the widest one is
// the one taken.
bool CanRunLinesPath(LinesPath path);
LinesPath ActiveLinesPath();

// For tests only: makes FormatCoordinateLines take `path` from now on,
// which CanRunLinesPath must allow, and returns the path it took before.
LinesPath ForceLinesPathForTesting(LinesPath path);

}  // namespace quintaro::format
