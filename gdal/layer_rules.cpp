// The items and points of each layer.
#include "gdal/layer_rules.h"

namespace quintaro::gdal {

LayerKind LayerOf(const mapdb::ItemClassRange* range) {
  if (range == nullptr) return LayerKind::kUnclassified;
  switch (range->itemClass) {
    case mapdb::ItemClass::kVector:
      // The label letter tells an area's boundary ("A") from a line ("L").
      return range->labelLetter == 'A' ? LayerKind::kBoundaries : LayerKind::kLines;
    case mapdb::ItemClass::kSingleSite:
    case mapdb::ItemClass::kSiteSeries:
      return LayerKind::kSites;
    case mapdb::ItemClass::kLabelSeries:
    case mapdb::ItemClass::kSingleLabel:
      return LayerKind::kLabels;
    case mapdb::ItemClass::kNone:
      break;
  }
  return LayerKind::kUnclassified;
}

bool IsPointLayer(LayerKind layer) {
  return layer == LayerKind::kSites || layer == LayerKind::kLabels;
}

int FewestPoints(LayerKind layer) {
  return layer == LayerKind::kUnclassified ? kFewestUnclassifiedPoints : kFewestLinePoints;
}

int FirstFeaturePoint(mapdb::ItemClass itemClass, int loaded) {
  if (loaded < 1) return 0;
  if (itemClass == mapdb::ItemClass::kLabelSeries && loaded > 1) {
    return mapdb::kFirstSeriesLabel <= loaded ? mapdb::kFirstSeriesLabel : 0;
  }
  return 1;
}

int NextFeaturePoint(mapdb::ItemClass itemClass, int loaded, int j) {
  int next = 0;
  switch (itemClass) {
    case mapdb::ItemClass::kSiteSeries:
      next = j + 1;
      break;
    case mapdb::ItemClass::kLabelSeries:
      if (loaded > 1) next = j + mapdb::kSeriesLabelStep;
      break;
    default:
      break;  // one point at most
  }
  return next >= 1 && next <= loaded ? next : 0;
}

std::int64_t FeatureId(LayerKind layer, std::int64_t item, int point) {
  return IsPointLayer(layer) ? item * kFidPointFactor + point : item;
}

void SplitFeatureId(LayerKind layer, std::int64_t fid, std::int64_t& item, int& point) {
  if (IsPointLayer(layer)) {
    item = fid / kFidPointFactor;
    point = static_cast<int>(fid % kFidPointFactor);
  } else {
    item = fid;
    point = 0;
  }
}

}  // namespace quintaro::gdal
