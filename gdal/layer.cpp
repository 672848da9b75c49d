// One of the five layers of a DORVA dataset: its fields and geometry type,
// sequential reading, GetFeature by FID, and the exact count and extent.
#include <limits>
#include <memory>
#include <utility>

#include "gdal/ogr_dorva.h"

namespace quintaro::gdal {

namespace {

// Field order of every layer; the point layers add "point".
enum Field { kItemField, kTypeCodeField, kItemValueField, kPointCountField, kPointField };

// The unclassified kind, and a value outside the enum, leave the switch and get MultiPoint, the
// one type here that holds any number of points without joining them.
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

// AddFieldDefn copies the definition, so the local one may go at the end of the call.
void AddField(OGRFeatureDefn* defn, const char* name, OGRFieldType type) {
  OGRFieldDefn field(name, type);
  defn->AddFieldDefn(&field);
}

}  // namespace

// The calls follow the order of the Field enum, because MakeFeature sets values by those indexes.
// "point" comes last: a layer without it keeps the same indexes for the other four.
void DefineLayer(OGRFeatureDefn* defn, LayerKind kind) {
  defn->SetGeomType(GeometryType(kind));
  AddField(defn, "item", OFTInteger);
  AddField(defn, "type_code", OFTReal);
  AddField(defn, "item_value", OFTReal);
  AddField(defn, "point_count", OFTInteger);
  if (IsPointLayer(kind)) AddField(defn, "point", OFTInteger);
}

// A new OGRFeatureDefn starts with a count of zero; Hold takes the first reference, so the release
// by defn_ deletes it once no feature refers to it any more.
Layer::Layer(Dataset& dataset, LayerKind kind, OGRSpatialReference* srs)
    : dataset_(dataset),
      kind_(kind),
      defn_(Hold(new OGRFeatureDefn(kLayerNames[static_cast<int>(kind)]))),
      srs_(Hold(srs)) {
  SetDescription(defn_->GetName());
  DefineLayer(defn_.get(), kind);
  if (srs_ != nullptr) defn_->GetGeomFieldDefn(0)->SetSpatialRef(srs_.get());
  SetLayerMetadata(*this, dataset.Header(), dataset.IndexItems());
}

Layer::~Layer() = default;

GDALDataset* Layer::GetDataset() { return &dataset_; }

char** Layer::GetMetadata(const char* domain) {
  // The damage items are made on the first request for them, since they need dataset_.Damage();
  // the flag keeps later requests from making them again.
  if (AsksForDamage(domain) && !damageMetadata_) {
    damageMetadata_ = true;
    SetLayerDamageMetadata(*this, dataset_.Header(), dataset_.IndexItems(), dataset_.Damage());
  }
  return OGRLayer::GetMetadata(domain);
}

const char* Layer::GetMetadataItem(const char* name, const char* domain) {
  // Called for its effect alone: it fills in the damage items that the lookup below then finds.
  if (AsksForDamage(name, domain)) GetMetadata(domain);
  return OGRLayer::GetMetadataItem(name, domain);
}

// Clearing nextPoint_ drops the points still due from a half-delivered item. Clearing ended_ also
// lets NextItem try again after a reader that could not be made.
void Layer::ResetReading() {
  if (reader_) reader_->Items().Restart();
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
  // Unlike the count, the extent is called fast only once the summary exists, which matches
  // GetExtent: without force it does not make one.
  if (EQUAL(capability, OLCFastGetExtent)) return dataset_.HasSummary() && unfiltered;
  return FALSE;
}

// Moves reader_ to the next item that gives this layer a feature and loads its points. On a point
// layer it also sets nextPoint_ to the first point to deliver. Once it has returned false it keeps
// doing so until ResetReading.
bool Layer::NextItem() {
  if (ended_) return false;
  if (!reader_) {
    reader_ = dataset_.NewReader();
    if (!reader_) {
      ended_ = true;
      return false;
    }
  }
  mapdb::ItemReader& item = reader_->Items();
  const bool pointLayer = IsPointLayer(kind_);
  for (;;) {
    const mapdb::ItemReader::Step step = item.Next();
    if (step == mapdb::ItemReader::Step::kFailed || step == mapdb::ItemReader::Step::kEnd) break;
    if (step == mapdb::ItemReader::Step::kSkipped) continue;
    // The class is checked before LoadPoints, so the coordinates of other layers' items are not
    // read.
    if (LayerOf(item.Class()) != kind_) continue;
    if (!reader_->LoadPoints()) break;
    if (pointLayer) {
      nextPoint_ = item.FirstOutputPoint();
      // Zero means that the item has no point to show, and the walk goes on.
      if (nextPoint_ != 0) return true;
    } else if (item.Kept() >= FewestPoints(kind_)) {
      return true;
    } else {
      dataset_.WarnTooFewPoints(kind_, item);
    }
  }
  // The end of the index, or a file that cannot be read (already reported):
  // the layer ends.
  ended_ = true;
  return false;
}

// A point layer gives one feature per call and stays on the item until nextPoint_ is 0. A label
// item of 7 points gives points 3, 5 and 7 in three calls; the fourth call moves on.
OGRFeature* Layer::GetNextRawFeature() {
  if (IsPointLayer(kind_)) {
    if (nextPoint_ == 0 && !NextItem()) return nullptr;
    const mapdb::ItemReader& item = reader_->Items();
    const int point = nextPoint_;
    nextPoint_ = item.NextOutputPoint(point);
    return MakeFeature(item, point);
  }
  if (!NextItem()) return nullptr;
  return MakeFeature(reader_->Items(), 0);
}

// `point` counts from 1 and is 0 for a whole-item feature. The item's points must be loaded
// already.
OGRFeature* Layer::MakeFeature(const mapdb::ItemReader& item, int point) const {
  OGRFeatureUniquePtr feature(new OGRFeature(defn_.get()));
  const mapdb::IndexRecord& record = item.Record();
  feature->SetFID(FeatureId(kind_, item.Item(), point));
  feature->SetField(kItemField, static_cast<int>(item.Item()));
  feature->SetField(kTypeCodeField, static_cast<double>(record.typeCode));
  feature->SetField(kItemValueField, static_cast<double>(record.itemValue));
  // The count in the index record, which can exceed the number of points in the geometry when some
  // were left out.
  feature->SetField(kPointCountField, static_cast<int>(record.pointCount));
  const mapdb::PointBuffer& points = item.Points();
  std::unique_ptr<OGRGeometry> geometry;
  switch (kind_) {
    case LayerKind::kSites:
    case LayerKind::kLabels:
      feature->SetField(kPointField, point);
      geometry = std::make_unique<OGRPoint>(points.X[point], points.Y[point]);
      break;
    case LayerKind::kLines:
    case LayerKind::kBoundaries: {
      auto line = std::make_unique<OGRLineString>();
      // Element 0 of the point arrays is unused, hence the + 1.
      line->setPoints(item.Kept(), points.X + 1, points.Y + 1);
      geometry = std::move(line);
      break;
    }
    case LayerKind::kUnclassified: {
      auto multiPoint = std::make_unique<OGRMultiPoint>();
      for (int j = 1; j <= item.Kept(); ++j) {
        multiPoint->addGeometryDirectly(new OGRPoint(points.X[j], points.Y[j]));
      }
      geometry = std::move(multiPoint);
      break;
    }
  }
  geometry->assignSpatialReference(srs_.get());
  feature->SetGeometryDirectly(geometry.release());
  return feature.release();
}

// Uses a reader of its own, so that a read by FID does not move the sequential walk.
OGRFeature* Layer::GetFeature(GIntBig fid) {
  std::int64_t k = 0;
  int point = 0;
  SplitFeatureId(kind_, fid, k, point);
  if (!randomReader_) {
    randomReader_ = dataset_.NewReader();
    if (!randomReader_) return nullptr;
  }
  // Also turns away FIDs too small to name an item: on a point layer, 5 splits into item 0.
  if (k < 1 || k > randomReader_->LastItem()) return nullptr;
  mapdb::ItemReader& item = randomReader_->Items();
  if (item.Read(k) != mapdb::ItemReader::Step::kItem) return nullptr;
  if (LayerOf(item.Class()) != kind_ || !randomReader_->LoadPoints()) return nullptr;
  if (!IsPointLayer(kind_)) {
    if (item.Kept() >= FewestPoints(kind_)) return MakeFeature(item, 0);
    dataset_.WarnTooFewPoints(kind_, item);
    return nullptr;
  }
  // Only a point that the sequential reading would deliver is accepted: for a label item 12 of 7
  // points, FID 120003 is found and 120004 is not.
  for (int j = item.FirstOutputPoint(); j != 0; j = item.NextOutputPoint(j)) {
    if (j == point) return MakeFeature(item, point);
  }
  return nullptr;
}

GIntBig Layer::GetFeatureCount(int force) {
  if (m_poFilterGeom != nullptr || m_poAttrQuery != nullptr) {
    // With a filter set, the base class counts by going through the features.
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
  // An extent that nothing was merged into is a failure, and the zeros set above stay.
  if (summary == nullptr || !summary->extent.IsInit()) return OGRERR_FAILURE;
  *extent = summary->extent;
  return OGRERR_NONE;
}

}  // namespace quintaro::gdal
