// The item conversion loop: every item of the database in turn, its points
// loaded (and projected for a geodetic database), classified by type code
// and written through the record writers. The database model decides what
// an item is and which of its points the coordinate file holds; the loop
// writes them and says what it found.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "export/export.h"
#include "format/plain.h"
#include "mapdb/output_points.h"
#include "projlib/item_points.h"

namespace quintaro::exporter {
namespace {

constexpr std::string_view kShortItemMessage = " CONTAINS LESS THAN 2 POINTS";
constexpr std::string_view kDamagedItemHas = " HAS ";
constexpr std::string_view kDamagedItemOf = " OF ITS ";
constexpr std::string_view kDamagedItemPoints = " POINTS IN THE COORDINATE FILE";
constexpr std::string_view kIndexEndsAfter = "THE INDEX FILE ENDS AFTER ITEM";
constexpr int kProgressColumn = 1;

// The counter stands on row 25 while messages (short items, refused points)
// keep flowing where they were: the cursor goes back after the counter.
// The item counter is a 4-byte real: item k shows as the float k.
void ShowProgress(console::Console& console, float item) {
  const int row = console.Screen().Row();
  const int column = console.Screen().Column();
  console.Locate(console::kStatusRow, kProgressColumn);
  console.Write(format::PlainNumber(item));
  console.Locate(row, column);
}

// The stored points of the geodetic item being loaded (x longitude, y
// latitude) and the projection's refusals. One item at a time, reused:
// nothing is allocated per item or per point.
struct ItemPoints {
  double x[kMaxPoints];
  double y[kMaxPoints];
  bool refused[kMaxPoints];
};
ItemPoints gItem;

// Projects points [0, count) of gItem into the point buffer and returns how
// many it keeps.
std::int16_t ProjectItemPoints(Conversion& c, int count) {
  return static_cast<std::int16_t>(projlib::ProjectItemPoints(
      gItem.x, gItem.y, count, c.points.X, c.points.Y, gItem.refused,
      c.previousProjectionCode, c.parameters, c.setup, c.messages));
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
  if (c.kind != mapdb::kGeodetic) {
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
  if (count >= mapdb::kFewestRecordPoints) WriteVectorRecord(c.channels, count, c.points);
  const std::optional<mapdb::LabelPoint> label =
      mapdb::ChooseLabelPoint(count, c.points.X, c.points.Y);
  if (label) {
    WriteLabelRecord(c.channels, letter, label->x, label->y, record.typeCode,
                     record.itemValue);
  } else {
    c.messages.Line(format::PlainNumber(static_cast<float>(item)) +
                    std::string(kShortItemMessage));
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
        WriteSiteRecord(c.channels, c.points.X[j], c.points.Y[j],
                        record.typeCode, record.itemValue);
      }
      return;
    case ItemClass::kLabelSeries:
    case ItemClass::kSingleLabel:
      for (int j = mapdb::FirstOutputPoint(range.itemClass, count); j != 0;
           j = mapdb::NextOutputPoint(range.itemClass, count, j)) {
        WriteLabelRecord(c.channels, range.labelLetter, c.points.X[j],
                         c.points.Y[j], record.typeCode, record.itemValue);
      }
      return;
    case ItemClass::kNone:
      return;
  }
}

// After an item of which the coordinate file holds only some points: the
// item counter as a console number, then what the file holds.
void ReportDamagedItem(Conversion& c, std::int64_t item, const mapdb::LoadedPoints& loaded) {
  c.messages.Line(format::PlainNumber(static_cast<float>(item)) +
                  std::string(kDamagedItemHas) + std::to_string(loaded.held) +
                  std::string(kDamagedItemOf) + std::to_string(loaded.count) +
                  std::string(kDamagedItemPoints));
}

}  // namespace

void ConsoleMessages::Line(std::string_view text) {
  console_.WriteLine(text);
  if (kept_ != nullptr) kept_->emplace_back(text);
}

std::string IndexEndsLine(std::int64_t itemsHeld) {
  return std::string(kIndexEndsAfter) + format::PlainNumber(static_cast<float>(itemsHeld));
}

void ConvertItems(Conversion& c) {
  c.console.Clear();
  mapdb::Database& database = c.database;
  const std::int64_t lastItem = database.CountedItems();
  const bool live = c.console.LiveProgress();
  // Item k is index record k + 1; the items end before the first record
  // that the index file does not hold, so a damaged ItemCount (1e30) never
  // walks 2^53 items.
  std::int64_t item = 1;
  for (; item <= lastItem; ++item) {
    mapdb::IndexRecord record;
    const mapdb::ItemStatus status = database.ReadItem(item, record);
    if (status == mapdb::ItemStatus::kNotHeld) break;
    if (status == mapdb::ItemStatus::kItem) {
      mapdb::LoadedPoints loaded;
      const std::int16_t count = LoadPoints(c, record, loaded);
      c.figures.tally.Add(loaded);
      if (const ItemClassRange* range = ClassifyItem(record.typeCode)) {
        ConvertItem(c, item, record, *range, count);
      }
      if (loaded.Damaged()) ReportDamagedItem(c, item, loaded);
    }
    if (live) ShowProgress(c.console, static_cast<float>(item));
  }
  const std::int64_t itemsHeld = item - 1;
  c.figures.indexItems = itemsHeld;
  if (itemsHeld < lastItem) {
    // The last number shown is the last item there is.
    if (!live && itemsHeld >= 1) ShowProgress(c.console, static_cast<float>(itemsHeld));
    c.figures.indexEnds = true;
    c.messages.Line(IndexEndsLine(itemsHeld));
    return;
  }
  // The last number is the largest whole number not above ItemCount.
  if (lastItem >= 1 && !live) ShowProgress(c.console, std::floor(c.itemCount));
}

}  // namespace quintaro::exporter
