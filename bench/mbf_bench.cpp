// Conversion of Microsoft Binary Format reals, as done for every point read.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "mapdb/records.h"

namespace {

// The fixed seed gives the same bytes on every run, so separate timings convert identical input;
// each byte keeps the low 8 bits of one draw.
std::vector<std::uint8_t> RandomBytes(std::size_t n) {
  std::mt19937 rng(42);
  std::vector<std::uint8_t> bytes(n);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
  return bytes;
}

void BM_MbfSingle(benchmark::State& state) {
  const auto bytes = RandomBytes(4 * 4096);
  for (auto _ : state) {
    float sum = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
      sum += quintaro::mapdb::MbfSingle(&bytes[i]);
    }
    // Handing over the sum keeps the compiler from dropping the conversions as unused work.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_MbfSingle);

void BM_MbfDouble(benchmark::State& state) {
  const auto bytes = RandomBytes(8 * 4096);
  for (auto _ : state) {
    double sum = 0;
    // 32768 bytes in steps of 8 make 4096 reals, the last at offset 32760; the item count below
    // must match.
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
      sum += quintaro::mapdb::MbfDouble(&bytes[i]);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_MbfDouble);

}  // namespace
