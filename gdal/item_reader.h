// The items of a DORVA database read through VSI, with the rules of the
// converter's item loop: item k is index record k + 1 (k a 4-byte real); an
// item whose first or last point record names no record is skipped; its
// points are the consecutive records from the first on, PointCount of them
// (at most 5000); when a parameter set is given, a geodetic item's points
// are projected as one batch and scaled by kOutputScale
// (projlib::ProjectItemPoints), a point the projection refuses left out;
// the loop ends at the last item whose record the index file holds.
//
// Without a parameter set a geodetic point is x = longitude, y = latitude
// in degrees; a Cartesian point is x = value 1, y = value 2 as stored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gdal/debug_messages.h"
#include "gdal/record_file.h"
#include "mapdb/records.h"
#include "projlib/projlib.h"

namespace quintaro::gdal {

struct DatabaseFiles {
  std::string indexPath;
  std::string coordinatePath;
  char kind = mapdb::kCartesian;
  // Geodetic points are projected with these when set.
  std::optional<projlib::ProjectionParameters> parameters;
};

// One item as read: its index record and its loaded points.
struct Item {
  std::int64_t number = 0;
  mapdb::IndexRecord record;
  int loaded = 0;  // points in x[1..loaded], y[1..loaded]
  double x[mapdb::kPointBufferSize + 1] = {};
  double y[mapdb::kPointBufferSize + 1] = {};
};

class ItemReader {
 public:
  explicit ItemReader(const DatabaseFiles& files) : files_(files) {}

  // Opens both files. false (with a CPLError) when one cannot be opened.
  bool Open();

  // The number of the last item the loop visits.
  std::int64_t LastItem() const { return lastItem_; }

  enum class Result { kItem, kSkipped, kFailed };
  // Reads the index record of item k (1 to LastItem()) into `item`, with no
  // points loaded: kSkipped for an item the loop skips, kFailed (with a
  // CPLError) when the file cannot be read.
  Result ReadRecord(std::int64_t k, Item& item);
  // Loads the points of the item whose record ReadRecord has just read.
  // false (with a CPLError) when the file cannot be read.
  bool LoadPoints(Item& item);

 private:
  const DatabaseFiles& files_;
  RecordFile index_;
  RecordFile coordinates_;
  std::int64_t lastItem_ = 0;
  // The stored values of the geodetic item being projected and the
  // projection's refusals: reused, nothing is allocated per item.
  double value1_[mapdb::kPointBufferSize];
  double value2_[mapdb::kPointBufferSize];
  bool refused_[mapdb::kPointBufferSize];
  // The projection state of this reader: its own set-up, made when it
  // opens.
  std::int16_t previousProjectionCode_ = 0;
  projlib::ProjectionSetup setup_;
  DebugMessages messages_;
};

// The item count, title and corners of the database, and its kind letter
// as stored. false (with a CPLError) when the files cannot be read.
struct StoredHeader {
  mapdb::DatabaseHeader header;
  char kindLetter = 0;
};
bool ReadIndexHeader(const std::string& indexPath, StoredHeader& out);
bool ReadCoordinateHeader(const std::string& coordinatePath, char kind, StoredHeader& out);

}  // namespace quintaro::gdal
