// Elementary functions over arrays, for the batch forward steps of the
// projection families. Each call evaluates one function on x[0..n).
//
// Three paths, chosen once at run time for the processor. The plain one
// evaluates std::sin, std::cos, std::log, std::exp and std::atan element by
// element: the very values of the per-point forward steps. The two vector
// ones, built when QUINTARO_VECTOR is set, evaluate SLEEF's 1.0-ulp
// functions: eight elements at a time on a processor with AVX-512F, four at
// a time on one with AVX2 (SLEEF choosing its AVX2 and FMA or plain AVX
// code). Their values stay within one unit in the last place of the exact
// ones, and so within two of the plain path's.
#pragma once

namespace quintaro::projlib::vectormath {

enum class Path { kPlain, kAvx2, kAvx512 };

// What the run-time choice looks at: the instruction sets the processor
// (and the system, which must save their registers) offers, and whether the
// vector paths are built at all.
struct Processor {
  bool vectorBuilt = false;
  bool avx2 = false;
  bool avx512f = false;
};

// This processor, as __builtin_cpu_supports reports it.
Processor ThisProcessor();

// Whether `processor` can run `path`: the plain path always; a vector path
// when it is built and the processor has its instruction sets (AVX-512F
// and AVX2 for the AVX-512 one, whose source may also use AVX2).
bool CanRun(const Processor& processor, Path path);

// The widest path that `processor` can run: AVX-512, then AVX2, then plain.
Path ChoosePath(const Processor& processor);

// The path the calls below take: ChoosePath(ThisProcessor()), chosen on
// first use.
Path ActivePath();

// True when the calls below take a vector path.
bool VectorPathActive();

// For tests only: makes the calls take `path` from now on, which must be
// one that CanRun(ThisProcessor(), path) allows, and returns the path they
// took before.
Path ForcePathForTesting(Path path);

void SinCos(const double* x, double* sinx, double* cosx, int n);
void Log(const double* x, double* out, int n);
void Exp(const double* x, double* out, int n);
void Atan(const double* x, double* out, int n);

}  // namespace quintaro::projlib::vectormath
