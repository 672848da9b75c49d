// Forward projection, per projection code, point by point (BM_TransformPoint,
// Projection::Transform of one point) and as one batch (BM_TransformPoints,
// the batch Projection::Transform), side by side with PROJ's
// proj_trans_generic for the matching PROJ definition. The figures of
// interest are the ratios between a code and its PROJ counterpart.
#include <benchmark/benchmark.h>
#include <proj.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "projlib/projection.h"

namespace {

using quintaro::projlib::Projection;
using quintaro::projlib::ProjectionParameters;
using quintaro::projlib::TransformInput;
using quintaro::projlib::TransformOutput;

// GRS80 axes in kilometres, as the parameter file gives them.
constexpr double kA = 6378.137;
constexpr double kB = 6356.752314140356;
constexpr int kPoints = 4096;

struct Case {
  std::int16_t code;
  double param[quintaro::projlib::kParameterSlots];
  double lon0, lat0, span;  // degrees: the grid of points
  const char* proj;         // the matching PROJ definition, in metres
};

// param[1..9] by code: axes, then the code's own slots. The PROJ strings are
// those the projection tests compare each code with. Codes 1 and 6 are the
// same projection: code 1 is set against PROJ's series transverse Mercator
// (+approx, the faster of PROJ's two and the closer in method), code 6
// against its exact one, which the tests use and which matches as well.
// Code 7 is PROJ's two-point form without the offset of u (+no_uoff).
const Case kCases[] = {
    {1, {0, kA, kB, -117, 0.9996}, -117, 34, 6,
     "+proj=tmerc +approx +lon_0=-117 +k_0=0.9996 +a=6378137 +b=6356752.314140356"},
    {6, {0, kA, kB, -117, 0.9996}, -117, 34, 6,
     "+proj=tmerc +lon_0=-117 +k_0=0.9996 +a=6378137 +b=6356752.314140356"},
    {2, {0, kA, kB, 29.5, 45.5, -96}, -96, 38, 20,
     "+proj=aea +lat_1=29.5 +lat_2=45.5 +lat_0=0 +lon_0=-96 +a=6378137 +b=6356752.314140356"},
    {3, {0, kA, kB, 33, 45, -96}, -96, 38, 20,
     "+proj=lcc +lat_1=33 +lat_2=45 +lat_0=0 +lon_0=-96 +a=6378137 +b=6356752.314140356"},
    {4, {0, kA, kB, 0}, 10, 20, 40,
     "+proj=merc +lon_0=0 +a=6378137 +b=6356752.314140356"},
    {5, {0, kA, kB, -96}, -96, 38, 20,
     "+proj=poly +lat_0=0 +lon_0=-96 +a=6378137 +b=6356752.314140356"},
    {7, {0, kA, kB, 0.9996, 40, 0, 38, -110, 42, -100}, -105, 40, 10,
     "+proj=omerc +lat_0=40 +lat_1=38 +lon_1=-110 +lat_2=42 +lon_2=-100 +k_0=0.9996 "
     "+no_uoff +a=6378137 +b=6356752.314140356"},
    {8, {0, kA, kB, 29.5, 45.5, -96}, -96, 38, 20,
     "+proj=eqdc +lat_1=29.5 +lat_2=45.5 +lat_0=0 +lon_0=-96 +a=6378137 +b=6356752.314140356"},
};

class NoMessages : public quintaro::projlib::Messages {
 public:
  void Line(std::string_view) override {}
};

void Grid(const Case& c, std::vector<double>& lon, std::vector<double>& lat) {
  lon.resize(kPoints);
  lat.resize(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    lon[i] = c.lon0 - c.span / 2 + c.span * (i % 64) / 63.0;
    lat[i] = c.lat0 - c.span / 4 + c.span / 2 * (i / 64) / 63.0;
  }
}

Projection Of(const Case& c) {
  ProjectionParameters p;
  p.code = c.code;
  std::copy(std::begin(c.param), std::end(c.param), p.param);
  return Projection(p);
}

void BM_TransformPoint(benchmark::State& state, const Case& c) {
  std::vector<double> lon, lat;
  Grid(c, lon, lat);
  Projection projection = Of(c);
  NoMessages messages;
  TransformOutput out;
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kPoints; ++i) {
      const TransformInput in{lon[i], lat[i]};
      projection.Transform(in, out, messages);
      sum += out.x + out.y;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_TransformPoints(benchmark::State& state, const Case& c) {
  std::vector<double> lon, lat;
  Grid(c, lon, lat);
  Projection projection = Of(c);
  NoMessages messages;
  std::vector<double> x(kPoints), y(kPoints);
  std::unique_ptr<bool[]> refused(new bool[kPoints]);
  for (auto _ : state) {
    projection.Transform(lon, lat, x, y, std::span(refused.get(), kPoints), messages);
    benchmark::DoNotOptimize(x.data());
    benchmark::DoNotOptimize(y.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_ProjTransGeneric(benchmark::State& state, const Case& c) {
  std::vector<double> lon, lat;
  Grid(c, lon, lat);
  PJ_CONTEXT* ctx = proj_context_create();
  PJ* pj = proj_create(ctx, c.proj);
  if (pj == nullptr) {
    state.SkipWithError("PROJ refused the definition");
    proj_context_destroy(ctx);
    return;
  }
  std::vector<double> x(kPoints), y(kPoints);
  for (auto _ : state) {
    for (int i = 0; i < kPoints; ++i) {
      x[i] = proj_torad(lon[i]);
      y[i] = proj_torad(lat[i]);
    }
    proj_trans_generic(pj, PJ_FWD, x.data(), sizeof(double), kPoints, y.data(),
                       sizeof(double), kPoints, nullptr, 0, 0, nullptr, 0, 0);
    benchmark::DoNotOptimize(x.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
  proj_destroy(pj);
  proj_context_destroy(ctx);
}

int Register() {
  for (const Case& c : kCases) {
    const std::string code = std::to_string(c.code);
    benchmark::RegisterBenchmark(("BM_TransformPoint/code:" + code).c_str(),
                                 BM_TransformPoint, c);
    benchmark::RegisterBenchmark(("BM_TransformPoints/code:" + code).c_str(),
                                 BM_TransformPoints, c);
    benchmark::RegisterBenchmark(("BM_ProjTransGeneric/code:" + code).c_str(),
                                 BM_ProjTransGeneric, c);
  }
  return 0;
}
const int kRegistered = Register();

}  // namespace
