// The transverse Mercator series four points at a time, for AVX2. A last
// group of fewer than four points is loaded under a mask (the lanes beyond
// the arrays hold zero, whose results are not stored) and stored under the
// same mask.
//
// Compiled for AVX2: this source calls no inline function of another
// header with plain double arguments, since a copy of it compiled here
// could be the one that the linker keeps for the whole program.
#include "projlib/transverse_mercator_series.h"

#if !defined(QUINTARO_VECTOR) || !defined(__AVX2__)
#error "built only for the vector path (QUINTARO_VECTOR), for AVX2 (-mavx2)"
#endif

#include <immintrin.h>

namespace quintaro::projlib::avx2 {

void TransverseMercatorSeries(const TransverseMercatorSeriesConstants& c,
                              const double* dlambda, const double* phi,
                              const double* sinphi, const double* cosphi, int n,
                              double* x, double* y) {
  constexpr int kLanes = 4;
  const auto squareRoot = [](__m256d v) { return _mm256_sqrt_pd(v); };
  for (int i = 0; i < n; i += kLanes) {
    // All bits set in the lanes inside [0, n).
    const int count = n - i;
    const __m256i lanes = _mm256_setr_epi64x(-1, count > 1 ? -1 : 0, count > 2 ? -1 : 0,
                                             count > 3 ? -1 : 0);
    __m256d xs;
    __m256d ys;
    projlib::TransverseMercatorSeries(c, _mm256_maskload_pd(dlambda + i, lanes),
                                      _mm256_maskload_pd(phi + i, lanes),
                                      _mm256_maskload_pd(sinphi + i, lanes),
                                      _mm256_maskload_pd(cosphi + i, lanes), xs, ys,
                                      squareRoot);
    _mm256_maskstore_pd(x + i, lanes, xs);
    _mm256_maskstore_pd(y + i, lanes, ys);
  }
}

}  // namespace quintaro::projlib::avx2
