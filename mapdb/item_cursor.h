// The walk over the items of a database, one for every view: item k is
// index record k + 1 (the counter a 4-byte real), an item whose first or
// last point record names no record is skipped, and the items end after
// the last one that ItemCount counts, or sooner, before the first index
// record that the index file does not hold. A damaged ItemCount (1e30)
// therefore never walks 2^53 items.
#pragma once

#include <cstdint>

#include "mapdb/database.h"

namespace quintaro::mapdb {

class ItemCursor {
 public:
  enum class Step {
    kItem,     // an item with points to load
    kSkipped,  // the format's "no points"
    kEnd,      // the items are over
    kFailed,   // a read failed (the source has reported why)
  };

  // Over `database`, whose header has been read, up to item `lastItem` at
  // most (a view that numbers items in fewer bits).
  explicit ItemCursor(Database& database, std::int64_t lastItem = kMaxItemNumber);

  // The next item, its index record in `record`. Once kEnd or kFailed has
  // come, it comes again.
  Step Next(IndexRecord& record);

  // The item that Next has just given.
  std::int64_t Item() const { return item_; }

  // After kEnd: the item records that the index file held, and whether the
  // index ended before ItemCount did.
  std::int64_t ItemsHeld() const { return itemsHeld_; }
  bool IndexEnds() const { return indexEnds_; }

  // Back to before item 1.
  void Restart();

 private:
  Database& database_;
  std::int64_t last_;
  std::int64_t item_ = 0;
  std::int64_t itemsHeld_ = 0;
  bool indexEnds_ = false;
  bool over_ = false;
  Step overStep_ = Step::kEnd;
};

}  // namespace quintaro::mapdb
