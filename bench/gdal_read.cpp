// gdal_read [--open-only] DATABASE [OPTION=VALUE...]
//
// Opens a DORVA database through GDAL's C API with the DORVA driver (the
// plugin found through GDAL_DRIVER_PATH) and the given open options, e.g.
// PARAMETERS=TM.PRM, then reads every feature of every layer, one at a
// time, takes every point of its geometry and counts them. Prints the
// counts, the processor time (user and system, all threads) and the wall
// time of the open, the read and the close together (after the drivers are
// registered), points per second of the processor time and a checksum of
// the coordinates, so that the whole-run benchmark can set the read beside
// a conversion.
// --open-only opens the database and reads nothing: the footprint of GDAL
// and the driver alone, beside which the read's peak memory is measured.
// --proj-ready builds one coordinate system before the clock starts, so
// that PROJ has opened its database of coordinate systems for the thread
// (once a process, as in any client that has handled a coordinate system
// before): the open then costs what a further open in such a client does.
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

struct Tally {
  long long features = 0;
  long long points = 0;
  double checksum = 0;
  // The points of one geometry, taken out through OGR_G_GetPoints; grows to
  // the largest geometry.
  std::vector<double> x, y;
};

void CountPoints(OGRGeometryH geometry, Tally& tally) {
  switch (wkbFlatten(OGR_G_GetGeometryType(geometry))) {
    case wkbPoint:
    case wkbLineString: {
      const int n = OGR_G_GetPointCount(geometry);
      if (n <= 0) break;
      if (static_cast<std::size_t>(n) > tally.x.size()) {
        tally.x.resize(static_cast<std::size_t>(n));
        tally.y.resize(static_cast<std::size_t>(n));
      }
      const int taken = OGR_G_GetPoints(geometry, tally.x.data(), sizeof(double),
                                        tally.y.data(), sizeof(double), nullptr, 0);
      tally.points += taken;
      for (int i = 0; i < taken; ++i) tally.checksum += tally.x[i] + tally.y[i];
      break;
    }
    default: {
      const int parts = OGR_G_GetGeometryCount(geometry);
      for (int i = 0; i < parts; ++i) CountPoints(OGR_G_GetGeometryRef(geometry, i), tally);
      break;
    }
  }
}

double ProcessorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  bool open_only = false, proj_ready = false;
  for (; first < argc && std::strncmp(argv[first], "--", 2) == 0; ++first) {
    if (std::strcmp(argv[first], "--open-only") == 0) {
      open_only = true;
    } else if (std::strcmp(argv[first], "--proj-ready") == 0) {
      proj_ready = true;
    } else {
      break;
    }
  }
  if (argc <= first || std::strncmp(argv[first], "--", 2) == 0) {
    std::fprintf(stderr,
                 "usage: gdal_read [--open-only] [--proj-ready] DATABASE [OPTION=VALUE...]\n");
    return 2;
  }
  const char* database = argv[first];
  GDALAllRegister();
  if (proj_ready) {
    OGRSpatialReferenceH ready = OSRNewSpatialReference(nullptr);
    OSRSetGeogCS(ready, "ready", "ready", "ready", 6378137.0, 298.257223563, nullptr, 0.0,
                 nullptr, 0.0);
    OSRDestroySpatialReference(ready);
  }
  std::vector<const char*> options(argv + first + 1, argv + argc);
  options.push_back(nullptr);
  const char* const drivers[] = {"DORVA", nullptr};

  const double cpuStart = ProcessorSeconds();
  const auto wallStart = std::chrono::steady_clock::now();
  GDALDatasetH dataset =
      GDALOpenEx(database, GDAL_OF_VECTOR | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR, drivers,
                 options.data(), nullptr);
  if (dataset == nullptr) {
    std::fprintf(stderr, "gdal_read: the DORVA driver did not open %s\n", database);
    return 1;
  }
  Tally tally;
  const int layers = open_only ? 0 : GDALDatasetGetLayerCount(dataset);
  for (int i = 0; i < layers; ++i) {
    OGRLayerH layer = GDALDatasetGetLayer(dataset, i);
    OGR_L_ResetReading(layer);
    for (OGRFeatureH feature = OGR_L_GetNextFeature(layer); feature != nullptr;
         feature = OGR_L_GetNextFeature(layer)) {
      tally.features += 1;
      if (OGRGeometryH geometry = OGR_F_GetGeometryRef(feature)) CountPoints(geometry, tally);
      OGR_F_Destroy(feature);
    }
  }
  GDALClose(dataset);
  const double cpu = ProcessorSeconds() - cpuStart;
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
  if (CPLGetLastErrorType() >= CE_Failure) {
    std::fprintf(stderr, "gdal_read: %s\n", CPLGetLastErrorMsg());
    return 1;
  }
  std::printf(
      "features %lld points %lld cpu_seconds %.6f wall_seconds %.6f points_per_cpu_second %.0f "
      "checksum %.3f\n",
      tally.features, tally.points, cpu, wall.count(), cpu > 0 ? tally.points / cpu : 0.0,
      tally.checksum);
  return 0;
}
