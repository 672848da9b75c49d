// Elementary functions over arrays, for the batch forward steps of the
// projection families. Each call evaluates one function on x[0..n).
//
// Two paths. The plain one evaluates std::sin, std::cos, std::log, std::exp
// and std::atan element by element: the very values of the per-point
// forward steps. The vector one, built when QUINTARO_VECTOR is set and taken
// at run time on a processor with AVX2, evaluates four elements at a time
// with SLEEF's 1.0-ulp functions (chosen by SLEEF for the processor); its
// values stay within one unit in the last place of the exact ones, and so
// within two of the plain path's.
#pragma once

namespace quintaro::projlib::vectormath {

// True when the calls below take the vector path on this processor.
bool VectorPathActive();

void SinCos(const double* x, double* sinx, double* cosx, int n);
void Log(const double* x, double* out, int n);
void Exp(const double* x, double* out, int n);
void Atan(const double* x, double* out, int n);

}  // namespace quintaro::projlib::vectormath
