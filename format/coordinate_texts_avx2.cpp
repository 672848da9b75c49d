// The first pass of the point lines two lines at a time, for AVX2.
#include "format/coordinate_texts.h"

#if !defined(QUINTARO_LINES_VECTOR) || !defined(__AVX2__)
#error "built only for the vector paths of the point lines (QUINTARO_LINES_VECTOR), for AVX2"
#endif

namespace quintaro::format::detail {

bool FindCoordinateTextsAvx2(const double* first, const double* second, int m,
                             CoordinateTexts& texts) {
  return FindCoordinateTexts<2>(first, second, m, texts);
}

}  // namespace quintaro::format::detail
