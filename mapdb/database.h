// The one model of a DORVA map database, shared by the converter, the GDAL
// driver and the check of a shelf of databases: the header and the corners,
// the items and their points, and what a damaged file holds.
//
// A database is read in three steps, each held by a type: ReadIndexHeader
// reads index record 1 (the item count and the kind letter) and gives a
// DatabaseIndex; with the kind decided (the letter, the operator's answer,
// an option), DatabaseIndex::ReadHeader reads the title and the four
// corners and gives the Database, which alone reads items.
//
// Damage is reported as data, never turned into data:
//   - an index file that does not hold its header record, or a coordinate
//     file that does not hold its title and four corner records, cannot be
//     read (HeaderStatus);
//   - an index record that the file does not hold is not an item: the
//     items end before it (ItemStatus::kNotHeld);
//   - a point record that the file does not hold is not a point: the item
//     keeps the points before it (LoadedPoints::held below count).
// Items whose first or last point record is 0 or below are skipped: that is
// the format's own way to say "no points", not damage.
//
// The files are read through files::ByteSource adapters (the converter's
// channels, GDAL's virtual files). A failure of the source either comes
// back as a kFailed status or, when the adapter throws its own failure,
// passes through the model untouched.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "files/byte_source.h"
#include "mapdb/record_window.h"
#include "mapdb/records.h"

namespace quintaro::mapdb {

enum class HeaderStatus {
  kRead,
  kIndexEndsBeforeHeader,
  kCoordinatesEndBeforeCorners,
  kReadFailed,  // the source has reported why
};

enum class ItemStatus {
  kItem,     // an item with points to load
  kSkipped,  // its first or last point record names no record
  kNotHeld,  // the index file ends before its record: no item
  kFailed,   // the read failed (the source has reported why)
};

// Index record 1: the item count as stored and the kind letter ("G", "C",
// or any other byte, which tells nothing).
struct IndexHeader {
  float itemCount = 0;
  char kindLetter = 0;
  std::optional<DatabaseKind> Kind() const { return KindFromLetter(kindLetter); }
};

// What loading an item's points found: `count` points asked for by its
// index record (PointCount, at most 5000, 0 when it is below 1), `held` of
// them in the coordinate file, loaded in order. While the load runs,
// `held` counts the points loaded so far, so that it is right also when a
// source's failure passes through.
struct LoadedPoints {
  int count = 0;
  int held = 0;
  bool failed = false;  // a read failed (kFailed of the source)
  bool Damaged() const { return held < count; }
};

// The damage of a database, added up item by item.
struct DamageTally {
  std::int64_t items = 0;         // items with points loaded
  std::int64_t points = 0;        // points held for them
  std::int64_t damagedItems = 0;  // items missing some of their points
  std::int64_t missingPoints = 0;
  void Add(const LoadedPoints& loaded);
};

// One step of opening a database: the object of the next step, or why
// there is none.
template <class Next>
struct Opened {
  HeaderStatus status = HeaderStatus::kReadFailed;
  std::optional<Next> next;  // exactly when status is kRead
};

class Database;

// A database whose index header is read and whose kind is still to be
// decided.
class DatabaseIndex {
 public:
  DatabaseIndex(DatabaseIndex&&) = default;
  DatabaseIndex& operator=(DatabaseIndex&&) = delete;

  const IndexHeader& Header() const { return header_; }

  // With the kind decided: the title and the four corners from the
  // coordinate file, whose records have the kind's length.
  // kCoordinatesEndBeforeCorners when the file does not hold them.
  Opened<Database> ReadHeader(DatabaseKind kind) &&;

 private:
  friend Opened<DatabaseIndex> ReadIndexHeader(files::ByteSource& index,
                                               files::ByteSource& coordinates);
  DatabaseIndex(RecordWindow index, files::ByteSource& coordinates, const IndexHeader& header)
      : index_(std::move(index)), coordinates_(coordinates), header_(header) {}

  RecordWindow index_;
  files::ByteSource& coordinates_;
  IndexHeader header_;
};

// Opens the index file and reads its header record. kIndexEndsBeforeHeader
// when the file does not hold it.
Opened<DatabaseIndex> ReadIndexHeader(files::ByteSource& index, files::ByteSource& coordinates);

// Both steps, for a kind decided beforehand (the index's letter is not
// asked).
Opened<Database> ReadDatabase(files::ByteSource& index, files::ByteSource& coordinates,
                              DatabaseKind kind);

// A database whose header is read: its kind, count, title and corners, and
// its items.
class Database {
 public:
  Database(Database&&) = default;
  Database& operator=(Database&&) = delete;

  DatabaseKind Kind() const { return kind_; }
  const DatabaseHeader& Header() const { return header_; }

  // The header read again from both files (which may have lost their tail
  // since), as ReadHeader read it, into Header(). kIndexEndsBeforeHeader or
  // kCoordinatesEndBeforeCorners when a file no longer holds it.
  HeaderStatus RereadHeader();

  // The items that ItemCount counts: 1 to CountedItems().
  std::int64_t CountedItems() const { return LastItemNumber(header_.itemCount); }

  // The item records that the index file holds, at most CountedItems() (as
  // far as the reads so far know: a file that shrinks holds fewer).
  std::int64_t IndexItems() const;

  // The index record of item k (1 or more).
  ItemStatus ReadItem(std::int64_t k, IndexRecord& record);

  // Loads the points of the item whose index record is `record` into
  // x[0..held) and y[0..held): a geodetic point as x = longitude, y =
  // latitude in degrees, a Cartesian one as x = value 1, y = value 2 as
  // stored.
  void LoadPoints(const IndexRecord& record, std::span<double, kPointBufferSize> x,
                  std::span<double, kPointBufferSize> y, LoadedPoints& loaded);

  // Reads the item's point records as LoadPoints does, without decoding
  // them: how many the file holds.
  void CheckPoints(const IndexRecord& record, LoadedPoints& loaded);

 private:
  friend class DatabaseIndex;
  Database(RecordWindow index, RecordWindow coordinates, DatabaseKind kind)
      : index_(std::move(index)), coordinates_(std::move(coordinates)), kind_(kind) {}

  // Index record 1 and coordinate records 1 to 5 into header_.
  HeaderStatus ReadHeaderRecords();
  template <typename Take>
  void ReadPoints(const IndexRecord& record, LoadedPoints& loaded, Take&& take);

  RecordWindow index_;
  RecordWindow coordinates_;  // its record length is the kind's
  DatabaseKind kind_;
  DatabaseHeader header_;
};

}  // namespace quintaro::mapdb
