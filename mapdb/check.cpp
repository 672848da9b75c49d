// The check of every item and point record of a database.
#include "mapdb/check.h"

#include "mapdb/item_reader.h"

namespace quintaro::mapdb {

DatabaseCheck CheckItems(Database& database) {
  DatabaseCheck check;
  ItemReader item(database);
  for (ItemReader::Step step; (step = item.Next()) != ItemReader::Step::kEnd;) {
    if (step == ItemReader::Step::kFailed) {
      check.failed = true;
      break;
    }
    if (step == ItemReader::Step::kSkipped) continue;
    if (!item.LoadPoints(PointReading::kCounted)) {
      check.failed = true;
      break;
    }
    check.tally.Add(item.Loaded());
  }
  check.indexItems = item.ItemsHeld();
  check.indexEnds = !check.failed && item.IndexEnds();
  return check;
}

}  // namespace quintaro::mapdb
