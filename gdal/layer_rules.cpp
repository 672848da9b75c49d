// The items and points of each layer.
#include "gdal/layer_rules.h"

namespace quintaro::gdal {

// The class alone decides, whatever the number of points; the callers check that afterwards with
// FewestPoints or the output points.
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

// Callers ask this for whole-item layers only; the value given for sites and labels has no use
// there.
int FewestPoints(LayerKind layer) {
  return layer == LayerKind::kUnclassified ? kFewestUnclassifiedPoints
                                           : mapdb::kFewestLinePoints;
}

const char* GeometryName(LayerKind layer) {
  return layer == LayerKind::kUnclassified ? "MultiPoint" : "line string";
}

// Point 3 of item 12 becomes 120003. The factor must stay above the highest point number, or two
// points could share a FID.
std::int64_t FeatureId(LayerKind layer, std::int64_t item, int point) {
  return IsPointLayer(layer) ? item * kFidPointFactor + point : item;
}

// The inverse of FeatureId: 120003 gives item 12 and point 3. Nothing is checked here, so a
// negative or made-up FID gives numbers that the caller must test.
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
