// The vector path of the array functions: four elements at a time with
// SLEEF's 1.0-ulp functions. This file's source is compiled for AVX2; its
// functions may only run once the processor is known to have it
// (vectormath::ChoosePath). Built only with QUINTARO_VECTOR; without it
// they are empty.
#pragma once

namespace quintaro::projlib::vectormath::avx2 {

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

}  // namespace quintaro::projlib::vectormath::avx2
