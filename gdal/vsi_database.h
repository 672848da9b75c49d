// A DORVA database for the GDAL driver: its two files read through VSI,
// the database model (mapdb/database.h) over them and the one item reader
// (mapdb/item_reader.h) over that. When a parameter set is given, a
// geodetic item's points are projected as one batch and scaled by
// kOutputScale, a point the projection refuses left out. Without one a
// geodetic point is x = longitude, y = latitude in degrees; a Cartesian
// point is x = value 1, y = value 2 as stored.
//
// A point that the coordinate file does not hold is never in an item: the
// item keeps the points before it, and the dataset gives a warning for it
// (one per damaged item, capped). An item that holds a point that cannot be
// a point of its map (mapdb/plausibility.h, judged as stored) gets a
// warning of its own, under the same cap.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gdal/capped_warnings.h"
#include "gdal/debug_messages.h"
#include "gdal/vsi_records.h"
#include "mapdb/database.h"
#include "mapdb/item_reader.h"
#include "projlib/projection.h"

namespace quintaro::gdal {

class VsiFilePool;

// The subjects of the damage warnings (CappedWarnings), which share one cap.
enum DamageWarning : int {
  kIndexEndsWarning = 1,
  kMissingPointsWarning,
  kImplausiblePointsWarning,
};

struct DatabaseFiles {
  std::string indexPath;
  std::string coordinatePath;
  mapdb::DatabaseKind kind = mapdb::DatabaseKind::kCartesian;  // once chosen
  // Geodetic points are projected with these when set.
  std::optional<projlib::ProjectionParameters> parameters;
  // When set, the files are opened through it (a shelf bounds its open files).
  VsiFilePool* pool = nullptr;
};

class VsiDatabase {
 public:
  VsiDatabase(const DatabaseFiles& files, CappedWarnings& damageWarnings)
      : files_(files), warnings_(damageWarnings) {}
  VsiDatabase(const VsiDatabase&) = delete;
  VsiDatabase& operator=(const VsiDatabase&) = delete;

  // Opens both files and reads the header, makes the projection's set-up
  // and the item reader. false (with a CPLError) when they cannot be read.
  bool Open();

  // The two steps of Open for the dataset's own open, which chooses the
  // kind in between: both files opened and the index header read, then,
  // with the kind of `files`, the whole header and the item reader.
  // kReadFailed comes with a CPLError; a file that ends too soon is left to
  // the caller to report.
  mapdb::HeaderStatus OpenIndex(mapdb::IndexHeader& out);
  mapdb::HeaderStatus ReadHeader();

  // After ReadHeader: the database and its items.
  const mapdb::Database& Database() const { return *database_; }
  mapdb::ItemReader& Items() { return *items_; }

  // The number of the last item the index file holds, at most what
  // ItemCount counts (and what a 32-bit item field holds).
  std::int64_t LastItem() const { return lastItem_; }

  // Loads the points of the item that Items() has just given, with a
  // warning for an item that lacks points and one for an item with
  // implausible points. false (with a CPLError) when the file cannot be
  // read.
  bool LoadPoints();
  // After LoadPoints: the item's implausible points.
  int ImplausiblePoints() const { return implausible_; }

 private:
  const DatabaseFiles& files_;
  CappedWarnings& warnings_;
  VsiRecords indexFile_;
  VsiRecords coordinateFile_;
  std::optional<mapdb::DatabaseIndex> index_;
  std::optional<mapdb::Database> database_;
  // The projection of this reader: its own set-up, made when it opens, so
  // that every point takes the batch road and an item's points come out the
  // same whichever item a reader loads first (the extent's reader, a
  // layer's, GetFeature's).
  projlib::Projection projection_;
  DebugMessages messages_;
  std::optional<mapdb::ItemReader> items_;
  std::int64_t lastItem_ = 0;
  int implausible_ = 0;
};

}  // namespace quintaro::gdal
