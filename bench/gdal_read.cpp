// gdal_read [--open-only] DATABASE [OPTION=VALUE...]
//
// Opens a DORVA database through the GDAL API with the DORVA driver (the
// plugin found through GDAL_DRIVER_PATH) and the given open options, e.g.
// PARAMETERS=TM.PRM, then reads every feature of every layer, one at a
// time, and counts their points. Prints the counts, the time of the read
// loop, its points per second and a checksum of the coordinates, so that
// the whole-run benchmark can set the read beside a conversion.
// --open-only opens the database and reads nothing: the footprint of GDAL
// and the driver alone, beside which the read's peak memory is measured.
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Tally {
  long long features = 0;
  long long points = 0;
  double checksum = 0;
};

void CountPoints(const OGRGeometry& geometry, Tally& tally) {
  switch (wkbFlatten(geometry.getGeometryType())) {
    case wkbPoint: {
      const auto& p = *geometry.toPoint();
      tally.points += 1;
      tally.checksum += p.getX() + p.getY();
      break;
    }
    case wkbLineString: {
      const auto& line = *geometry.toLineString();
      const int n = line.getNumPoints();
      tally.points += n;
      for (int i = 0; i < n; ++i) tally.checksum += line.getX(i) + line.getY(i);
      break;
    }
    default:
      if (const auto* parts = dynamic_cast<const OGRGeometryCollection*>(&geometry)) {
        for (const auto* part : *parts) CountPoints(*part, tally);
      }
      break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  const bool open_only = argc > 1 && std::strcmp(argv[1], "--open-only") == 0;
  if (open_only) ++first;
  if (argc <= first) {
    std::fprintf(stderr, "usage: gdal_read [--open-only] DATABASE [OPTION=VALUE...]\n");
    return 2;
  }
  const char* database = argv[first];
  GDALAllRegister();
  std::vector<const char*> options(argv + first + 1, argv + argc);
  options.push_back(nullptr);
  const char* const drivers[] = {"DORVA", nullptr};

  const auto start = std::chrono::steady_clock::now();
  GDALDatasetUniquePtr dataset(GDALDataset::Open(
      database, GDAL_OF_VECTOR | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR, drivers,
      options.data(), nullptr));
  if (!dataset) {
    std::fprintf(stderr, "gdal_read: the DORVA driver did not open %s\n", database);
    return 1;
  }
  Tally tally;
  for (OGRLayer* layer : dataset->GetLayers()) {
    if (open_only) break;
    layer->ResetReading();
    for (OGRFeatureUniquePtr feature(layer->GetNextFeature()); feature;
         feature.reset(layer->GetNextFeature())) {
      tally.features += 1;
      if (const OGRGeometry* geometry = feature->GetGeometryRef()) CountPoints(*geometry, tally);
    }
  }
  dataset.reset();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (CPLGetLastErrorType() >= CE_Failure) {
    std::fprintf(stderr, "gdal_read: %s\n", CPLGetLastErrorMsg());
    return 1;
  }
  std::printf("features %lld points %lld seconds %.6f points_per_second %.0f checksum %.3f\n",
              tally.features, tally.points, took.count(),
              took.count() > 0 ? tally.points / took.count() : 0.0, tally.checksum);
  return 0;
}
