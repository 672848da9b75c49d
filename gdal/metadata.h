// The metadata of a DORVA dataset and of its layers. The dataset holds what
// its header tells (KIND, ITEM_COUNT, TITLE, TITLE_ENCODING, INDEX_ITEMS
// and the four stored corners); every layer holds ITEM_COUNT and
// INDEX_ITEMS too, so that clients that read only a layer's metadata
// (Fiona's tags()) see them. The figures that take a pass over every item
// (DAMAGED_ITEMS, MISSING_POINTS, IMPLAUSIBLE_POINTS) are filled in, on
// the dataset and on each layer, when they are first asked for; with them
// each layer gets a DESCRIPTION that says the same in one line, the one
// item besides IDENTIFIER that QGIS shows of a layer's metadata (as its
// abstract).
#pragma once

#include <cstdint>

#include "gdal_priv.h"
#include "mapdb/database.h"
#include "mapdb/records.h"

namespace quintaro::gdal {

constexpr const char* kItemCountItem = "ITEM_COUNT";
// The item records that the index file holds of the items that ItemCount
// counts.
constexpr const char* kIndexItemsItem = "INDEX_ITEMS";
constexpr const char* kDamagedItemsItem = "DAMAGED_ITEMS";
constexpr const char* kMissingPointsItem = "MISSING_POINTS";
constexpr const char* kImplausiblePointsItem = "IMPLAUSIBLE_POINTS";
constexpr const char* kDescriptionItem = "DESCRIPTION";

// What the pass over every item finds of the damage.
struct DamageFigures {
  mapdb::DamageTally tally;
  std::int64_t implausiblePoints = 0;  // held points that cannot be points of the map
};

// The dataset's items from its header.
void SetDatabaseMetadata(GDALMajorObject& dataset, mapdb::DatabaseKind kind,
                         const mapdb::DatabaseHeader& header, std::int64_t indexItems);
// A layer's items from the header.
void SetLayerMetadata(GDALMajorObject& layer, const mapdb::DatabaseHeader& header,
                      std::int64_t indexItems);
// The items of the pass, on the dataset.
void SetDamageMetadata(GDALMajorObject& dataset, const DamageFigures& damage);
// The items of the pass and the DESCRIPTION, on a layer; `damage` nullptr
// when the pass failed (no figures of it, a DESCRIPTION that says so).
void SetLayerDamageMetadata(GDALMajorObject& layer, const mapdb::DatabaseHeader& header,
                            std::int64_t indexItems, const DamageFigures* damage);

// Whether GetMetadata(domain), or GetMetadataItem(name, domain), asks for
// an item of the pass.
bool AsksForDamage(const char* domain);
bool AsksForDamage(const char* name, const char* domain);

}  // namespace quintaro::gdal
