// The vector paths of the array functions, both with the same functions:
// avx2, four elements at a time with SLEEF's 1.0-ulp functions
// (projlib/vector_math_avx2.cpp, compiled for AVX2), and avx512, eight at a
// time with SLEEF's 1.0-ulp functions for AVX-512F
// (projlib/vector_math_avx512.cpp, compiled for AVX-512F). A path's
// functions may only run once the processor is known to have its
// instruction set (vectormath::ChoosePath).
#pragma once

namespace quintaro::projlib::vectormath {

namespace avx2 {
#include "projlib/vector_math_path.inc"
}  // namespace avx2

namespace avx512 {
#include "projlib/vector_math_path.inc"
}  // namespace avx512

}  // namespace quintaro::projlib::vectormath
