// The walk over the items of a database.
#include "mapdb/item_cursor.h"

#include <algorithm>

namespace quintaro::mapdb {

// A limit above the count has no effect: with 3 counted items and lastItem 5 the walk stops after
// item 3.
ItemCursor::ItemCursor(Database& database, std::int64_t lastItem)
    : database_(database), last_(std::min(database.CountedItems(), lastItem)) {}

void ItemCursor::Restart() {
  item_ = 0;
  itemsHeld_ = 0;
  indexEnds_ = false;
  over_ = false;
}

ItemCursor::Step ItemCursor::Next(IndexRecord& record) {
  // Once ended or failed, repeats that step without reading again until Restart.
  if (over_) return overStep_;
  if (item_ >= last_) {
    over_ = true;
    overStep_ = Step::kEnd;
    itemsHeld_ = item_;
    return overStep_;
  }
  const std::int64_t k = item_ + 1;
  switch (database_.ReadItem(k, record)) {
    case ItemStatus::kItem:
      item_ = k;
      return Step::kItem;
    case ItemStatus::kSkipped:
      // A skipped item still advances the walk, so itemsHeld_ includes it.
      item_ = k;
      return Step::kSkipped;
    case ItemStatus::kNotHeld:
      over_ = true;
      overStep_ = Step::kEnd;
      itemsHeld_ = item_;
      // With 10 counted and item 8 not held, itemsHeld_ is 7 and this is true; stopping at last_
      // leaves it false.
      indexEnds_ = item_ < database_.CountedItems();
      return overStep_;
    case ItemStatus::kFailed:
      break;
  }
  over_ = true;
  overStep_ = Step::kFailed;
  itemsHeld_ = item_;
  return overStep_;
}

}  // namespace quintaro::mapdb
