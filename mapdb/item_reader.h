// The items of a database as every view takes them: the walk over the
// items (mapdb::ItemCursor), or one item by its number, and for each item
// its index record, its class, its points as the coordinate file holds
// them, its kept points and which of them become records or features. A
// view only decides what to do with an item: write a record, make a
// feature, count.
//
// The kept points: with a projection, the points of a geodetic database
// are projected as one batch and scaled by projlib::kOutputScale, a point
// that the projection refuses, or that comes out as no finite number, left
// out (Refused() counts them); without one, a geodetic point is kept as x =
// longitude, y = latitude in degrees. A Cartesian point is kept as stored,
// x = value 1, y = value 2. A point that the coordinate file does not hold
// is never kept: the item keeps the points before it, and Loaded() says so
// (a damaged item is the view's to report).
//
// The reader owns its point arrays, made on its first decoded item and
// reused for every item after it: nothing is allocated per item or per
// point.
#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <optional>

#include "mapdb/classes.h"
#include "mapdb/database.h"
#include "mapdb/item_cursor.h"
#include "mapdb/output_points.h"
#include "mapdb/plausibility.h"
#include "mapdb/records.h"
#include "projlib/projection.h"

namespace quintaro::mapdb {

// How an item's points are read.
enum class PointReading {
  kDecoded,  // decoded (and projected when the reader projects): the kept points
  kCounted,  // their records read, not decoded: Loaded() alone (a check of the files)
};

class ItemReader {
 public:
  using Step = ItemCursor::Step;

  // Over `database`, whose header has been read, up to item `lastItem` at
  // most (a view that numbers items in fewer bits); points kept as stored.
  explicit ItemReader(Database& database, std::int64_t lastItem = kMaxItemNumber);
  // The same, a geodetic database's points projected with `projection`
  // (its lines to `messages`), whose set-up cache the reader uses as it
  // stands.
  ItemReader(Database& database, projlib::Projection& projection,
             projlib::Messages& messages, std::int64_t lastItem = kMaxItemNumber);
  ItemReader(const ItemReader&) = delete;
  ItemReader& operator=(const ItemReader&) = delete;

  // The next item of the walk, its index record and class, no points
  // loaded: kItem, kSkipped (the format's "no points"), kEnd after the last
  // item, kFailed when a read failed (the source has reported why). Once
  // kEnd or kFailed has come, it comes again.
  Step Next();
  // Item k, for a read by its number, as the walk would give it: kItem,
  // kSkipped, kEnd when the index file does not hold its record, kFailed.
  // The walk stays where it was.
  Step Read(std::int64_t k);
  // The walk back to before item 1.
  void Restart();

  // Loads the points of the item that Next or Read has just given as kItem.
  // false when a read failed (kFailed of the source: no point kept). A
  // source that throws its own failure passes it through, after the points
  // read before it were projected (so that their messages show).
  bool LoadPoints(PointReading reading = PointReading::kDecoded);

  // The item that Next or Read has just given.
  std::int64_t Item() const { return item_; }
  const IndexRecord& Record() const { return record_; }
  const ItemClassRange* Class() const { return class_; }  // nullptr: no class

  // After LoadPoints: what the coordinate file holds of the item's points,
  // the kept points X[1..Kept()], Y[1..Kept()] (elements above Kept() are
  // no part of the item) and the held points left out.
  const LoadedPoints& Loaded() const { return loaded_; }
  int Kept() const { return kept_; }
  const PointBuffer& Points() const {
    assert(points_ != nullptr);  // after LoadPoints(kDecoded)
    return *points_;
  }
  int Refused() const { return refused_; }
  // After LoadPoints(kDecoded): how many of the held points cannot be
  // points of their map (mapdb/plausibility.h), judged on the points as
  // stored, before any projection; 0 when no point was decoded.
  int ImplausiblePoints() const;

  // The kept points that become a site or label record or feature of a
  // point item (mapdb/output_points.h): the first, and the one after point
  // j; 0 when there is none.
  int FirstOutputPoint() const;
  int NextOutputPoint(int j) const;
  // The label point of a vector item; nullopt below 2 kept points.
  std::optional<LabelPoint> Label() const;

  // After the walk's kEnd: the item records that the index file held, and
  // whether the index ended before ItemCount did.
  std::int64_t ItemsHeld() const { return cursor_.ItemsHeld(); }
  bool IndexEnds() const { return cursor_.IndexEnds(); }

 private:
  // The stored points of a geodetic item before their projection, and the
  // projection's refusals.
  struct Stored {
    double longitude[kPointBufferSize];
    double latitude[kPointBufferSize];
    bool refused[kPointBufferSize];
  };

  Step Take(std::int64_t item, Step step);
  bool Projecting() const;
  // Projects the first `held` stored points into the kept points.
  void Project(int held);

  Database& database_;
  ItemCursor cursor_;
  projlib::Projection* projection_ = nullptr;
  projlib::Messages* messages_ = nullptr;
  std::int64_t item_ = 0;
  IndexRecord record_;
  const ItemClassRange* class_ = nullptr;
  LoadedPoints loaded_;
  int kept_ = 0;
  int refused_ = 0;
  bool decoded_ = false;  // the held points of the item are decoded
  PlausibleRange range_;  // of the stored corners, for ImplausiblePoints
  std::unique_ptr<PointBuffer> points_;
  std::unique_ptr<Stored> stored_;
};

}  // namespace quintaro::mapdb
