// The transverse Mercator series eight points at a time, for AVX-512F. A
// last group of fewer than eight points is loaded under a mask (the lanes
// beyond the arrays hold zero, whose results are not stored) and stored
// under the same mask.
//
// Compiled for AVX-512F: this source calls no inline function of another
// header with plain double arguments, since a copy of it compiled here
// could be the one that the linker keeps for the whole program.
#include "projlib/transverse_mercator_series.h"

#if !defined(QUINTARO_VECTOR) || !defined(__AVX512F__)
#error "built only for the vector path (QUINTARO_VECTOR), for AVX-512F (-mavx512f)"
#endif

#include <immintrin.h>

namespace quintaro::projlib::avx512 {

void TransverseMercatorSeries(const TransverseMercatorSeriesConstants& c,
                              const double* dlambda, const double* phi,
                              const double* sinphi, const double* cosphi, int n,
                              double* x, double* y) {
  constexpr int kLanes = 8;
  // (The zero-masked form with every lane: _mm512_sqrt_pd trips GCC 12's
  // warning about the undefined vector it starts from.)
  const auto squareRoot = [](__m512d v) {
    return _mm512_maskz_sqrt_pd(static_cast<__mmask8>(0xFF), v);
  };
  for (int i = 0; i < n; i += kLanes) {
    const __mmask8 lanes = n - i >= kLanes ? static_cast<__mmask8>(0xFF)
                                           : static_cast<__mmask8>((1u << (n - i)) - 1u);
    __m512d xs;
    __m512d ys;
    projlib::TransverseMercatorSeries(c, _mm512_maskz_loadu_pd(lanes, dlambda + i),
                                      _mm512_maskz_loadu_pd(lanes, phi + i),
                                      _mm512_maskz_loadu_pd(lanes, sinphi + i),
                                      _mm512_maskz_loadu_pd(lanes, cosphi + i), xs, ys,
                                      squareRoot);
    _mm512_mask_storeu_pd(x + i, lanes, xs);
    _mm512_mask_storeu_pd(y + i, lanes, ys);
  }
}

}  // namespace quintaro::projlib::avx512
