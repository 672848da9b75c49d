// The AVX-512 path of the array functions: eight elements at a time with
// SLEEF's 1.0-ulp functions for AVX-512F. This file's source is compiled
// for AVX-512F; its functions may only run once the processor is known to
// have it (vectormath::ChoosePath). Built only with QUINTARO_VECTOR; without
// it they are empty.
#pragma once

namespace quintaro::projlib::vectormath::avx512 {

#if defined(QUINTARO_VECTOR)

void SinCos(const double* x, double* sinx, double* cosx, int n);
void Log(const double* x, double* out, int n);
void Exp(const double* x, double* out, int n);
void Atan(const double* x, double* out, int n);

#else  // the source is not built; never called, ChoosePath never takes it

inline void SinCos(const double*, double*, double*, int) {}
inline void Log(const double*, double*, int) {}
inline void Exp(const double*, double*, int) {}
inline void Atan(const double*, double*, int) {}

#endif

}  // namespace quintaro::projlib::vectormath::avx512
