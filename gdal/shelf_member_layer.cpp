// One layer of one member of a shelf, as its single open gives it.
#include <memory>
#include <utility>

#include "gdal/shelf_dataset.h"

namespace quintaro::gdal {

// Opens nothing: the definition gets its name and fields here, and its coordinate system only when
// GetLayerDefn is called.
MemberLayer::MemberLayer(ShelfDataset& dataset, ShelfMember& member, LayerKind kind,
                         const std::string& name)
    : dataset_(dataset),
      member_(member),
      kind_(kind),
      defn_(Hold(new OGRFeatureDefn(name.c_str()))) {
  SetDescription(defn_->GetName());
  DefineLayer(defn_.get(), kind);
}

MemberLayer::~MemberLayer() = default;

GDALDataset* MemberLayer::GetDataset() { return &dataset_; }

// The coordinate system is the single open's, known when the member is
// first opened.
OGRFeatureDefn* MemberLayer::GetLayerDefn() {
  // Set before the open, so that a member that fails to open is not tried again here; the
  // definition then stays without a coordinate system.
  if (!srsKnown_) {
    srsKnown_ = true;
    const std::shared_ptr<Dataset> open = dataset_.Members().Open(member_);
    if (open) {
      OGRSpatialReference* srs = open->GetLayer(static_cast<int>(kind_))->GetSpatialRef();
      if (srs != nullptr) defn_->GetGeomFieldDefn(0)->SetSpatialRef(srs);
    }
  }
  return defn_.get();
}

// Copies the domain into this layer's own metadata, so that the strings returned do not depend on
// `open`, which is let go on return. When the member does not open, the answer is what this layer
// already holds.
char** MemberLayer::GetMetadata(const char* domain) {
  Shelf& shelf = dataset_.Members();
  const std::shared_ptr<Dataset> open = shelf.Open(member_);
  if (open) {
    OGRLayer* layer = open->GetLayer(static_cast<int>(kind_));
    char** metadata = WithMemberMessages(shelf, member_, [&] { return layer->GetMetadata(domain); });
    SetMetadata(metadata, domain);
  }
  return OGRLayer::GetMetadata(domain);
}

const char* MemberLayer::GetMetadataItem(const char* name, const char* domain) {
  GetMetadata(domain);
  return OGRLayer::GetMetadataItem(name, domain);
}

// Letting go of `open_` is what rewinds: the next read opens the member again and resets its
// layer.
void MemberLayer::ResetReading() {
  open_.reset();
  ended_ = false;
}

int MemberLayer::TestCapability(const char* capability) {
  if (EQUAL(capability, OLCRandomRead)) return TRUE;
  if (EQUAL(capability, OLCFastFeatureCount)) {
    return m_poFilterGeom == nullptr && m_poAttrQuery == nullptr;
  }
  if (EQUAL(capability, OLCFastGetExtent)) {
    // Without a summary the extent still costs the one pass, so it is called fast only afterwards.
    return m_poFilterGeom == nullptr && m_poAttrQuery == nullptr && member_.summary.has_value();
  }
  return FALSE;
}

// Gives the features unfiltered; OGRGetNextFeatureThroughRaw applies the spatial and attribute
// filters to them. `ended_` keeps a finished or failed read finished: without it, the empty
// `open_` would make the next call start over from the first feature.
OGRFeature* MemberLayer::GetNextRawFeature() {
  if (ended_) return nullptr;
  Shelf& shelf = dataset_.Members();
  OGRLayer* layer = nullptr;
  if (!open_) {
    open_ = shelf.Open(member_);
    if (!open_) {
      ended_ = true;
      return nullptr;
    }
    layer = open_->GetLayer(static_cast<int>(kind_));
    WithMemberMessages(shelf, member_, [&] { layer->ResetReading(); });
  } else {
    layer = open_->GetLayer(static_cast<int>(kind_));
  }
  OGRFeature* feature = WithMemberMessages(shelf, member_, [&] { return layer->GetNextFeature(); });
  if (feature == nullptr) {
    ended_ = true;
    open_.reset();
    return nullptr;
  }
  return Copy(feature);
}

// Takes ownership of `feature` and rebuilds it on this layer's definition, since the original
// refers to the single open's. Fields are copied index by index, so both definitions must have the
// same fields in the same order. The FID is kept, so that GetFeature finds the feature by it
// again.
OGRFeature* MemberLayer::Copy(OGRFeature* feature) {
  const std::unique_ptr<OGRFeature> from(feature);
  // GetLayerDefn rather than `defn_`, so that the coordinate system read from `defn_` below has
  // been looked up.
  auto copy = std::make_unique<OGRFeature>(GetLayerDefn());
  copy->SetFID(from->GetFID());
  for (int i = 0; i < from->GetFieldCount(); ++i) {
    if (from->IsFieldSetAndNotNull(i)) copy->SetField(i, from->GetRawFieldRef(i));
  }
  OGRGeometry* geometry = from->StealGeometry();
  if (geometry != nullptr) {
    geometry->assignSpatialReference(defn_->GetGeomFieldDefn(0)->GetSpatialRef());
    copy->SetGeometryDirectly(geometry);
  }
  return copy.release();
}

// Opens the member for this call alone and leaves `open_` and `ended_` as they are.
OGRFeature* MemberLayer::GetFeature(GIntBig fid) {
  Shelf& shelf = dataset_.Members();
  const std::shared_ptr<Dataset> open = shelf.Open(member_);
  if (!open) return nullptr;
  OGRLayer* layer = open->GetLayer(static_cast<int>(kind_));
  OGRFeature* feature = WithMemberMessages(shelf, member_, [&] { return layer->GetFeature(fid); });
  return feature != nullptr ? Copy(feature) : nullptr;
}

GIntBig MemberLayer::GetFeatureCount(int force) {
  // A filtered count has to test the features, which the base class does by reading them; the
  // summary counts them all.
  if (m_poFilterGeom != nullptr || m_poAttrQuery != nullptr) {
    return OGRLayer::GetFeatureCount(force);
  }
  const LayerSummary* summary = dataset_.Members().Summary(member_, kind_);
  return summary != nullptr ? summary->featureCount : -1;
}

OGRErr MemberLayer::GetExtent(OGREnvelope* extent, int force) {
  return GetExtent(0, extent, force);
}

OGRErr MemberLayer::GetExtent(int geomField, OGREnvelope* extent, int force) {
  // As a single open: zeros until the one pass has been made.
  extent->MinX = extent->MaxX = extent->MinY = extent->MaxY = 0.0;
  // Without `force` no pass is started: only a summary already made is used.
  if (geomField != 0 || (!force && !member_.summary)) return OGRERR_FAILURE;
  const LayerSummary* summary = dataset_.Members().Summary(member_, kind_);
  if (summary == nullptr || !summary->extent.IsInit()) return OGRERR_FAILURE;
  *extent = summary->extent;
  return OGRERR_NONE;
}

}  // namespace quintaro::gdal
