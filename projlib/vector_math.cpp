// The choice of path and the plain path of the array functions.
#include "projlib/vector_math.h"

#include <cmath>

#include "projlib/vector_math_avx2.h"

namespace quintaro::projlib::vectormath {
namespace {

bool ProcessorHasAvx2() {
#if defined(QUINTARO_VECTOR) && (defined(__x86_64__) || defined(__i386__))
  // Also false when the system does not save the AVX registers.
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

}  // namespace

bool VectorPathActive() {
  static const bool active = ProcessorHasAvx2();
  return active;
}

void SinCos(const double* x, double* sinx, double* cosx, int n) {
  if (VectorPathActive()) {
    avx2::SinCos(x, sinx, cosx, n);
    return;
  }
  for (int i = 0; i < n; ++i) {
    sinx[i] = std::sin(x[i]);
    cosx[i] = std::cos(x[i]);
  }
}

void Log(const double* x, double* out, int n) {
  if (VectorPathActive()) {
    avx2::Log(x, out, n);
    return;
  }
  for (int i = 0; i < n; ++i) out[i] = std::log(x[i]);
}

void Exp(const double* x, double* out, int n) {
  if (VectorPathActive()) {
    avx2::Exp(x, out, n);
    return;
  }
  for (int i = 0; i < n; ++i) out[i] = std::exp(x[i]);
}

void Atan(const double* x, double* out, int n) {
  if (VectorPathActive()) {
    avx2::Atan(x, out, n);
    return;
  }
  for (int i = 0; i < n; ++i) out[i] = std::atan(x[i]);
}

}  // namespace quintaro::projlib::vectormath
