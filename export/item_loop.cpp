// The item conversion loop: every item of the database in turn, its points
// loaded (and projected for a geodetic database), classified by type code
// and written through the output. The database model decides what an item
// is and which of its points the coordinate file holds; the loop writes
// them and reports what it found.
#include "export/item_loop.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>

#include "mapdb/item_cursor.h"
#include "mapdb/output_points.h"

namespace quintaro::exporter {
namespace {

// The stored points of the geodetic item being loaded (x longitude, y
// latitude) and the projection's refusals. One item at a time, reused:
// nothing is allocated per item or per point.
struct ItemPoints {
  double x[mapdb::kPointBufferSize];
  double y[mapdb::kPointBufferSize];
  bool refused[mapdb::kPointBufferSize];
};
ItemPoints gItem;

// Projects points [0, count) of gItem into the point buffer and returns how
// many it keeps.
std::int16_t ProjectItemPoints(Conversion& c, int count) {
  const auto n = static_cast<std::size_t>(count);
  return static_cast<std::int16_t>(c.projection.ProjectItemPoints(
      std::span(gItem.x, n), std::span(gItem.y, n), c.points.X, c.points.Y,
      gItem.refused, c.messages));
}

// Loads the points of the item that the coordinate file holds into the
// buffer and returns how many it holds. A geodetic point that the
// projection refuses, or that projects to a value that is not a finite
// number, is left out; the others keep their order. The points are read
// first and projected as one batch; when a read fails, the points read
// before it are still projected (their messages shown) before the failure
// goes on.
std::int16_t LoadPoints(Conversion& c, const mapdb::IndexRecord& record,
                        mapdb::LoadedPoints& loaded) {
  if (c.kind != mapdb::DatabaseKind::kGeodetic) {
    // A Cartesian point is written as read: straight into the buffer.
    c.database.LoadPoints(record, c.points.X + 1, c.points.Y + 1, loaded);
    return static_cast<std::int16_t>(loaded.held);
  }
  try {
    c.database.LoadPoints(record, gItem.x, gItem.y, loaded);
  } catch (...) {
    ProjectItemPoints(c, loaded.held);
    throw;
  }
  const std::int16_t kept = ProjectItemPoints(c, loaded.held);
  c.figures.refusedPoints += loaded.held - kept;
  return kept;
}

void ConvertVectorItem(Conversion& c, std::int64_t item,
                       const mapdb::IndexRecord& record, char letter,
                       std::int16_t count) {
  if (count >= mapdb::kFewestRecordPoints) c.output.WriteVectorRecord(count, c.points);
  const std::optional<mapdb::LabelPoint> label =
      mapdb::ChooseLabelPoint(count, c.points.X, c.points.Y);
  if (label) {
    c.output.WriteLabel(letter, label->x, label->y, record.typeCode, record.itemValue);
  } else {
    c.report.ShortItem(item);
  }
}

void ConvertItem(Conversion& c, std::int64_t item,
                 const mapdb::IndexRecord& record,
                 const ItemClassRange& range, std::int16_t count) {
  switch (range.itemClass) {
    case ItemClass::kVector:
      ConvertVectorItem(c, item, record, range.labelLetter, count);
      return;
    case ItemClass::kSingleSite:
    case ItemClass::kSiteSeries:
      for (int j = mapdb::FirstOutputPoint(range.itemClass, count); j != 0;
           j = mapdb::NextOutputPoint(range.itemClass, count, j)) {
        c.output.WriteSite(c.points.X[j], c.points.Y[j], record.typeCode,
                           record.itemValue);
      }
      return;
    case ItemClass::kLabelSeries:
    case ItemClass::kSingleLabel:
      for (int j = mapdb::FirstOutputPoint(range.itemClass, count); j != 0;
           j = mapdb::NextOutputPoint(range.itemClass, count, j)) {
        c.output.WriteLabel(range.labelLetter, c.points.X[j], c.points.Y[j],
                            record.typeCode, record.itemValue);
      }
      return;
    case ItemClass::kNone:
      return;
  }
}

}  // namespace

void ConvertItems(Conversion& c) {
  c.report.Begin();
  mapdb::Database& database = c.database;
  mapdb::ItemCursor cursor(database);
  mapdb::IndexRecord record;
  // The converter's channels throw their own failures: a read never comes
  // back failed, but it would end the items like their end.
  for (mapdb::ItemCursor::Step step;
       (step = cursor.Next(record)) == mapdb::ItemCursor::Step::kItem ||
       step == mapdb::ItemCursor::Step::kSkipped;) {
    const std::int64_t item = cursor.Item();
    if (step == mapdb::ItemCursor::Step::kItem) {
      mapdb::LoadedPoints loaded;
      const std::int16_t count = LoadPoints(c, record, loaded);
      c.figures.tally.Add(loaded);
      if (const ItemClassRange* range = ClassifyItem(record.typeCode)) {
        ConvertItem(c, item, record, *range, count);
      }
      if (loaded.Damaged()) c.report.DamagedItem(item, loaded);
    }
    c.report.ItemDone(static_cast<float>(item));
  }
  c.figures.indexItems = cursor.ItemsHeld();
  c.figures.indexEnds = cursor.IndexEnds();
  if (cursor.IndexEnds()) {
    // The last number shown is the last item there is.
    if (cursor.ItemsHeld() >= 1) c.report.LastItem(static_cast<float>(cursor.ItemsHeld()));
    c.report.IndexEnds(cursor.ItemsHeld());
    return;
  }
  // The last number is the largest whole number not above ItemCount.
  if (database.CountedItems() >= 1) c.report.LastItem(std::floor(c.itemCount));
}

}  // namespace quintaro::exporter
