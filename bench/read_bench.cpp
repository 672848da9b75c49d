// Reading the points of a geodetic coordinate file the way the item loop
// does: items of 5000 points loaded through the database model, over the
// converter's channels.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "files/channel_source.h"
#include "files/channels.h"
#include "mapdb/database.h"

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
  // The model reads the header from the index; the coordinate file's own
  // bytes stand in for it (any ItemCount will do: the items are given).
  channels.OpenRandom(2, file.path());
  channels.OpenRandom(3, file.path());
  quintaro::files::ChannelSource index(channels, 2);
  quintaro::files::ChannelSource coordinates(channels, 3);
  auto read = quintaro::mapdb::ReadDatabase(index, coordinates,
                                            quintaro::mapdb::DatabaseKind::kGeodetic);
  if (read.status != quintaro::mapdb::HeaderStatus::kRead) std::abort();
  quintaro::mapdb::Database& database = *read.next;
  constexpr int kItemPoints = quintaro::mapdb::kPointBufferSize;
  std::vector<double> x(kItemPoints), y(kItemPoints);
  for (auto _ : state) {
    double sum = 0;
    for (int first = 6; first + kItemPoints - 1 <= kRecords; first += kItemPoints) {
      quintaro::mapdb::IndexRecord record;
      record.firstPointRecord = static_cast<float>(first);
      record.lastPointRecord = static_cast<float>(first + kItemPoints - 1);
      record.pointCount = kItemPoints;
      quintaro::mapdb::LoadedPoints loaded;
      database.LoadPoints(record, std::span<double, kItemPoints>(x),
                          std::span<double, kItemPoints>(y), loaded);
      sum += x[0] + y[static_cast<std::size_t>(loaded.held) - 1];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * ((kRecords - 5) / kItemPoints) * kItemPoints);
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
