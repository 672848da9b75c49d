// The databases of one folder of a shelf (mapdb/folder_databases.h): the
// grouping of 20,000 entry names, 10,000 databases of an index and a
// coordinate file each, in the order a listing gives them (not sorted),
// and the walk over them that --check DIR makes, without opening a file.
// The figure of interest is the time per database beside the bare loop's
// (about 8 µs: the open, read and close of two files).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "files/folder_listing.h"
#include "mapdb/folder_databases.h"

namespace {

constexpr int kDatabases = 10000;

std::vector<std::string> ShelfNames() {
  std::vector<std::string> names;
  for (int i = 1; i <= kDatabases; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "S%06d", i);
    names.push_back(std::string(name) + ".NDX");
    names.push_back(std::string(name) + ".LSF");
  }
  std::shuffle(names.begin(), names.end(), std::mt19937(1));  // a listing's own order
  return names;
}

void BM_FolderDatabases(benchmark::State& state) {
  const std::vector<std::string> names = ShelfNames();
  quintaro::files::ListedFolder listing("/tmp/quintaro-shelf.XXXXXX/shelf/", names);
  for (auto _ : state) {
    quintaro::mapdb::FolderDatabases databases(listing);
    std::size_t paths = 0;
    databases.ForEach([&](const quintaro::mapdb::DatabaseInFolder& d) {
      paths += d.index.path.size() + d.coordinates.path.size();
    });
    benchmark::DoNotOptimize(paths);
  }
  state.SetItemsProcessed(state.iterations() * kDatabases);
}
BENCHMARK(BM_FolderDatabases)->Unit(benchmark::kMillisecond);

}  // namespace
