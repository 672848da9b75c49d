// One of the five layers merged across a shelf's members.
#include <memory>
#include <utility>

#include "gdal/printable.h"
#include "gdal/shelf_dataset.h"

namespace quintaro::gdal {

namespace {

// The merged layer's first field; a member's field i is therefore field i + 1 here.
constexpr int kDatabaseFieldIndex = 0;

}  // namespace

// `database` must be added before DefineLayer adds the other fields: Merge and the attribute
// filter count on its being field 0. `srs` may be null, and the geometry field then has no
// coordinate system.
MergedLayer::MergedLayer(ShelfDataset& dataset, LayerKind kind, OGRSpatialReference* srs)
    : dataset_(dataset),
      kind_(kind),
      defn_(Hold(new OGRFeatureDefn(kLayerNames[static_cast<int>(kind)]))),
      srs_(Hold(srs)) {
  SetDescription(defn_->GetName());
  OGRFieldDefn database(kDatabaseField, OFTString);
  defn_->AddFieldDefn(&database);
  DefineLayer(defn_.get(), kind);
  if (srs_ != nullptr) defn_->GetGeomFieldDefn(0)->SetSpatialRef(srs_.get());
}

MergedLayer::~MergedLayer() = default;

GDALDataset* MergedLayer::GetDataset() { return &dataset_; }

// Drops the position only. `names_` stays, as it belongs to the filter and not to the reading.
void MergedLayer::ResetReading() {
  next_ = 0;
  member_ = nullptr;
  transformation_ = nullptr;
  open_.reset();
  layer_ = nullptr;
}

int MergedLayer::TestCapability(const char* capability) {
  if (EQUAL(capability, OLCRandomRead)) return TRUE;
  const bool unfiltered = m_poFilterGeom == nullptr && m_poAttrQuery == nullptr;
  // Counted as a single open counts, from each member's one pass.
  if (EQUAL(capability, OLCFastFeatureCount)) return unfiltered;
  return FALSE;
}

OGRErr MergedLayer::SetAttributeFilter(const char* query) {
  const OGRErr result = OGRLayer::SetAttributeFilter(query);
  // Cleared whatever the result, so that the names of an earlier filter do not outlive it. A
  // removed filter leaves no query, and so no names.
  names_.reset();
  if (result == OGRERR_NONE && m_poAttrQuery != nullptr) {
    names_ = FilteredNames(m_poAttrQuery, kDatabaseFieldIndex);
  }
  return result;
}

bool MergedLayer::Reads(ShelfMember& member) {
  // Asked first, as it needs only the name: with `names_` {A}, member B is passed over before its
  // transformation is looked up or its database opened.
  if (names_ && names_->count(member.name) == 0) return false;
  if (dataset_.Target() != nullptr) return dataset_.TransformationOf(member) != nullptr;
  return true;
}

// A null `layer_` means that the next member is to be chosen. Each turn of the loop either returns
// a feature or moves past a member that is not read, does not open or has no more features.
// `next_` advances as a member is taken, so one that failed to open is not tried again before
// ResetReading.
OGRFeature* MergedLayer::GetNextRawFeature() {
  Shelf& shelf = dataset_.Members();
  for (;;) {
    if (layer_ == nullptr) {
      if (next_ >= shelf.Size()) return nullptr;
      ShelfMember& member = shelf.Member(next_++);
      if (!Reads(member)) continue;
      open_ = shelf.Open(member);
      if (!open_) continue;
      member_ = &member;
      transformation_ = dataset_.Target() != nullptr ? dataset_.TransformationOf(member) : nullptr;
      layer_ = open_->GetLayer(static_cast<int>(kind_));
      WithMemberMessages(shelf, member, [&] { layer_->ResetReading(); });
    }
    OGRFeature* feature = WithMemberMessages(shelf, *member_, [&] { return layer_->GetNextFeature(); });
    if (feature != nullptr) return Merge(*member_, feature, transformation_);
    // `layer_` belongs to the dataset that `open_` holds, so the two are cleared together; a
    // `layer_` left behind could point into a closed dataset.
    layer_ = nullptr;
    open_.reset();
    member_ = nullptr;
    transformation_ = nullptr;
  }
}

// Takes ownership of `feature`. A geometry that cannot be transformed costs the feature only its
// geometry: it is still returned, with its fields, after a warning.
OGRFeature* MergedLayer::Merge(ShelfMember& member, OGRFeature* feature,
                               OGRCoordinateTransformation* transformation) {
  const std::unique_ptr<OGRFeature> from(feature);
  auto merged = std::make_unique<OGRFeature>(defn_.get());
  // The member's number goes above its own FID: feature 7 of member 3 becomes (3 <<
  // kMemberFidShift) | 7. GetFeature splits it again, the shift giving 3 and the mask 7. The
  // member's FID must fit below the shift, or the two would mix.
  merged->SetFID((member.number << kMemberFidShift) | from->GetFID());
  merged->SetField(kDatabaseFieldIndex, member.name.c_str());
  for (int i = 0; i < from->GetFieldCount(); ++i) {
    if (from->IsFieldSetAndNotNull(i)) merged->SetField(i + 1, from->GetRawFieldRef(i));
  }
  std::unique_ptr<OGRGeometry> geometry(from->StealGeometry());
  if (geometry != nullptr && dataset_.Target() != nullptr) {
    if (transformation == nullptr || geometry->transform(transformation) != OGRERR_NONE) {
      dataset_.Members().Messages().Give(
          member.name, CE_Warning,
          "feature " + std::to_string(from->GetFID()) + " of the " +
              kLayerNames[static_cast<int>(kind_)] + " layer cannot be transformed into " +
              kTargetSrsOption + ": it has no geometry");
      geometry.reset();
    }
  }
  if (geometry != nullptr) {
    // Done after the transformation, as transform() gives the geometry a coordinate system itself;
    // the layer's own is to be the one it carries.
    geometry->assignSpatialReference(srs_.get());
    merged->SetGeometryDirectly(geometry.release());
  }
  return merged.release();
}

OGRFeature* MergedLayer::GetFeature(GIntBig fid) {
  Shelf& shelf = dataset_.Members();
  ShelfMember* member = shelf.ByNumber(fid >> kMemberFidShift);
  if (member == nullptr || fid < 0 || !Reads(*member)) return nullptr;
  const std::shared_ptr<Dataset> open = shelf.Open(*member);
  if (!open) return nullptr;
  OGRLayer* layer = open->GetLayer(static_cast<int>(kind_));
  OGRFeature* feature = WithMemberMessages(
      shelf, *member, [&] { return layer->GetFeature(fid & kMemberFidMask); });
  return feature != nullptr ? Merge(*member, feature, dataset_.TransformationOf(*member))
                            : nullptr;
}

// Unfiltered, adds up the members' summaries. A member that failed to open adds nothing, as
// reading skips it too: counts of 10 and 5 around such a member give 15. If a summary is lacking
// for another reason, the partial sum is dropped and the base class counts.
GIntBig MergedLayer::GetFeatureCount(int force) {
  if (m_poFilterGeom != nullptr || m_poAttrQuery != nullptr) {
    return OGRLayer::GetFeatureCount(force);
  }
  Shelf& shelf = dataset_.Members();
  GIntBig count = 0;
  for (std::size_t i = 0; i < shelf.Size(); ++i) {
    ShelfMember& member = shelf.Member(i);
    if (!Reads(member) || shelf.System(member) == MemberSystem::kNone) continue;
    const LayerSummary* summary = shelf.Summary(member, kind_);
    if (summary != nullptr) {
      count += summary->featureCount;
    } else if (!member.openFailed) {
      return OGRLayer::GetFeatureCount(force);  // a pass that failed: counted as read
    }
  }
  return count;
}

OGRErr MergedLayer::GetExtent(OGREnvelope* extent, int force) {
  return GetExtent(0, extent, force);
}

OGRErr MergedLayer::GetExtent(int geomField, OGREnvelope* extent, int force) {
  extent->MinX = extent->MaxX = extent->MinY = extent->MaxY = 0.0;
  if (geomField != 0) return OGRERR_FAILURE;
  // Reprojected, the features' own extent.
  if (dataset_.Target() != nullptr) {
    // The summaries hold extents in each member's own system, so the reprojected features have to
    // be read, which is done only with `force`.
    return force ? GetExtentInternal(geomField, extent, force) : OGRERR_FAILURE;
  }
  // The members' extents from their passes; without force, only when
  // every pass has been made (as a single open, zeros before).
  Shelf& shelf = dataset_.Members();
  OGREnvelope merged;
  for (std::size_t i = 0; i < shelf.Size(); ++i) {
    ShelfMember& member = shelf.Member(i);
    if (shelf.System(member) == MemberSystem::kNone) continue;
    // A member that failed to open has no pass to wait for; without that exception it would keep
    // the extent from ever being given without `force`.
    if (!force && !member.summary && !member.openFailed) return OGRERR_FAILURE;
    const LayerSummary* summary = shelf.Summary(member, kind_);
    // Grows the box to cover both: x from 0 to 10 and from 20 to 30 become 0 to 30. An extent
    // never set is left out, so an empty layer does not pull the box anywhere.
    if (summary != nullptr && summary->extent.IsInit()) merged.Merge(summary->extent);
  }
  // No member had an extent: a failure, with the zeros set above left in place.
  if (!merged.IsInit()) return OGRERR_FAILURE;
  *extent = merged;
  return OGRERR_NONE;
}

}  // namespace quintaro::gdal
