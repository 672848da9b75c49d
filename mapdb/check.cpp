// The check of every item and point record of a database.
#include "mapdb/check.h"

#include "mapdb/item_reader.h"
#include "mapdb/plausibility.h"

namespace quintaro::mapdb {

DatabaseCheck CheckItems(Database& database, const CheckRequest& request) {
  DatabaseCheck check;
  // Without a projection the reader keeps the points as map points, the
  // form the plausibility rule judges.
  ItemReader item(database);
  const CornerBox box = BoxOfCorners(database.Kind(), database.Header().storedCorner);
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
    if (request.judgePoints) {
      const PointBuffer& points = item.Points();
      for (int j = 1; j <= item.Kept(); ++j) {
        if (Implausible(database.Kind(), box, points.X[j], points.Y[j])) ++check.implausiblePoints;
      }
    }
  }
  check.indexItems = item.ItemsHeld();
  check.indexEnds = !check.failed && item.IndexEnds();
  return check;
}

}  // namespace quintaro::mapdb
