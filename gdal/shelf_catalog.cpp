// The catalog of a shelf: one feature per database, from its check.
#include <memory>
#include <utility>

#include "cpl_conv.h"
#include "gdal/shelf_dataset.h"
#include "mapdb/check_report.h"

namespace quintaro::gdal {

namespace {

// The catalog's own fields, after the keys of the check.
constexpr const char* kLocationField = "location";
constexpr const char* kCrsField = "crs";
constexpr const char* kReprojectedField = "reprojected";
// How the catalog tells a database that does not say its kind to be given one.
constexpr const char* kKindHint = "open the shelf with KIND=G or KIND=C";

OGRFieldType FieldType(mapdb::CheckValue::Type type) {
  switch (type) {
    case mapdb::CheckValue::Type::kInteger: return OFTInteger64;
    case mapdb::CheckValue::Type::kReal: return OFTReal;
    case mapdb::CheckValue::Type::kText:
    case mapdb::CheckValue::Type::kNull: break;
  }
  return OFTString;
}

// The polygon of the four stored corners, in their order, as longitude
// and latitude.
std::unique_ptr<OGRPolygon> Footprint(const mapdb::DatabaseHeader& header) {
  auto ring = std::make_unique<OGRLinearRing>();
  for (int i = 1; i <= mapdb::kCorners; ++i) {
    ring->addPoint(header.storedCorner[i][2], header.storedCorner[i][1]);
  }
  ring->closeRings();
  auto polygon = std::make_unique<OGRPolygon>();
  polygon->addRingDirectly(ring.release());
  return polygon;
}

}  // namespace

CatalogLayer::CatalogLayer(ShelfDataset& dataset)
    : dataset_(dataset), defn_(Hold(new OGRFeatureDefn(kCatalogLayerName))) {
  SetDescription(defn_->GetName());
  defn_->SetGeomType(wkbPolygon);
  srs_.reset(new OGRSpatialReference());
  srs_->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  srs_->SetFromUserInput("OGC:CRS84");
  defn_->GetGeomFieldDefn(0)->SetSpatialRef(srs_.get());
  for (const mapdb::CheckKey& key : mapdb::CheckKeys()) {
    OGRFieldDefn field(std::string(key.name).c_str(), FieldType(key.type));
    defn_->AddFieldDefn(&field);
  }
  locationField_ = defn_->GetFieldCount();
  OGRFieldDefn location(kLocationField, OFTString);
  defn_->AddFieldDefn(&location);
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
    return m_poFilterGeom == nullptr && m_poAttrQuery == nullptr;
  }
  return FALSE;
}

GIntBig CatalogLayer::GetFeatureCount(int force) {
  if (m_poFilterGeom != nullptr || m_poAttrQuery != nullptr) {
    return OGRLayer::GetFeatureCount(force);
  }
  return static_cast<GIntBig>(dataset_.Members().Size());
}

OGRFeature* CatalogLayer::GetNextRawFeature() {
  Shelf& shelf = dataset_.Members();
  if (next_ >= shelf.Size()) return nullptr;
  return MakeFeature(shelf.Member(next_++));
}

OGRFeature* CatalogLayer::GetFeature(GIntBig fid) {
  ShelfMember* member = dataset_.Members().ByNumber(fid);
  return member != nullptr ? MakeFeature(*member) : nullptr;
}

OGRFeature* CatalogLayer::MakeFeature(ShelfMember& member) {
  Shelf& shelf = dataset_.Members();
  const mapdb::CheckReport& report = shelf.Report(member);
  const std::string reason = mapdb::ReasonText(report, kKindHint);
  auto feature = std::make_unique<OGRFeature>(defn_.get());
  feature->SetFID(member.number);
  const std::span<const mapdb::CheckKey> keys = mapdb::CheckKeys();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const int field = static_cast<int>(i);
    const mapdb::CheckValue value = mapdb::CheckKeyValue(i, report, reason);
    switch (value.type) {
      case mapdb::CheckValue::Type::kNull: feature->SetFieldNull(field); break;
      case mapdb::CheckValue::Type::kText: feature->SetField(field, value.text.c_str()); break;
      case mapdb::CheckValue::Type::kInteger:
        feature->SetField(field, static_cast<GIntBig>(value.integer));
        break;
      case mapdb::CheckValue::Type::kReal:
        feature->SetField(field, CPLAtof(value.text.c_str()));
        break;
    }
  }
  const mapdb::ShelfDatabase& listed = member.listed;
  feature->SetField(locationField_, (listed.index.Exists() ? listed.index.path
                                                           : listed.coordinates.path)
                                        .c_str());
  const MemberSystem system = shelf.System(member);
  feature->SetField(locationField_ + 1,
                    system == MemberSystem::kProjected ? member.crs.c_str() : "");
  if (dataset_.Target() != nullptr) {
    feature->SetField(locationField_ + 2, dataset_.Reprojected(member) ? 1 : 0);
  } else {
    feature->SetFieldNull(locationField_ + 2);
  }
  if (report.status != mapdb::CheckStatus::kUnreadable &&
      report.kind == mapdb::DatabaseKind::kGeodetic && report.header) {
    std::unique_ptr<OGRPolygon> footprint = Footprint(*report.header);
    footprint->assignSpatialReference(srs_.get());
    feature->SetGeometryDirectly(footprint.release());
  }
  return feature.release();
}

}  // namespace quintaro::gdal
