// The DORVA vector driver for GDAL: a read-only dataset of five layers
// (lines, boundaries, sites, labels, unclassified) over the two files of a
// DORVA map database.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "gdal/capped_warnings.h"
#include "gdal/database_pair.h"
#include "gdal/held.h"
#include "gdal/layer_rules.h"
#include "gdal/metadata.h"
#include "gdal/vsi_database.h"
#include "gdal_priv.h"
#include "ogrsf_frmts.h"

namespace quintaro::gdal {

constexpr const char* kDriverName = "DORVA";
constexpr const char* kDriverLongName = "DORVA map database";
constexpr const char* kKindOption = "KIND";
constexpr const char* kParametersOption = "PARAMETERS";

// The kind that the open option KIND gives ("G" or "C", in either case);
// nullopt for any other text.
std::optional<mapdb::DatabaseKind> KindOption(const char* text);
// The CPLError (CE_Failure) for a KIND that names no kind.
void FailKindOption(const char* text);

// What one pass over every item finds: the exact feature count and extent
// of each layer.
struct LayerSummary {
  GIntBig featureCount = 0;
  OGREnvelope extent;  // not IsInit() when the layer has no feature
};

class Dataset;
class VsiFilePool;

// The geometry type and the fields of a layer, appended to `defn`.
void DefineLayer(OGRFeatureDefn* defn, LayerKind kind);

// The projection parameters of an open database and their coordinate
// system, for a later open of the same files, which takes them without
// reading and checking the parameter file again.
struct LoadedParameters {
  projlib::ProjectionParameters parameters;
  Held<OGRSpatialReference> srs;
  std::string path;  // as given
};

class Layer final : public OGRLayer, public OGRGetNextFeatureThroughRaw<Layer> {
  DEFINE_GET_NEXT_FEATURE_THROUGH_RAW(Layer)

 public:
  Layer(Dataset& dataset, LayerKind kind, OGRSpatialReference* srs);
  ~Layer() override;

  void ResetReading() override;
  OGRFeatureDefn* GetLayerDefn() override { return defn_.get(); }
  int TestCapability(const char* capability) override;
  GIntBig GetFeatureCount(int force) override;
  OGRErr GetExtent(OGREnvelope* extent, int force) override;
  OGRErr GetExtent(int geomField, OGREnvelope* extent, int force) override;
  OGRFeature* GetFeature(GIntBig fid) override;
  GDALDataset* GetDataset() override;
  // The dataset's figures of the pass over the items are filled in when
  // asked.
  char** GetMetadata(const char* domain) override;
  const char* GetMetadataItem(const char* name, const char* domain) override;

 private:
  OGRFeature* GetNextRawFeature();
  // Reads items from the reader's walk on to the next one of this layer with a
  // feature; false at the end or on a failure (which ends the layer).
  bool NextItem();
  OGRFeature* MakeFeature(const mapdb::ItemReader& item, int point) const;

  Dataset& dataset_;
  LayerKind kind_;
  Held<OGRFeatureDefn> defn_;
  Held<OGRSpatialReference> srs_;
  // Sequential reading.
  std::unique_ptr<VsiDatabase> reader_;
  int nextPoint_ = 0;  // point layers: the next point of the reader's item, 0 for none
  bool ended_ = false;
  // GetFeature.
  std::unique_ptr<VsiDatabase> randomReader_;
  bool damageMetadata_ = false;  // filled in (or the pass failed)
};

class Dataset final : public GDALDataset {
 public:
  static int Identify(GDALOpenInfo* info);
  static GDALDataset* Open(GDALOpenInfo* info);
  // The database of two files found already, opened as Open opens it with
  // `options` as its open options (a shelf's member). `loaded`, when not
  // null, are the parameters an earlier open of the same files read; its
  // files are read through `pool` when not null. nullptr after a CPLError.
  static Dataset* OpenFiles(const std::string& description, const DatabasePair& pair,
                            CSLConstList options, const LoadedParameters* loaded,
                            VsiFilePool* pool);

  ~Dataset() override;
  int GetLayerCount() override { return kLayerCount; }
  OGRLayer* GetLayer(int index) override;
  int TestCapability(const char*) override { return FALSE; }
  // The damage items are filled in from the pass over the items when asked.
  char** GetMetadata(const char* domain) override;
  const char* GetMetadataItem(const char* name, const char* domain) override;
  // The index and coordinate files as found, and the parameter file when
  // one was given.
  char** GetFileList() override;

  // The parameters it projects with, for OpenFiles; nullopt without.
  std::optional<LoadedParameters> Parameters() const;

  // A reader of its own for a layer, opened; nullptr on a failure.
  std::unique_ptr<VsiDatabase> NewReader() const;
  // The counts and extents of all layers, from one pass over the items on
  // the first call. nullptr when the pass failed.
  const LayerSummary* Summary(LayerKind layer);
  bool HasSummary() const { return summary_.has_value(); }
  // The damage that the pass over the items finds (made on the first
  // call); nullptr when the pass failed.
  const DamageFigures* Damage();
  const mapdb::DatabaseHeader& Header() const { return header_; }
  std::int64_t IndexItems() const { return indexItems_; }
  // An item with too few points for its layer's geometry (a line string, a
  // MultiPoint) is left out of `layer`: a warning, once per item (capped
  // per dataset).
  void WarnTooFewPoints(LayerKind layer, const mapdb::ItemReader& item);

 private:
  Dataset() = default;
  bool Load(const char* description, CSLConstList options, const DatabasePair& pair,
            const LoadedParameters* loaded);
  bool ChooseKind(CSLConstList options, std::optional<mapdb::DatabaseKind> told);
  // true for a header read; otherwise false, after a CPLError that names
  // the file and what it does not hold.
  bool Readable(mapdb::HeaderStatus status) const;
  // An index file that holds fewer item records than ItemCount counts: a
  // warning, among the damage warnings.
  void WarnIndexEnds(const mapdb::Database& database);
  void FillDamageMetadata();
  bool LoadParameters(const char* path);
  bool Summarize();

  DatabaseFiles files_;
  mapdb::DatabaseHeader header_;
  std::int64_t indexItems_ = 0;
  // Readers share the dataset's damage warnings: one where the index ends,
  // one per item that lacks points, one per item with implausible points.
  mutable CappedWarnings damageWarnings_{"damage"};
  DamageFigures damage_;
  bool damageMetadata_ = false;
  Held<OGRSpatialReference> srs_;
  std::array<std::unique_ptr<Layer>, kLayerCount> layers_;
  std::optional<std::array<LayerSummary, kLayerCount>> summary_;
  bool summaryFailed_ = false;
  std::string parametersPath_;  // as given, empty without parameters
  CappedWarnings shortItemWarnings_{"items with too few points for their layer"};
};

}  // namespace quintaro::gdal
