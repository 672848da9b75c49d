// The check of every item and point record of a database.
#include "mapdb/check.h"

#include "mapdb/item_cursor.h"

namespace quintaro::mapdb {

DatabaseCheck CheckItems(Database& database) {
  DatabaseCheck check;
  ItemCursor cursor(database);
  IndexRecord record;
  for (ItemCursor::Step step; (step = cursor.Next(record)) != ItemCursor::Step::kEnd;) {
    if (step == ItemCursor::Step::kFailed) {
      check.failed = true;
      break;
    }
    if (step == ItemCursor::Step::kSkipped) continue;
    LoadedPoints loaded;
    database.CheckPoints(record, loaded);
    if (loaded.failed) {
      check.failed = true;
      break;
    }
    check.tally.Add(loaded);
  }
  check.indexItems = cursor.ItemsHeld();
  check.indexEnds = !check.failed && cursor.IndexEnds();
  return check;
}

}  // namespace quintaro::mapdb
