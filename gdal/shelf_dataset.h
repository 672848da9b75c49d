// A shelf as a GDAL dataset: the catalog layer first, one feature per
// database, then either the five layers merged across the databases
// (LAYOUT=MERGED, the default) or each database's five layers of its own
// (LAYOUT=PER_DATABASE).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "gdal/held.h"
#include "gdal/layer_rules.h"
#include "gdal/shelf.h"
#include "gdal_priv.h"
#include "ogr_spatialref.h"
#include "ogrsf_frmts.h"

namespace quintaro::gdal {

class ShelfDataset;

// The catalog: one feature per database, readable or not. Its fields are
// the keys of the check (mapdb/check_keys.h) that --check --json shows
// without an option, with their values (the paths relative to the shelf),
// then `crs` (the PROJ definition of a projected database, else empty) and
// `reprojected` (with TARGET_SRS: whether the database's features are in
// the merged layers); its geometry the polygon of a geodetic database's
// four stored corners, in OGC:CRS84.
class CatalogLayer final : public OGRLayer, public OGRGetNextFeatureThroughRaw<CatalogLayer> {
  DEFINE_GET_NEXT_FEATURE_THROUGH_RAW(CatalogLayer)

 public:
  explicit CatalogLayer(ShelfDataset& dataset);
  ~CatalogLayer() override;

  void ResetReading() override { next_ = 0; }
  OGRFeatureDefn* GetLayerDefn() override { return defn_.get(); }
  int TestCapability(const char* capability) override;
  GIntBig GetFeatureCount(int force) override;
  OGRFeature* GetFeature(GIntBig fid) override;
  GDALDataset* GetDataset() override;

 private:
  OGRFeature* GetNextRawFeature();
  OGRFeature* MakeFeature(ShelfMember& member);

  ShelfDataset& dataset_;
  Held<OGRFeatureDefn> defn_;
  Held<OGRSpatialReference> srs_;
  std::size_t next_ = 0;
  std::vector<int> keys_;  // the check's key of each field of the check
};

// One of the five layers, merged: the features of every member that
// opens (with TARGET_SRS, of every member whose system is known), member
// by member in the order of their names, each with `database` first and
// otherwise the fields of a single open.
class MergedLayer final : public OGRLayer, public OGRGetNextFeatureThroughRaw<MergedLayer> {
  DEFINE_GET_NEXT_FEATURE_THROUGH_RAW(MergedLayer)

 public:
  MergedLayer(ShelfDataset& dataset, LayerKind kind, OGRSpatialReference* srs);
  ~MergedLayer() override;

  void ResetReading() override;
  OGRFeatureDefn* GetLayerDefn() override { return defn_.get(); }
  int TestCapability(const char* capability) override;
  OGRErr SetAttributeFilter(const char* query) override;
  GIntBig GetFeatureCount(int force) override;
  OGRErr GetExtent(OGREnvelope* extent, int force) override;
  OGRErr GetExtent(int geomField, OGREnvelope* extent, int force) override;
  OGRFeature* GetFeature(GIntBig fid) override;
  GDALDataset* GetDataset() override;

 private:
  OGRFeature* GetNextRawFeature();
  // Whether the layer reads `member` at all (its filter on `database`, a
  // known system with TARGET_SRS).
  bool Reads(ShelfMember& member);
  // The member's feature with `database` first, reprojected with
  // `transformation` under TARGET_SRS.
  OGRFeature* Merge(ShelfMember& member, OGRFeature* feature,
                    OGRCoordinateTransformation* transformation);

  ShelfDataset& dataset_;
  LayerKind kind_;
  Held<OGRFeatureDefn> defn_;
  Held<OGRSpatialReference> srs_;
  // The names the attribute filter lets through, when it names them.
  std::optional<std::set<std::string>> names_;
  // Sequential reading: the next member, the one being read.
  std::size_t next_ = 0;
  ShelfMember* member_ = nullptr;
  std::shared_ptr<Dataset> open_;
  OGRLayer* layer_ = nullptr;
  OGRCoordinateTransformation* transformation_ = nullptr;
};

// One layer of one member (LAYOUT=PER_DATABASE), as a single open of the
// member gives it, named PREFIX_lines ... (ShelfLayerPrefix).
class MemberLayer final : public OGRLayer, public OGRGetNextFeatureThroughRaw<MemberLayer> {
  DEFINE_GET_NEXT_FEATURE_THROUGH_RAW(MemberLayer)

