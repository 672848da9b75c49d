// shelf_read catalog|merged|singles SHELF [OPTION=VALUE...]
//
// Reads a shelf (a folder of DORVA databases) through the GDAL API with the
// DORVA driver (the plugin found through GDAL_DRIVER_PATH), for the shelf
// benchmark (bench/run-shelf-read):
//   catalog  opens the shelf and reads every feature of its catalog;
//   merged   opens the shelf and reads every feature of its five merged
//            layers, counting their points;
//   singles  opens every database of the folder alone (NAME.NDX, with
//            PARAMETERS=NAME.prj when there is one) and reads every feature
//            of its five layers, counting their points.
// Prints one line: the mode, the features, the points, the seconds from
// before the first open to after the last feature (GDAL's registration
// left out) and the points per second. Open options go to the shelf (or to
// every single open).
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Tally {
  long long features = 0;
  long long points = 0;
};

void CountPoints(const OGRGeometry* geometry, Tally& tally) {
  if (geometry == nullptr) return;
  switch (wkbFlatten(geometry->getGeometryType())) {
    case wkbPoint:
      tally.points += 1;
      break;
    case wkbLineString:
      tally.points += geometry->toLineString()->getNumPoints();
      break;
    case wkbPolygon:
      tally.points += geometry->toPolygon()->getExteriorRing()->getNumPoints();
      break;
    default:
      if (const auto* parts = dynamic_cast<const OGRGeometryCollection*>(geometry)) {
        for (const auto* part : *parts) CountPoints(part, tally);
      }
      break;
  }
}

void ReadLayer(OGRLayer* layer, Tally& tally) {
  layer->ResetReading();
  for (OGRFeature* feature; (feature = layer->GetNextFeature()) != nullptr;) {
    ++tally.features;
    CountPoints(feature->GetGeometryRef(), tally);
    OGRFeature::DestroyFeature(feature);
  }
}

bool ReadDataset(const std::string& path, const std::vector<const char*>& options, int first,
                 int last, Tally& tally) {
  std::vector<const char*> list = options;
  list.push_back(nullptr);
  GDALDataset* dataset = static_cast<GDALDataset*>(
      GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, list.data(), nullptr));
  if (dataset == nullptr) {
    std::fprintf(stderr, "shelf_read: cannot open %s\n", path.c_str());
    return false;
  }
  for (int i = first; i <= last && i < dataset->GetLayerCount(); ++i) {
    ReadLayer(dataset->GetLayer(i), tally);
  }
  GDALClose(dataset);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: shelf_read catalog|merged|singles SHELF [OPTION=VALUE...]\n");
    return 2;
  }
  const std::string mode = argv[1];
  const std::string shelf = argv[2];
  std::vector<const char*> options(argv + 3, argv + argc);
  CPLSetErrorHandler(CPLQuietErrorHandler);
  GDALAllRegister();
  if (GDALGetDriverByName("DORVA") == nullptr) {
    std::fprintf(stderr, "shelf_read: GDAL has no DORVA driver (GDAL_DRIVER_PATH)\n");
    return 1;
  }
  // The databases of the folder for the single opens, listed before the clock.
  std::vector<std::filesystem::path> indexes;
  if (mode == "singles") {
    for (const auto& entry : std::filesystem::directory_iterator(shelf)) {
      if (entry.path().extension() == ".NDX") indexes.push_back(entry.path());
    }
    std::sort(indexes.begin(), indexes.end());
  }

  Tally tally;
  const auto start = std::chrono::steady_clock::now();
  bool ok = true;
  if (mode == "catalog") {
    ok = ReadDataset(shelf, options, 0, 0, tally);
  } else if (mode == "merged") {
    ok = ReadDataset(shelf, options, 1, 5, tally);
  } else if (mode == "singles") {
    for (const auto& index : indexes) {
      std::filesystem::path prj = index;
      prj.replace_extension(".prj");
      std::vector<const char*> own = options;
      const std::string parameters = "PARAMETERS=" + prj.string();
      if (std::filesystem::exists(prj)) own.push_back(parameters.c_str());
      ok = ReadDataset(index.string(), own, 0, 4, tally) && ok;
    }
  } else {
    std::fprintf(stderr, "shelf_read: no mode %s\n", mode.c_str());
    return 2;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s %lld features %lld points %.4f s %.0f points/s\n", mode.c_str(),
              tally.features, tally.points, seconds,
              seconds > 0 ? static_cast<double>(tally.points) / seconds : 0.0);
  return ok ? 0 : 1;
}
