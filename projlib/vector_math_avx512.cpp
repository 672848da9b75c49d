// SLEEF's eight-wide double functions for AVX-512F over arrays. A last
// group of fewer than eight elements is loaded under a mask (the lanes
// beyond the array hold zero) and stored under the same mask, so that every
// element takes the same function whatever its place in the array.
#include "projlib/vector_math_paths.h"

#if !defined(QUINTARO_VECTOR) || !defined(__AVX512F__)
#error "built only for the vector path (QUINTARO_VECTOR), for AVX-512F (-mavx512f)"
#endif

#include <immintrin.h>
#include <sleef.h>

namespace quintaro::projlib::vectormath::avx512 {
namespace {

constexpr int kLanes = 8;

// The lanes of the group that starts at `from` and lie inside [0, n).
__mmask8 Lanes(int from, int n) {
  const int count = n - from;
  return count >= kLanes ? static_cast<__mmask8>(0xFF)
                         : static_cast<__mmask8>((1u << count) - 1u);
}

template <typename Function>
void Unary(const double* x, double* out, int n, Function f) {
  for (int i = 0; i < n; i += kLanes) {
    const __mmask8 lanes = Lanes(i, n);
    _mm512_mask_storeu_pd(out + i, lanes, f(_mm512_maskz_loadu_pd(lanes, x + i)));
  }
}

}  // namespace

void SinCos(const double* x, double* sinx, double* cosx, int n) {
  for (int i = 0; i < n; i += kLanes) {
    const __mmask8 lanes = Lanes(i, n);
    const Sleef___m512d_2 r = Sleef_sincosd8_u10avx512f(_mm512_maskz_loadu_pd(lanes, x + i));
    _mm512_mask_storeu_pd(sinx + i, lanes, r.x);
    _mm512_mask_storeu_pd(cosx + i, lanes, r.y);
  }
}

void Log(const double* x, double* out, int n) {
  Unary(x, out, n, [](__m512d v) { return Sleef_logd8_u10avx512f(v); });
}

void Exp(const double* x, double* out, int n) {
  Unary(x, out, n, [](__m512d v) { return Sleef_expd8_u10avx512f(v); });
}

void Atan(const double* x, double* out, int n) {
  Unary(x, out, n, [](__m512d v) { return Sleef_atand8_u10avx512f(v); });
}

}  // namespace quintaro::projlib::vectormath::avx512
