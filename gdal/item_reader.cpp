// Reading the items of a DORVA database through VSI.
#include "gdal/item_reader.h"

#include <algorithm>
#include <limits>
#include <span>

#include "gdal/printable.h"

namespace quintaro::gdal {

namespace {

// The item field is a 32-bit integer: an index file of more than 2^31
// items (a file beyond 40 GB) is read up to there.
constexpr std::int64_t kLastItemNumber = std::numeric_limits<std::int32_t>::max();

}  // namespace

mapdb::HeaderStatus ItemReader::OpenIndex(mapdb::IndexHeader& out) {
  if (!indexFile_.Open(files_.indexPath) || !coordinateFile_.Open(files_.coordinatePath)) {
    return mapdb::HeaderStatus::kReadFailed;
  }
  database_.emplace(indexFile_, coordinateFile_);
  return database_->ReadIndexHeader(out);
}

mapdb::HeaderStatus ItemReader::ReadHeader(mapdb::DatabaseHeader& out) {
  const mapdb::HeaderStatus status = database_->ReadHeader(files_.kind, out);
  if (status != mapdb::HeaderStatus::kRead) return status;
  lastItem_ = database_->IndexItems();
  if (lastItem_ > kLastItemNumber) {
    CPLDebug("DORVA", "%s: items after %lld are not read", files_.indexPath.c_str(),
             static_cast<long long>(kLastItemNumber));
    lastItem_ = kLastItemNumber;
  }
  cursor_.emplace(*database_, kLastItemNumber);
  return status;
}

bool ItemReader::Open() {
  mapdb::IndexHeader index;
  mapdb::DatabaseHeader header;
  if (OpenIndex(index) != mapdb::HeaderStatus::kRead ||
      ReadHeader(header) != mapdb::HeaderStatus::kRead) {
    CPLError(CE_Failure, CPLE_FileIO, "DORVA: cannot read the header of %s",
             files_.indexPath.c_str());
    return false;
  }
  if (files_.kind == mapdb::DatabaseKind::kGeodetic && files_.parameters) {
    // The set-up runs here, not on the first point read: every point then
    // takes the batch road, and an item's points come out the same whichever
    // item a reader loads first (the extent's reader, a layer's, GetFeature's).
    projection_ = projlib::Projection(*files_.parameters);
    projection_.SetUp(messages_);
  }
  return true;
}

ItemReader::Result ItemReader::Next(Item& item) {
  item.loaded = 0;
  item.points = mapdb::LoadedPoints{};
  const Result step = cursor_->Next(item.record);
  item.number = cursor_->Item();
  return step;
}

ItemReader::Result ItemReader::ReadRecord(std::int64_t k, Item& item) {
  item.number = k;
  item.loaded = 0;
  item.points = mapdb::LoadedPoints{};
  switch (database_->ReadItem(k, item.record)) {
    case mapdb::ItemStatus::kItem: return Result::kItem;
    case mapdb::ItemStatus::kSkipped: return Result::kSkipped;
    case mapdb::ItemStatus::kNotHeld: return Result::kEnd;
    case mapdb::ItemStatus::kFailed: break;
  }
  return Result::kFailed;
}

bool ItemReader::LoadPoints(Item& item) {
  const bool project = files_.kind == mapdb::DatabaseKind::kGeodetic && files_.parameters;
  // Projected points are read first and projected as one batch; the others
  // go straight to the item.
  double* x = project ? longitude_ : item.x + 1;
  double* y = project ? latitude_ : item.y + 1;
  database_->LoadPoints(item.record, x, y, item.points);
  if (item.points.failed) {
    item.loaded = 0;  // an item whose points could not all be read has none
    return false;
  }
  item.loaded = item.points.held;
  if (project) {
    const auto held = static_cast<std::size_t>(item.points.held);
    item.loaded = projection_.ProjectItemPoints(std::span(longitude_, held),
                                                std::span(latitude_, held), item.x, item.y,
                                                refused_, messages_);
  }
  if (item.points.Damaged()) {
    warnings_.Warn(item.number,
                   "%s: item %lld has %d of its %d points in the coordinate file; the missing "
                   "points are left out",
                   PrintableName(files_.indexPath).c_str(),
                   static_cast<long long>(item.number), item.points.held, item.points.count);
  }
  return true;
}

}  // namespace quintaro::gdal
