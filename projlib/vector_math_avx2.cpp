// SLEEF's four-wide double functions over arrays. A last group of fewer
// than four elements is evaluated in a padded group, so that every element
// takes the same function whatever its place in the array.
#include "projlib/vector_math_paths.h"

#if !defined(QUINTARO_VECTOR) || !defined(__AVX2__)
#error "built only for the vector path (QUINTARO_VECTOR), for AVX2 (-mavx2)"
#endif

#include <immintrin.h>
#include <sleef.h>

namespace quintaro::projlib::vectormath::avx2 {
namespace {

constexpr int kLanes = 4;

// The last n % 4 elements, copied into a full group (the last element
// repeated) and back.
template <typename Group>
void Tail(const double* x, int from, int n, Group group) {
  alignas(32) double in[kLanes];
  for (int k = 0; k < kLanes; ++k) in[k] = x[from + (from + k < n ? k : n - 1 - from)];
  group(in, from, n - from);
}

template <typename Function>
void Unary(const double* x, double* out, int n, Function f) {
  int i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    _mm256_storeu_pd(out + i, f(_mm256_loadu_pd(x + i)));
  }
  if (i < n) {
    Tail(x, i, n, [&](const double* in, int from, int count) {
      alignas(32) double result[kLanes];
      _mm256_store_pd(result, f(_mm256_load_pd(in)));
      for (int k = 0; k < count; ++k) out[from + k] = result[k];
    });
  }
}

}  // namespace

void SinCos(const double* x, double* sinx, double* cosx, int n) {
  int i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    const Sleef___m256d_2 r = Sleef_sincosd4_u10(_mm256_loadu_pd(x + i));
    _mm256_storeu_pd(sinx + i, r.x);
    _mm256_storeu_pd(cosx + i, r.y);
  }
  if (i < n) {
    Tail(x, i, n, [&](const double* in, int from, int count) {
      alignas(32) double s[kLanes];
      alignas(32) double c[kLanes];
      const Sleef___m256d_2 r = Sleef_sincosd4_u10(_mm256_load_pd(in));
      _mm256_store_pd(s, r.x);
      _mm256_store_pd(c, r.y);
      for (int k = 0; k < count; ++k) {
        sinx[from + k] = s[k];
        cosx[from + k] = c[k];
      }
    });
  }
}

void Log(const double* x, double* out, int n) {
  Unary(x, out, n, [](__m256d v) { return Sleef_logd4_u10(v); });
}

void Exp(const double* x, double* out, int n) {
  Unary(x, out, n, [](__m256d v) { return Sleef_expd4_u10(v); });
}

void Atan(const double* x, double* out, int n) {
  Unary(x, out, n, [](__m256d v) { return Sleef_atand4_u10(v); });
}

}  // namespace quintaro::projlib::vectormath::avx2

