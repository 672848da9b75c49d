// The items of a DORVA database for the GDAL driver: the database model
// (mapdb/database.h) over the two files read through VSI, and the points
// of each item as the layers show them. When a parameter set is given, a
// geodetic item's points are projected as one batch and scaled by
// kOutputScale (projlib::ProjectItemPoints), a point the projection refuses
// left out. Without one a geodetic point is x = longitude, y = latitude in
// degrees; a Cartesian point is x = value 1, y = value 2 as stored.
//
// A point that the coordinate file does not hold is never in an item: the
// item keeps the points before it, and the dataset gives a warning for it
// (one per damaged item, capped).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gdal/debug_messages.h"
#include "gdal/vsi_records.h"
#include "gdal/capped_warnings.h"
#include "mapdb/database.h"
#include "mapdb/item_cursor.h"
#include "projlib/projection.h"

namespace quintaro::gdal {

struct DatabaseFiles {
  std::string indexPath;
  std::string coordinatePath;
  mapdb::DatabaseKind kind = mapdb::DatabaseKind::kCartesian;
  // Geodetic points are projected with these when set.
  std::optional<projlib::ProjectionParameters> parameters;
};

// One item as read: its index record and its loaded points.
struct Item {
  std::int64_t number = 0;
  mapdb::IndexRecord record;
  mapdb::LoadedPoints points;  // what the coordinate file holds of it
  int loaded = 0;              // points in x[1..loaded], y[1..loaded]
  double x[mapdb::kPointBufferSize + 1] = {};
  double y[mapdb::kPointBufferSize + 1] = {};
};

class ItemReader {
 public:
  ItemReader(const DatabaseFiles& files, CappedWarnings& warnings)
      : files_(files), warnings_(warnings) {}

  // Opens both files and reads the header, and makes the projection's
  // set-up. false (with a CPLError) when they cannot be read.
  bool Open();

  // The two steps of Open for the dataset's own open, which chooses the
  // kind in between: both files opened and the index header read, then,
  // with the kind of `files`, the whole header. kReadFailed comes with a
  // CPLError; a file that ends too soon is left to the caller to report.
  mapdb::HeaderStatus OpenIndex(mapdb::IndexHeader& out);
  mapdb::HeaderStatus ReadHeader(mapdb::DatabaseHeader& out);

  // The item records that the index file holds (after ReadHeader).
  std::int64_t IndexItems() const { return database_->IndexItems(); }

  // The number of the last item the index file holds, at most what
  // ItemCount counts (and what a 32-bit item field holds).
  std::int64_t LastItem() const { return lastItem_; }

  // kItem, kSkipped, kEnd or kFailed.
  using Result = mapdb::ItemCursor::Step;
  // The next item of the walk over the database (mapdb::ItemCursor) into
  // `item`, with no points loaded: kSkipped for an item the walk skips,
  // kEnd after the last item, kFailed (with a CPLError) when the file
  // cannot be read.
  Result Next(Item& item);
  // Back to before item 1.
  void Restart() { cursor_->Restart(); }
  // The index record of item k (1 to LastItem()), for a read by FID, as
  // Next would give it.
  Result ReadRecord(std::int64_t k, Item& item);
  // Loads the points of the item whose record Next or ReadRecord has just
  // read: the ones the coordinate file holds (a warning names a damaged
  // item). false (with a CPLError) when the file cannot be read.
  bool LoadPoints(Item& item);

 private:
  const DatabaseFiles& files_;
  CappedWarnings& warnings_;
  VsiRecords indexFile_;
  VsiRecords coordinateFile_;
  std::optional<mapdb::Database> database_;
  std::optional<mapdb::ItemCursor> cursor_;
  std::int64_t lastItem_ = 0;
  // The stored points of the geodetic item being projected and the
  // projection's refusals: reused, nothing is allocated per item.
  double longitude_[mapdb::kPointBufferSize];
  double latitude_[mapdb::kPointBufferSize];
  bool refused_[mapdb::kPointBufferSize];
  // The projection of this reader: its own set-up, made when it opens.
  projlib::Projection projection_;
  DebugMessages messages_;
};

}  // namespace quintaro::gdal
