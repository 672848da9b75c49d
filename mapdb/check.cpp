// The check of every item and point record of a database.
#include "mapdb/check.h"

namespace quintaro::mapdb {

DatabaseCheck CheckItems(Database& database) {
  DatabaseCheck check;
  const std::int64_t counted = database.CountedItems();
  std::int64_t k = 1;
  for (; k <= counted; ++k) {
    IndexRecord record;
    const ItemStatus status = database.ReadItem(k, record);
    if (status == ItemStatus::kNotHeld) break;
    if (status == ItemStatus::kFailed) {
      check.failed = true;
      break;
    }
    if (status == ItemStatus::kSkipped) continue;
    LoadedPoints loaded;
    database.CheckPoints(record, loaded);
    if (loaded.failed) {
      check.failed = true;
      break;
    }
    check.tally.Add(loaded);
  }
  check.indexItems = k - 1;
  check.indexEnds = !check.failed && check.indexItems < counted;
  return check;
}

}  // namespace quintaro::mapdb
