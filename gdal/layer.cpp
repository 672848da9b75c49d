// One of the five layers of a DORVA dataset: its fields and geometry type,
// sequential reading, GetFeature by FID, and the exact count and extent.
#include <limits>

#include "gdal/ogr_dorva.h"

namespace quintaro::gdal {

namespace {

// Field order of every layer; the point layers add "point".
enum Field { kItemField, kTypeCodeField, kItemValueField, kPointCountField, kPointField };

OGRwkbGeometryType GeometryType(LayerKind kind) {
  switch (kind) {
    case LayerKind::kLines:
    case LayerKind::kBoundaries:
      return wkbLineString;
    case LayerKind::kSites:
    case LayerKind::kLabels:
      return wkbPoint;
    case LayerKind::kUnclassified:
      break;
  }
  return wkbMultiPoint;
}

void AddField(OGRFeatureDefn* defn, const char* name, OGRFieldType type) {
  OGRFieldDefn field(name, type);
  defn->AddFieldDefn(&field);
}

}  // namespace

Layer::Layer(Dataset& dataset, LayerKind kind, OGRSpatialReference* srs)
    : dataset_(dataset),
      kind_(kind),
      defn_(new OGRFeatureDefn(kLayerNames[static_cast<int>(kind)])),
      srs_(srs) {
  SetDescription(defn_->GetName());
  defn_->Reference();
  defn_->SetGeomType(GeometryType(kind));
  if (srs_ != nullptr) {
    srs_->Reference();
    defn_->GetGeomFieldDefn(0)->SetSpatialRef(srs_);
  }
  AddField(defn_, "item", OFTInteger);
  AddField(defn_, "type_code", OFTReal);
  AddField(defn_, "item_value", OFTReal);
  AddField(defn_, "point_count", OFTInteger);
  if (IsPointLayer(kind)) AddField(defn_, "point", OFTInteger);
}

Layer::~Layer() {
  defn_->Release();
  if (srs_ != nullptr) srs_->Release();
}

GDALDataset* Layer::GetDataset() { return &dataset_; }

void Layer::ResetReading() {
  if (reader_) reader_->Restart();
  nextPoint_ = 0;
  ended_ = false;
}

int Layer::TestCapability(const char* capability) {
  if (EQUAL(capability, OLCRandomRead)) return TRUE;
  const bool unfiltered = m_poFilterGeom == nullptr && m_poAttrQuery == nullptr;
  // The count comes from one pass over the items that every layer shares,
  // made on the first count of any layer (GetFeatureCount makes it even
  // without force): callers that ask first, such as Fiona's len(), get it.
  if (EQUAL(capability, OLCFastFeatureCount)) return unfiltered;
  if (EQUAL(capability, OLCFastGetExtent)) return dataset_.HasSummary() && unfiltered;
  return FALSE;
}

bool Layer::NextItem() {
  if (ended_) return false;
  if (!reader_) {
    reader_ = dataset_.NewReader();
    item_ = std::make_unique<Item>();
    if (!reader_) {
      ended_ = true;
      return false;
    }
  }
  const bool pointLayer = IsPointLayer(kind_);
  for (;;) {
    const ItemReader::Result result = reader_->Next(*item_);
    if (result == ItemReader::Result::kFailed || result == ItemReader::Result::kEnd) break;
    if (result == ItemReader::Result::kSkipped) continue;
    const mapdb::ItemClassRange* range = mapdb::ClassifyItem(item_->record.typeCode);
    if (LayerOf(range) != kind_) continue;
    if (!reader_->LoadPoints(*item_)) break;
    if (pointLayer) {
      itemClass_ = range->itemClass;
      nextPoint_ = mapdb::FirstOutputPoint(itemClass_, item_->loaded);
      if (nextPoint_ != 0) return true;
    } else if (item_->loaded >= FewestPoints(kind_)) {
      return true;
    } else {
      dataset_.WarnTooFewPoints(kind_, *item_);
    }
  }
  // The end of the index, or a file that cannot be read (already reported):
  // the layer ends.
  ended_ = true;
  return false;
}

OGRFeature* Layer::GetNextRawFeature() {
  if (IsPointLayer(kind_)) {
    if (nextPoint_ == 0 && !NextItem()) return nullptr;
    const int point = nextPoint_;
    nextPoint_ = mapdb::NextOutputPoint(itemClass_, item_->loaded, point);
    return MakeFeature(*item_, point);
  }
  if (!NextItem()) return nullptr;
  return MakeFeature(*item_, 0);
}

OGRFeature* Layer::MakeFeature(const Item& item, int point) const {
  auto* feature = new OGRFeature(defn_);
  feature->SetFID(FeatureId(kind_, item.number, point));
  feature->SetField(kItemField, static_cast<int>(item.number));
  feature->SetField(kTypeCodeField, static_cast<double>(item.record.typeCode));
  feature->SetField(kItemValueField, static_cast<double>(item.record.itemValue));
  feature->SetField(kPointCountField, static_cast<int>(item.record.pointCount));
  OGRGeometry* geometry = nullptr;
  switch (kind_) {
    case LayerKind::kSites:
    case LayerKind::kLabels:
      feature->SetField(kPointField, point);
      geometry = new OGRPoint(item.x[point], item.y[point]);
      break;
    case LayerKind::kLines:
    case LayerKind::kBoundaries: {
      auto* line = new OGRLineString();
      line->setPoints(item.loaded, item.x + 1, item.y + 1);
      geometry = line;
      break;
    }
    case LayerKind::kUnclassified: {
      auto* points = new OGRMultiPoint();
      for (int j = 1; j <= item.loaded; ++j) {
        points->addGeometryDirectly(new OGRPoint(item.x[j], item.y[j]));
      }
      geometry = points;
      break;
    }
  }
  geometry->assignSpatialReference(srs_);
  feature->SetGeometryDirectly(geometry);
  return feature;
}

OGRFeature* Layer::GetFeature(GIntBig fid) {
  std::int64_t k = 0;
  int point = 0;
  SplitFeatureId(kind_, fid, k, point);
  if (!randomReader_) {
    randomReader_ = dataset_.NewReader();
    randomItem_ = std::make_unique<Item>();
    if (!randomReader_) return nullptr;
  }
  if (k < 1 || k > randomReader_->LastItem()) return nullptr;
  Item& item = *randomItem_;
  if (randomReader_->ReadRecord(k, item) != ItemReader::Result::kItem) return nullptr;
  const mapdb::ItemClassRange* range = mapdb::ClassifyItem(item.record.typeCode);
  if (LayerOf(range) != kind_ || !randomReader_->LoadPoints(item)) return nullptr;
  if (!IsPointLayer(kind_)) {
    if (item.loaded >= FewestPoints(kind_)) return MakeFeature(item, 0);
    dataset_.WarnTooFewPoints(kind_, item);
    return nullptr;
  }
  for (int j = mapdb::FirstOutputPoint(range->itemClass, item.loaded); j != 0;
       j = mapdb::NextOutputPoint(range->itemClass, item.loaded, j)) {
    if (j == point) return MakeFeature(item, point);
  }
  return nullptr;
}

GIntBig Layer::GetFeatureCount(int force) {
  if (m_poFilterGeom != nullptr || m_poAttrQuery != nullptr) {
    return OGRLayer::GetFeatureCount(force);
  }
  // Without force too: the layer says that it counts fast (one pass).
  const LayerSummary* summary = dataset_.Summary(kind_);
  return summary != nullptr ? summary->featureCount : -1;
}

OGRErr Layer::GetExtent(OGREnvelope* extent, int force) {
  return GetExtent(0, extent, force);
}

OGRErr Layer::GetExtent(int geomField, OGREnvelope* extent, int force) {
  // Zeros until an extent is known, as GDAL's own layers leave it.
  extent->MinX = extent->MaxX = extent->MinY = extent->MaxY = 0.0;
  if (geomField != 0 || (!force && !dataset_.HasSummary())) return OGRERR_FAILURE;
  const LayerSummary* summary = dataset_.Summary(kind_);
  if (summary == nullptr || !summary->extent.IsInit()) return OGRERR_FAILURE;
  *extent = summary->extent;
  return OGRERR_NONE;
}

}  // namespace quintaro::gdal
