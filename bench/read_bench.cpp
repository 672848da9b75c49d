// Reading the points of a geodetic coordinate file, record after record, the
// way the item loop does: through the record channel and ReadPointRecord.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "files/channels.h"
#include "mapdb/mapdb.h"

namespace {

constexpr int kRecords = 1 << 16;  // 1 MiB of 16-byte records

// A coordinate file of random MBF doubles; removed when the benchmark ends.
class ScratchFile {
 public:
  ScratchFile() {
    char name[] = "/tmp/quintaro-read-bench-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) std::abort();
    path_ = name;
    std::mt19937 rng(5);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kRecords) * 16);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    close(fd);
  }
  ~ScratchFile() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void BM_ReadPointRecords(benchmark::State& state) {
  ScratchFile file;
  quintaro::files::Channels channels;
  channels.OpenRecords(quintaro::mapdb::kCoordinateChannel, file.path(),
                       quintaro::mapdb::kGeodeticRecordLength);
  for (auto _ : state) {
    double sum = 0;
    for (std::int64_t r = 1; r <= kRecords; ++r) {
      double value1 = 0, value2 = 0;
      quintaro::mapdb::ReadPointRecord(channels, quintaro::mapdb::kGeodetic, r, value1,
                                       value2);
      sum += value1 + value2;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ReadPointRecords);

// The record number of each point: a 4-byte real counter rounded half to
// even, as the item loop keeps it.
void BM_RoundRecordNumbers(benchmark::State& state) {
  for (auto _ : state) {
    std::int64_t sum = 0;
    float r = 6.0f;
    for (int j = 0; j < 5000; ++j, r += 1.0f) sum += quintaro::mapdb::RoundHalfEven(r);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_RoundRecordNumbers);

}  // namespace
