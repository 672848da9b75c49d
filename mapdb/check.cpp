// The check of every item and point record of a database.
#include "mapdb/check.h"

#include "mapdb/item_reader.h"

namespace quintaro::mapdb {

DatabaseCheck CheckItems(Database& database, const CheckRequest& request) {
  DatabaseCheck check;
  // Points are judged as stored (ItemReader::ImplausiblePoints); nothing
  // is projected.
  ItemReader item(database);
  const PointReading reading = request.judgePoints ? PointReading::kDecoded : PointReading::kCounted;
  for (ItemReader::Step step; (step = item.Next()) != ItemReader::Step::kEnd;) {
    if (step == ItemReader::Step::kFailed) {
      check.failed = true;
      break;
    }
    if (step == ItemReader::Step::kSkipped) continue;
    if (!item.LoadPoints(reading)) {
      check.failed = true;
      break;
    }
    const LoadedPoints& loaded = item.Loaded();
    check.tally.Add(loaded);
    if (request.listDamaged && loaded.Damaged()) {
      check.damaged.push_back({item.Item(), loaded.held, loaded.count});
    }
    if (request.judgePoints) check.implausiblePoints += item.ImplausiblePoints();
  }
  check.indexItems = item.ItemsHeld();
  check.indexEnds = !check.failed && item.IndexEnds();
  return check;
}

}  // namespace quintaro::mapdb
