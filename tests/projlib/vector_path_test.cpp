// The run-time choice of the path of the array functions: the widest path
// the processor and the build can run, and the test seam that forces one.
#include <gtest/gtest.h>

#include <stdexcept>

#include "projlib/vector_math.h"

namespace quintaro::testing {
namespace {

using projlib::vectormath::CanRun;
using projlib::vectormath::ChoosePath;
using projlib::vectormath::Path;
using projlib::vectormath::Processor;

TEST(VectorPath, TheWidestPathTheProcessorCanRun) {
  struct Case {
    Processor processor;  // vector paths built, AVX2, AVX-512F
    Path chosen;
    bool avx2, avx512;  // CanRun
  };
  const Case cases[] = {
      {{true, true, true}, Path::kAvx512, true, true},
      {{true, true, false}, Path::kAvx2, true, false},
      {{true, false, false}, Path::kPlain, false, false},
      // AVX-512F reported without AVX2, which its source may use.
      {{true, false, true}, Path::kPlain, false, false},
      // Not built: the plain path whatever the processor has.
      {{false, true, true}, Path::kPlain, false, false},
      {{false, false, false}, Path::kPlain, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.processor.vectorBuilt << c.processor.avx2
                                      << c.processor.avx512f);
    EXPECT_EQ(ChoosePath(c.processor), c.chosen);
    EXPECT_TRUE(CanRun(c.processor, Path::kPlain));
    EXPECT_EQ(CanRun(c.processor, Path::kAvx2), c.avx2);
    EXPECT_EQ(CanRun(c.processor, Path::kAvx512), c.avx512);
  }
}

// This processor as the compiler's run-time checks see it, and the path
// the calls take unless a test forces another.
TEST(VectorPath, ThisProcessorAndTheActivePath) {
  const Processor p = projlib::vectormath::ThisProcessor();
#if defined(QUINTARO_VECTOR)
  EXPECT_TRUE(p.vectorBuilt);
  EXPECT_EQ(p.avx2, __builtin_cpu_supports("avx2") != 0);
  EXPECT_EQ(p.avx512f, __builtin_cpu_supports("avx512f") != 0);
#else
  EXPECT_FALSE(p.vectorBuilt);
#endif
  EXPECT_EQ(projlib::vectormath::ActivePath(), ChoosePath(p));
  EXPECT_EQ(projlib::vectormath::VectorPathActive(), ChoosePath(p) != Path::kPlain);
}

TEST(VectorPath, ForcedForTestsOnlyWhereTheProcessorCanRunIt) {
  const Processor p = projlib::vectormath::ThisProcessor();
  const Path chosen = projlib::vectormath::ActivePath();
  for (Path path : {Path::kPlain, Path::kAvx2, Path::kAvx512}) {
    SCOPED_TRACE(static_cast<int>(path));
    if (!CanRun(p, path)) {
      EXPECT_THROW(projlib::vectormath::ForcePathForTesting(path), std::invalid_argument);
      EXPECT_EQ(projlib::vectormath::ActivePath(), chosen);
      continue;
    }
    EXPECT_EQ(projlib::vectormath::ForcePathForTesting(path), chosen);
    EXPECT_EQ(projlib::vectormath::ActivePath(), path);
    EXPECT_EQ(projlib::vectormath::VectorPathActive(), path != Path::kPlain);
    EXPECT_EQ(projlib::vectormath::ForcePathForTesting(chosen), path);
  }
  EXPECT_EQ(projlib::vectormath::ActivePath(), chosen);
}

}  // namespace
}  // namespace quintaro::testing
