// The metadata items of a DORVA dataset and its layers.
#include "gdal/metadata.h"

#include <charconv>
#include <cmath>
#include <string>

#include "cpl_string.h"
#include "format/code_page_437.h"
#include "format/real_text.h"

namespace quintaro::gdal {

namespace {

// Corners, 8-byte reals: the shortest text that reads back as the same
// value, in fixed notation within the range where it stays short.
constexpr double kFixedFrom = 1e-5;
constexpr double kFixedBelow = 1e15;

std::string Number(double value) {
  char text[64];
  const double magnitude = std::fabs(value);
  const bool fixed = value == 0 || (magnitude >= kFixedFrom && magnitude < kFixedBelow);
  const auto result = fixed ? std::to_chars(text, text + sizeof text, value,
                                            std::chars_format::fixed)
                            : std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

bool DefaultDomain(const char* domain) { return domain == nullptr || domain[0] == '\0'; }

}  // namespace

void SetLayerMetadata(GDALMajorObject& layer, const mapdb::DatabaseHeader& header,
                      std::int64_t indexItems) {
  // ItemCount is a 4-byte real, shown in its one text form ("1e+30").
  layer.SetMetadataItem(kItemCountItem, format::ShortestRealText(header.itemCount).c_str());
  layer.SetMetadataItem(kIndexItemsItem, std::to_string(indexItems).c_str());
}

void SetDatabaseMetadata(GDALMajorObject& dataset, mapdb::DatabaseKind kind,
                         const mapdb::DatabaseHeader& header, std::int64_t indexItems) {
  dataset.SetMetadataItem("KIND", std::string(1, mapdb::KindLetter(kind)).c_str());
  SetLayerMetadata(dataset, header, indexItems);
  // The title's bytes as DOS media hold them, in code page 437.
  dataset.SetMetadataItem("TITLE", format::CodePage437ToUtf8(header.title).c_str());
  dataset.SetMetadataItem("TITLE_ENCODING", format::kCodePage437Name);
  // The corners as stored: latitude and longitude in degrees for a geodetic
  // database, x and y for a Cartesian one.
  const bool geodetic = kind == mapdb::DatabaseKind::kGeodetic;
  const char* first = geodetic ? "LATITUDE" : "X";
  const char* second = geodetic ? "LONGITUDE" : "Y";
  for (int i = 1; i <= mapdb::kCorners; ++i) {
    dataset.SetMetadataItem(CPLSPrintf("CORNER_%d_%s", i, first),
                            Number(header.storedCorner[i][1]).c_str());
    dataset.SetMetadataItem(CPLSPrintf("CORNER_%d_%s", i, second),
                            Number(header.storedCorner[i][2]).c_str());
  }
}

void SetDamageMetadata(GDALMajorObject& dataset, const DamageFigures& damage) {
  dataset.SetMetadataItem(kDamagedItemsItem, std::to_string(damage.tally.damagedItems).c_str());
  dataset.SetMetadataItem(kMissingPointsItem, std::to_string(damage.tally.missingPoints).c_str());
  dataset.SetMetadataItem(kImplausiblePointsItem,
                          std::to_string(damage.implausiblePoints).c_str());
}

void SetLayerDamageMetadata(GDALMajorObject& layer, const mapdb::DatabaseHeader& header,
                            std::int64_t indexItems, const DamageFigures* damage) {
  const bool indexEnds = indexItems < mapdb::LastItemNumber(header.itemCount);
  std::string text;
  if (damage == nullptr) {
    text = "The items cannot be read";
  } else {
    SetDamageMetadata(layer, *damage);
    const bool damaged = indexEnds || damage->tally.damagedItems > 0 ||
                         damage->implausiblePoints > 0;
    text = damaged ? "Damaged" : "No damage found";
  }
  text += std::string(": ") + kItemCountItem + "=" + format::ShortestRealText(header.itemCount) +
          ", " + kIndexItemsItem + "=" + std::to_string(indexItems);
  if (damage != nullptr) {
    text += std::string(", ") + kDamagedItemsItem + "=" +
            std::to_string(damage->tally.damagedItems) + ", " + kMissingPointsItem + "=" +
            std::to_string(damage->tally.missingPoints) + ", " + kImplausiblePointsItem + "=" +
            std::to_string(damage->implausiblePoints);
  }
  layer.SetMetadataItem(kDescriptionItem, text.c_str());
}

bool AsksForDamage(const char* domain) { return DefaultDomain(domain); }

bool AsksForDamage(const char* name, const char* domain) {
  return DefaultDomain(domain) && name != nullptr &&
         (EQUAL(name, kDamagedItemsItem) || EQUAL(name, kMissingPointsItem) ||
          EQUAL(name, kImplausiblePointsItem) || EQUAL(name, kDescriptionItem));
}

}  // namespace quintaro::gdal
