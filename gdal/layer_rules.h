// Which items of a DORVA database each of the five layers shows, by the
// class table of mapdb/classes.h; which of an item's points become features
// is the database's own rule (mapdb/output_points.h), the one by which the
// converter writes each class:
//   lines         vector items 1 to 99 and 600 to 699, of 2 points or more
//   boundaries    vector items 400 to 499, of 2 points or more
//   sites         100 to 299 at point 1; 300 to 399 at every point
//   labels        500 to 599 at point 1 of a one-point item, else at points
//                 3, 5, 7, ...; 700 to 799 at point 1
//   unclassified  every item of no class, with all its points (1 or more)
#pragma once

#include <cstdint>

#include "mapdb/classes.h"
#include "mapdb/output_points.h"

namespace quintaro::gdal {

enum class LayerKind { kLines, kBoundaries, kSites, kLabels, kUnclassified };
constexpr int kLayerCount = 5;
constexpr const char* kLayerNames[kLayerCount] = {"lines", "boundaries", "sites", "labels",
                                                  "unclassified"};

// The layer of an item of the class `range` (nullptr: no class).
LayerKind LayerOf(const mapdb::ItemClassRange* range);

// Sites and labels: a feature per chosen point. The other layers: a feature
// per item.
bool IsPointLayer(LayerKind layer);

// Whole-item layers: the fewest points an item needs to become a feature
// (lines and boundaries: a line geometry, mapdb::kFewestLinePoints).
constexpr int kFewestUnclassifiedPoints = 1;
int FewestPoints(LayerKind layer);
// The name of the geometry of a whole-item layer's features, as a warning
// names it: "line string" or "MultiPoint".
const char* GeometryName(LayerKind layer);

// FIDs: a whole-item feature has its item number; a point feature item
// number x 10000 + its point number (at most 5000).
constexpr std::int64_t kFidPointFactor = 10000;
std::int64_t FeatureId(LayerKind layer, std::int64_t item, int point);
void SplitFeatureId(LayerKind layer, std::int64_t fid, std::int64_t& item, int& point);

}  // namespace quintaro::gdal
