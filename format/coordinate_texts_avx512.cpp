// The first pass of the point lines four lines at a time, for AVX-512F.
#include "format/coordinate_texts.h"

#if !defined(QUINTARO_LINES_VECTOR) || !defined(__AVX512F__)
#error "built only for the vector paths of the point lines (QUINTARO_LINES_VECTOR), for AVX-512F"
#endif

namespace quintaro::format::detail {

bool FindCoordinateTextsAvx512(const double* first, const double* second, int m,
                               CoordinateTexts& texts) {
  return FindCoordinateTexts<kMostLinesAtOnce>(first, second, m, texts);
}

}  // namespace quintaro::format::detail
