// The catalog of a shelf: one feature per database, from its check.
#include <charconv>
#include <memory>
#include <string>
#include <utility>

#include "cpl_conv.h"
#include "format/code_page_437.h"
#include "format/real_text.h"
#include "gdal/shelf_dataset.h"
#include "mapdb/check_keys.h"

namespace quintaro::gdal {

namespace {

// The catalog's own fields, after the keys of the check.
constexpr const char* kCrsField = "crs";
constexpr const char* kReprojectedField = "reprojected";

// The keys of the check in the catalog: every key that --check --json
// shows without an option.
bool InCatalog(const mapdb::CheckKeyInfo& key) { return key.ask == mapdb::CheckAsk::kAlways; }

// Starts from a plain string, so text needs no change and the list types change only the subtype.
// Fields take their index from the order of the calls, which the constructor mirrors in keys_.
void AddField(OGRFeatureDefn* defn, const mapdb::CheckKeyInfo& key) {
  OGRFieldType type = OFTString;
  OGRFieldSubType subtype = OFSTNone;
  switch (key.type) {
    case mapdb::CheckValueType::kInteger: type = OFTInteger64; break;
    case mapdb::CheckValueType::kReal: type = OFTReal; break;
    case mapdb::CheckValueType::kBoolean:
      type = OFTInteger;
      subtype = OFSTBoolean;
      break;
    // The JSON text of the value, as --check --json writes it.
    case mapdb::CheckValueType::kCornerList:
    case mapdb::CheckValueType::kDamagedList: subtype = OFSTJSON; break;
    case mapdb::CheckValueType::kText: break;
  }
  OGRFieldDefn field(key.name, type);
  field.SetSubType(subtype);
  defn->AddFieldDefn(&field);
}

// A real's shortest text that reads back as itself.
std::string Shortest(double value) {
  // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308, so
  // the conversion always fits and its error code is not read. to_chars writes no terminating
  // zero, hence the string is built from two pointers.
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// The corners as JSON, each an object of its two stored values: a
// geodetic database's as 8-byte reals, a Cartesian one's as 4-byte reals.
std::string CornersJson(mapdb::DatabaseKind kind, const mapdb::CornerValues& corners) {
  const bool geodetic = kind == mapdb::DatabaseKind::kGeodetic;
  const char* const* keys = geodetic ? mapdb::kGeodeticCornerKeys : mapdb::kCartesianCornerKeys;
  std::string text = "[";
  // Corners and their values count from 1, the array of key names from 0, hence keys[k - 1].
  for (int i = 1; i <= mapdb::kCorners; ++i) {
    if (i > 1) text += ",";
    text += "{";
    for (int k = 1; k <= mapdb::kCornerValues; ++k) {
      if (k > 1) text += ",";
      const double value = corners[i][k];
      // A Cartesian value is narrowed to the 4 bytes it was stored in before it is written. Kept
      // as a double, a stored 0.1 would come out as 0.10000000149011612.
      text += std::string("\"") + keys[k - 1] + "\":" +
              (geodetic ? Shortest(value) : format::ShortestRealText(static_cast<float>(value)));
    }
    text += "}";
  }
  return text + "]";
}

// The polygon of the four stored corners, in their order, as longitude
// and latitude.
std::unique_ptr<OGRPolygon> Footprint(const mapdb::CornerValues& corners) {
  auto ring = std::make_unique<OGRLinearRing>();
  // The second value of a corner is its longitude and goes in as x, the first is its latitude and
  // goes in as y.
  for (int i = 1; i <= mapdb::kCorners; ++i) ring->addPoint(corners[i][2], corners[i][1]);
  // Repeats the first corner at the end unless the ring already ends there, so four distinct
  // corners give five points.
  ring->closeRings();
  auto polygon = std::make_unique<OGRPolygon>();
  // The polygon takes ownership of the ring, which is why the pointer is released here.
  polygon->addRingDirectly(ring.release());
  return polygon;
}

// The value of `key` for the check `r` into `field` of `feature`, as
// --check --json gives it (null where it is null).
void SetValue(OGRFeature& feature, int field, mapdb::CheckKey key, const mapdb::CheckResult& r) {
  const mapdb::DatabaseCheck* items = r.items ? &*r.items : nullptr;
  const auto text = [&](const std::optional<std::string>& value) {
    if (value) {
      feature.SetField(field, value->c_str());
    } else {
      feature.SetFieldNull(field);
    }
  };
  // Writes null when the check has no item results, whatever `value` is. The 0 that callers pass
  // in that case only avoids reading through a null pointer and never reaches the feature.
  const auto figure = [&](std::int64_t value) {
    if (items) {
      feature.SetField(field, static_cast<GIntBig>(value));
    } else {
      feature.SetFieldNull(field);
    }
  };
  switch (key) {
    case mapdb::kDatabaseKey: return text(r.database);
    case mapdb::kLocationKey: return text(r.location);
    case mapdb::kParametersKey: return text(r.parameters);
    case mapdb::kNdxBytesKey:
      if (r.ndxBytes) return feature.SetField(field, static_cast<GIntBig>(*r.ndxBytes));
      return feature.SetFieldNull(field);
    case mapdb::kLsfBytesKey:
      if (r.lsfBytes) return feature.SetField(field, static_cast<GIntBig>(*r.lsfBytes));
      return feature.SetFieldNull(field);
    case mapdb::kKindKey:
      return text(r.kind ? std::optional<std::string>(std::string(1, mapdb::KindLetter(*r.kind)))
                         : std::nullopt);
    case mapdb::kTitleKey:
      // The title is held in code page 437, while OGR expects strings in UTF-8.
      return text(r.title ? std::optional<std::string>(format::CodePage437ToUtf8(*r.title))
                          : std::nullopt);
    case mapdb::kHeaderItemsKey:
      // The value the shortest text of the 4-byte real reads back as.
      if (r.headerItems) {
        // CPLAtof takes the point as the decimal separator in any locale, so the text reads back
        // the same everywhere.
        return feature.SetField(field, CPLAtof(format::ShortestRealText(*r.headerItems).c_str()));
      }
      return feature.SetFieldNull(field);
    case mapdb::kCornersKey:
      // The kind is needed as well as the corners: it picks the key names and the width of the
      // reals in CornersJson.
      return text(r.corners && r.kind ? std::optional<std::string>(CornersJson(*r.kind, *r.corners))
                                      : std::nullopt);
    case mapdb::kIndexItemsKey: return figure(items ? items->indexItems : 0);
    case mapdb::kIndexEndsEarlyKey: return figure(items && items->indexEnds ? 1 : 0);
    case mapdb::kPointsKey: return figure(items ? items->tally.points : 0);
    case mapdb::kDamagedItemsKey: return figure(items ? items->tally.damagedItems : 0);
    case mapdb::kMissingPointsKey: return figure(items ? items->tally.missingPoints : 0);
    case mapdb::kStatusKey: return text(std::string(mapdb::StatusName(r.status)));
    case mapdb::kReasonKey: {
      return text(mapdb::HasReason(r.status) ? std::optional<std::string>(r.reason)
                                             : std::nullopt);
    }
    default:
      // Keys outside the catalog do not get here, since keys_ leaves them out. A key newly shown
      // without an option needs a case above, or its field is null in every feature.
      return feature.SetFieldNull(field);
  }
}

}  // namespace

CatalogLayer::CatalogLayer(ShelfDataset& dataset)
    : dataset_(dataset), defn_(Hold(new OGRFeatureDefn(kCatalogLayerName))) {
  SetDescription(defn_->GetName());
  defn_->SetGeomType(wkbPolygon);
  srs_.reset(new OGRSpatialReference());
  // Keeps x as longitude and y as latitude, the order in which Footprint adds its points.
  srs_->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  srs_->SetFromUserInput("OGC:CRS84");
  defn_->GetGeomFieldDefn(0)->SetSpatialRef(srs_.get());
  for (int key = 0; key < mapdb::kCheckKeys; ++key) {
    if (!InCatalog(mapdb::kCheckKeyInfo[key])) continue;
    AddField(defn_.get(), mapdb::kCheckKeyInfo[key]);
    // keys_[i] is the check key of field i. The two numbers part as soon as a key is skipped: if
    // key 2 is not in the catalog, key 3 lands in field 2.
    keys_.push_back(key);
  }
  // These two fields must follow the check's keys in this order: MakeFeature finds crs at
  // keys_.size() and reprojected one after it.
  OGRFieldDefn crs(kCrsField, OFTString);
  defn_->AddFieldDefn(&crs);
  OGRFieldDefn reprojected(kReprojectedField, OFTInteger);
  reprojected.SetSubType(OFSTBoolean);
  defn_->AddFieldDefn(&reprojected);
}

CatalogLayer::~CatalogLayer() = default;

GDALDataset* CatalogLayer::GetDataset() { return &dataset_; }

int CatalogLayer::TestCapability(const char* capability) {
  if (EQUAL(capability, OLCRandomRead)) return TRUE;
  if (EQUAL(capability, OLCFastFeatureCount)) {
    // The count is quick only where GetFeatureCount can answer from the number of members, so both
    // test the same two filters.
    return m_poFilterGeom == nullptr && m_poAttrQuery == nullptr;
  }
  return FALSE;
}

GIntBig CatalogLayer::GetFeatureCount(int force) {
  // With a filter the features themselves must be made and tested, which the base class does.
  if (m_poFilterGeom != nullptr || m_poAttrQuery != nullptr) {
    return OGRLayer::GetFeatureCount(force);
  }
  return static_cast<GIntBig>(dataset_.Members().Size());
}

// Gives the next member's feature without applying filters, and null after the last one. The
// caller owns the feature.
OGRFeature* CatalogLayer::GetNextRawFeature() {
  Shelf& shelf = dataset_.Members();
  if (next_ >= shelf.Size()) return nullptr;
  return MakeFeature(shelf.Member(next_++));
}

// Looks the member up by the number that MakeFeature sets as feature id, and leaves next_ alone,
// so a random read does not disturb a sequential one.
OGRFeature* CatalogLayer::GetFeature(GIntBig fid) {
  ShelfMember* member = dataset_.Members().ByNumber(fid);
  return member != nullptr ? MakeFeature(*member) : nullptr;
}

OGRFeature* CatalogLayer::MakeFeature(ShelfMember& member) {
  Shelf& shelf = dataset_.Members();
  const mapdb::CheckResult& report = shelf.Report(member);
  auto feature = std::make_unique<OGRFeature>(defn_.get());
  feature->SetFID(member.number);
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    SetValue(*feature, static_cast<int>(i), static_cast<mapdb::CheckKey>(keys_[i]), report);
  }
  const int crsField = static_cast<int>(keys_.size());
  const MemberSystem system = shelf.System(member);
  feature->SetField(crsField, system == MemberSystem::kProjected ? member.crs.c_str() : "");
  // Three answers: null when the shelf has no target system, 0 when it has one but this member
  // cannot be brought into it, 1 when it can.
  if (dataset_.Target() != nullptr) {
    feature->SetField(crsField + 1, dataset_.Reprojected(member) ? 1 : 0);
  } else {
    feature->SetFieldNull(crsField + 1);
  }
  const bool read = report.status == mapdb::CheckStatus::kClean ||
                    report.status == mapdb::CheckStatus::kDamaged;
  // Only a geodetic database has corners in longitude and latitude, so a Cartesian one has no
  // geometry here. An unset kind compares unequal and is left out too.
  if (read && report.kind == mapdb::DatabaseKind::kGeodetic && report.corners) {
    std::unique_ptr<OGRPolygon> footprint = Footprint(*report.corners);
    footprint->assignSpatialReference(srs_.get());
    // The feature takes ownership of the polygon.
    feature->SetGeometryDirectly(footprint.release());
  }
  return feature.release();
}

}  // namespace quintaro::gdal
