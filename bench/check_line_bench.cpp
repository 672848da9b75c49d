// The lines of `quintaro --check` for one database, as a shelf of
// thousands writes them one after another: the JSON line (nlohmann-json's
// serializer, kept with its buffer, and the placeholders of the values the
// program writes itself) and the text line, for a geodetic and a Cartesian
// database of the shelf of bench/run-shelf-check. The figure of interest
// is the time per line beside the bare loop's time per database (about
// 8 µs: the open, read and close of two files).
#include <benchmark/benchmark.h>

#include <string>

#include "app/check_json.h"
#include "app/check_options.h"
#include "app/check_result.h"
#include "app/check_text.h"

namespace {

using quintaro::app::CheckResult;

// A clean database of the shelf, as make_dorva --shelf writes it.
CheckResult ShelfDatabase(bool geodetic) {
  CheckResult r;
  r.database = "/tmp/quintaro-shelf.XXXXXX/shelf/S000001";
  r.location = r.database + ".NDX";
  r.coordinateLocation = r.database + ".LSF";
  r.ndxBytes = 80;
  r.lsfBytes = geodetic ? 176 : 88;
  r.kind = geodetic ? quintaro::mapdb::DatabaseKind::kGeodetic
                    : quintaro::mapdb::DatabaseKind::kCartesian;
  r.headerItems = 3.0f;
  r.title = geodetic ? "SHELF SHEET" : "SHELF";
  constexpr double kGeodetic[4][2] = {{39, -106}, {39, -105}, {40, -105}, {40, -106}};
  constexpr double kCartesian[4][2] = {
      {500000, 4400000}, {502000, 4400000}, {502000, 4401500}, {500000, 4401500}};
  const auto& corners = geodetic ? kGeodetic : kCartesian;
  r.corners.emplace();
  for (int i = 1; i <= 4; ++i) {
    (*r.corners)[i][1] = corners[i - 1][0];
    (*r.corners)[i][2] = corners[i - 1][1];
  }
  quintaro::mapdb::DatabaseCheck items;
  items.indexItems = 3;
  items.tally.items = 3;
  items.tally.points = 6;
  r.items = items;
  r.status = quintaro::app::CheckStatus::kClean;
  return r;
}

void BM_CheckJsonLine(benchmark::State& state) {
  const quintaro::app::CheckOptions options;
  quintaro::app::CheckJsonWriter writer(options);
  const CheckResult r = ShelfDatabase(state.range(0) != 0);
  std::string out;
  for (auto _ : state) {
    out.clear();
    writer.AppendLine(r, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel(state.range(0) != 0 ? "geodetic" : "Cartesian");
}
BENCHMARK(BM_CheckJsonLine)->Arg(1)->Arg(0);

void BM_CheckTextLine(benchmark::State& state) {
  const quintaro::app::CheckOptions options;
  const CheckResult r = ShelfDatabase(state.range(0) != 0);
  std::string out;
  for (auto _ : state) {
    out.clear();
    quintaro::app::AppendCheckTextLines(out, r, options);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel(state.range(0) != 0 ? "geodetic" : "Cartesian");
}
BENCHMARK(BM_CheckTextLine)->Arg(1)->Arg(0);

}  // namespace