 public:
  MemberLayer(ShelfDataset& dataset, ShelfMember& member, LayerKind kind,
              const std::string& name);
  ~MemberLayer() override;

  void ResetReading() override;
  OGRFeatureDefn* GetLayerDefn() override;
  int TestCapability(const char* capability) override;
  GIntBig GetFeatureCount(int force) override;
  OGRErr GetExtent(OGREnvelope* extent, int force) override;
  OGRErr GetExtent(int geomField, OGREnvelope* extent, int force) override;
  OGRFeature* GetFeature(GIntBig fid) override;
  GDALDataset* GetDataset() override;
  // The single open's layer's metadata, the damage figures among them.
  char** GetMetadata(const char* domain) override;
  const char* GetMetadataItem(const char* name, const char* domain) override;

 private:
  OGRFeature* GetNextRawFeature();
  OGRFeature* Copy(OGRFeature* feature);

  ShelfDataset& dataset_;
  ShelfMember& member_;
  LayerKind kind_;
  Held<OGRFeatureDefn> defn_;
  bool srsKnown_ = false;
  // Sequential reading: the member held open while it is read.
  std::shared_ptr<Dataset> open_;
  bool ended_ = false;
};

class ShelfDataset final : public GDALDataset {
 public:
  // `folder` through VSI; `forced` when the caller named the driver (the
  // prefix), so that a folder without a database is said to be one.
  // nullptr when the folder is declined (silently, unless forced) or the
  // options fail (with a CPLError). Update access is declined, as a single
  // open declines it: with a CPLError when `verbose` (the caller asked to
  // be told why an open fails) and the folder is a shelf, else silently.
  static GDALDataset* Open(const char* description, const std::string& folder,
                           CSLConstList options, bool forced, bool update, bool verbose);
  ~ShelfDataset() override;

  int GetLayerCount() override;
  OGRLayer* GetLayer(int index) override;
  int TestCapability(const char*) override { return FALSE; }
  char** GetFileList() override;

  Shelf& Members() { return *shelf_; }
  // TARGET_SRS, when given.
  const OGRSpatialReference* Target() const { return target_.get(); }
  // A member's transformation into TARGET_SRS; nullptr when its system is
  // unknown (Cartesian) or GDAL has none for it.
  OGRCoordinateTransformation* TransformationOf(ShelfMember& member);
  // The merged layers' coordinate system and the members they read,
  // decided (and warned of) once.
  void DecideSystems();
  bool Reprojected(ShelfMember& member);

 private:
  ShelfDataset() = default;
  bool Load(const std::string& folder, CSLConstList options, bool forced, bool update,
            bool verbose);
  void MakePerDatabaseLayers();

  std::string folder_;
  std::unique_ptr<Shelf> shelf_;
  Held<OGRSpatialReference> target_;
  Held<OGRSpatialReference> crs84_;
  std::map<std::string, std::unique_ptr<OGRCoordinateTransformation>> transformations_;
  std::set<std::string> untransformable_;
  bool systemsDecided_ = false;
  Held<OGRSpatialReference> mergedSrs_;
  std::unique_ptr<CatalogLayer> catalog_;
  std::vector<std::unique_ptr<MergedLayer>> merged_;
  std::optional<std::vector<std::unique_ptr<MemberLayer>>> perDatabase_;
};

// The driver's entry points: a file or a database's name opens as one
// database (Dataset), a folder as a shelf, and DORVA:PATH either way.
// Identify never lists a folder: it is unsure of every one.
int IdentifyDorva(GDALOpenInfo* info);
GDALDataset* OpenDorva(GDALOpenInfo* info);

// The prefix of a member's layers with LAYOUT=PER_DATABASE: its name
// relative to the shelf with each '/' written '_' ("sub/ROADS" gives
// "sub_ROADS", whose layers are sub_ROADS_lines, ...).
std::string ShelfLayerPrefix(const std::string& name);

// The names of `database` that an attribute filter lets through when it
// says them: `database = 'NAME'`, `database IN ('A', 'B')`, and these
// joined by AND or OR; nullopt when it does not (the filter then decides
// feature by feature). `databaseField` is the field's index.
std::optional<std::set<std::string>> FilteredNames(OGRFeatureQuery* query,
                                                   int databaseField);

}  // namespace quintaro::gdal
