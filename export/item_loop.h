// The item loop: every item of a database in turn, read through the one
// item reader (mapdb/item_reader.h: its points loaded, projected for a
// geodetic database, classified by type code) and written through an
// output (export/map_output.h). What the operator is told on the way goes
// through a report that the caller implements.
#pragma once

#include <cstdint>

#include "export/map_output.h"
#include "mapdb/check.h"
#include "mapdb/database.h"
#include "projlib/projection.h"

namespace quintaro::exporter {

// What the loop tells as it goes. The item numbers it reports are the
// loop's counter; the counter's own numbers are 4-byte reals, item k the
// float k.
class ItemReport {
 public:
  virtual ~ItemReport() = default;

  // Before the first item.
  virtual void Begin() = 0;
  // After every item, held or skipped.
  virtual void ItemDone(float item) = 0;
  // Once after the last item, when there was one: the number the counter
  // ends on.
  virtual void LastItem(float item) = 0;
  // A vector item left with fewer points than a label needs.
  virtual void ShortItem(std::int64_t item) = 0;
  // An item of which the coordinate file holds only some points.
  virtual void DamagedItem(std::int64_t item, const mapdb::LoadedPoints& loaded) = 0;
  // The index file holds `itemsHeld` item records, fewer than the count.
  virtual void IndexEnds(std::int64_t itemsHeld) = 0;
};

// What the item loop found in a database: what a check of it finds (the
// item records the index holds, the points held, the damage), and the held
// points that the projection refused.
struct ConversionFigures : mapdb::DatabaseCheck {
  std::int64_t refusedPoints = 0;
};

// What the item loop reads and updates. The projection's set-up cache is
// used as the corner step left it.
struct Conversion {
  MapOutput& output;
  mapdb::Database& database;  // its header read
  projlib::Projection& projection;
  projlib::Messages& messages;  // the projection's lines
  ItemReport& report;
  ConversionFigures& figures;
};

void ConvertItems(Conversion& conversion);

}  // namespace quintaro::exporter
