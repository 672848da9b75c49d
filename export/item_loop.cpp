// The item conversion loop: every item of the database in turn, as the one
// item reader gives it, written through the output by its class. The
// database model decides what an item is and which of its points the
// coordinate file holds; the loop writes them and reports what it found.
#include "export/item_loop.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "mapdb/item_reader.h"

namespace quintaro::exporter {
namespace {

void ConvertVectorItem(Conversion& c, const mapdb::ItemReader& item) {
  const auto count = static_cast<std::int16_t>(item.Kept());
  if (count >= mapdb::kFewestRecordPoints) c.output.WriteVectorRecord(count, item.Points());
  if (const std::optional<mapdb::LabelPoint> label = item.Label()) {
    c.output.WriteLabel(item.Class()->labelLetter, label->x, label->y, item.Record().typeCode,
                        item.Record().itemValue);
  } else {
    c.report.ShortItem(item.Item());
  }
}

void ConvertItem(Conversion& c, const mapdb::ItemReader& item) {
  const mapdb::ItemClassRange& range = *item.Class();
  const mapdb::IndexRecord& record = item.Record();
  const mapdb::PointBuffer& points = item.Points();
  switch (range.itemClass) {
    case mapdb::ItemClass::kVector:
      ConvertVectorItem(c, item);
      return;
    case mapdb::ItemClass::kSingleSite:
    case mapdb::ItemClass::kSiteSeries:
      for (int j = item.FirstOutputPoint(); j != 0; j = item.NextOutputPoint(j)) {
        c.output.WriteSite(points.X[j], points.Y[j], record.typeCode, record.itemValue);
      }
      return;
    case mapdb::ItemClass::kLabelSeries:
    case mapdb::ItemClass::kSingleLabel:
      for (int j = item.FirstOutputPoint(); j != 0; j = item.NextOutputPoint(j)) {
        c.output.WriteLabel(range.labelLetter, points.X[j], points.Y[j], record.typeCode,
                            record.itemValue);
      }
      return;
    case mapdb::ItemClass::kNone:
      return;
  }
}

}  // namespace

void ConvertItems(Conversion& c) {
  c.report.Begin();
  mapdb::ItemReader item(c.database, c.projection, c.messages);
  // The converter's channels throw their own failures: a read never comes
  // back failed, but it would end the items like their end.
  for (mapdb::ItemReader::Step step;
       (step = item.Next()) == mapdb::ItemReader::Step::kItem ||
       step == mapdb::ItemReader::Step::kSkipped;) {
    if (step == mapdb::ItemReader::Step::kItem) {
      item.LoadPoints();
      c.figures.tally.Add(item.Loaded());
      c.figures.refusedPoints += item.Refused();
      if (item.Class() != nullptr) ConvertItem(c, item);
      if (item.Loaded().Damaged()) c.report.DamagedItem(item.Item(), item.Loaded());
    }
    c.report.ItemDone(static_cast<float>(item.Item()));
  }
  c.figures.indexItems = item.ItemsHeld();
  c.figures.indexEnds = item.IndexEnds();
  if (item.IndexEnds()) {
    // The last number shown is the last item there is.
    if (item.ItemsHeld() >= 1) c.report.LastItem(static_cast<float>(item.ItemsHeld()));
    c.report.IndexEnds(item.ItemsHeld());
    return;
  }
  // The last number is the largest whole number not above ItemCount.
  if (c.database.CountedItems() >= 1) {
    c.report.LastItem(std::floor(c.database.Header().itemCount));
  }
}

}  // namespace quintaro::exporter
