// The vector path of the array functions: four elements at a time with
// SLEEF's 1.0-ulp functions. This file's source is compiled for AVX2; its
// functions may only run once the processor is known to have it
// (vectormath::VectorPathActive). Without QUINTARO_VECTOR they are empty.
#pragma once

namespace quintaro::projlib::vectormath::avx2 {

void SinCos(const double* x, double* sinx, double* cosx, int n);
void Log(const double* x, double* out, int n);
void Exp(const double* x, double* out, int n);
void Atan(const double* x, double* out, int n);

}  // namespace quintaro::projlib::vectormath::avx2
