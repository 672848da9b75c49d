// A check of a whole database: every item record that the index holds and
// every point record of those items, read (not decoded, not projected), and
// what the files lack, added up. The items come from the one item reader
// (mapdb/item_reader.h), as the converter's and the GDAL driver's do, their
// points counted.
#pragma once

#include <cstdint>

#include "mapdb/database.h"

namespace quintaro::mapdb {

struct DatabaseCheck {
  std::int64_t indexItems = 0;  // item records that the index holds
  bool indexEnds = false;       // fewer of them than ItemCount counts
  DamageTally tally;            // items with points, points held, damage
  bool failed = false;          // a read failed (the source reported why)
  bool Damaged() const { return indexEnds || tally.damagedItems > 0; }
};

// Walks the items of `database`, whose header has been read.
DatabaseCheck CheckItems(Database& database);

}  // namespace quintaro::mapdb
