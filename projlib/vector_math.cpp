// The choice of path and the plain path of the array functions.
#include "projlib/vector_math.h"

#include <cmath>
#include <stdexcept>

#include "projlib/vector_math_paths.h"

namespace quintaro::projlib::vectormath {
namespace {

// Sends the array functions down one of three paths. The first call works out the widest path this
// processor can run and keeps it in a function-local static. ActivePath() reads that value, and
// ForcePathForTesting() overwrites it through the returned reference. SinCos, Log, Exp and Atan
// switch on it once per call, so a whole array takes one path.
Path& Current() {
  static Path path = ChoosePath(ThisProcessor());
  return path;
}

}  // namespace

Processor ThisProcessor() {
  Processor p;
#if defined(QUINTARO_VECTOR) && (defined(__x86_64__) || defined(__i386__))
  // Each is also false when the system does not save the registers of the
  // instruction set.
  p.vectorBuilt = true;
  p.avx2 = __builtin_cpu_supports("avx2");
  p.avx512f = __builtin_cpu_supports("avx512f");
#endif
  return p;
}

bool CanRun(const Processor& processor, Path path) {
  switch (path) {
    case Path::kPlain:
      return true;
    case Path::kAvx2:
      return processor.vectorBuilt && processor.avx2;
    case Path::kAvx512:
      // With AVX-512F but no AVX2 both vector cases fail, and ChoosePath() ends at the plain path.
      return processor.vectorBuilt && processor.avx2 && processor.avx512f;
  }
  return false;
}

Path ChoosePath(const Processor& processor) {
  for (Path path : {Path::kAvx512, Path::kAvx2}) {
    if (CanRun(processor, path)) return path;
  }
  return Path::kPlain;
}

Path ActivePath() { return Current(); }

bool VectorPathActive() { return ActivePath() != Path::kPlain; }

Path ForcePathForTesting(Path path) {
  // Checked before the store, so a throw leaves the path in use unchanged.
  if (!CanRun(ThisProcessor(), path)) {
    throw std::invalid_argument("this processor cannot run that vector path");
  }
  // A copy, not a reference, which would show the new path after the assignment.
  const Path before = Current();
  Current() = path;
  return before;
}

void SinCos(const double* x, double* sinx, double* cosx, int n) {
  switch (ActivePath()) {
    case Path::kAvx512:
      avx512::SinCos(x, sinx, cosx, n);
      return;
    case Path::kAvx2:
      avx2::SinCos(x, sinx, cosx, n);
      return;
    case Path::kPlain:
      break;
  }
  // x[i] is read again after sinx[i] is stored, so sinx must not be x itself: for 1.0 the cosine
  // would be taken of 0.84.
  for (int i = 0; i < n; ++i) {
    sinx[i] = std::sin(x[i]);
    cosx[i] = std::cos(x[i]);
  }
}

void Log(const double* x, double* out, int n) {
  switch (ActivePath()) {
    case Path::kAvx512:
      avx512::Log(x, out, n);
      return;
    case Path::kAvx2:
      avx2::Log(x, out, n);
      return;
    case Path::kPlain:
      break;
  }
  for (int i = 0; i < n; ++i) out[i] = std::log(x[i]);
}

void Exp(const double* x, double* out, int n) {
  switch (ActivePath()) {
    case Path::kAvx512:
      avx512::Exp(x, out, n);
      return;
    case Path::kAvx2:
      avx2::Exp(x, out, n);
      return;
    case Path::kPlain:
      break;
  }
  for (int i = 0; i < n; ++i) out[i] = std::exp(x[i]);
}

void Atan(const double* x, double* out, int n) {
  switch (ActivePath()) {
    case Path::kAvx512:
      avx512::Atan(x, out, n);
      return;
    case Path::kAvx2:
      avx2::Atan(x, out, n);
      return;
    case Path::kPlain:
      break;
  }
  // Each element is read before its result is stored, so out may be x; n of zero writes nothing.
  for (int i = 0; i < n; ++i) out[i] = std::atan(x[i]);
}

}  // namespace quintaro::projlib::vectormath
