// A check of a whole database: every item record that the index holds and
// every point record of those items, read (decoded only when the points
// are to be judged, never projected), and what the files lack, added up.
// The items come from the one item reader (mapdb/item_reader.h), as the
// converter's and the GDAL driver's do.
#pragma once

#include <cstdint>
#include <vector>

#include "mapdb/database.h"

namespace quintaro::mapdb {

// An item of which the coordinate file lacks points: it holds `held` of
// the `count` that its index record asks for.
struct DamagedItem {
  std::int64_t item = 0;
  int held = 0;
  int count = 0;
};

// What a check does beyond adding up.
struct CheckRequest {
  bool listDamaged = false;    // every damaged item in DatabaseCheck::damaged
  bool judgePoints = false;    // every point decoded and judged (mapdb/plausibility.h)
};

struct DatabaseCheck {
  // The item records that the index file holds of the items that ItemCount
  // counts (for ItemCount 2.5 over 3 item records: 2, since item 3 is not
  // counted).
  std::int64_t indexItems = 0;
  bool indexEnds = false;       // fewer of them than ItemCount counts
  DamageTally tally;            // items with points, points held, damage
  bool failed = false;          // a read failed (the source reported why)
  std::vector<DamagedItem> damaged;     // with listDamaged, in item order
  std::int64_t implausiblePoints = 0;   // with judgePoints
  bool Damaged() const { return indexEnds || tally.damagedItems > 0; }
};

// Walks the items of `database`, whose header has been read.
DatabaseCheck CheckItems(Database& database, const CheckRequest& request = {});

}  // namespace quintaro::mapdb
