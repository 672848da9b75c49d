// Reading the items of a DORVA database through VSI.
#include "gdal/item_reader.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "projlib/item_points.h"

namespace quintaro::gdal {

namespace {

constexpr std::int64_t kLastItemNumber = std::numeric_limits<std::int32_t>::max();

}  // namespace

bool ItemReader::Open() {
  if (!index_.Open(files_.indexPath, mapdb::kIndexRecordLength)) return false;
  if (!coordinates_.Open(files_.coordinatePath, mapdb::CoordinateRecordLength(files_.kind))) {
    return false;
  }
  const std::uint8_t* header = index_.Record(mapdb::kHeaderRecord);
  if (header == nullptr) return false;
  lastItem_ = mapdb::LastItemVisited(mapdb::DecodeItemCount(header), index_.RecordsHeld());
  if (files_.kind == mapdb::kGeodetic && files_.parameters) {
    // The set-up runs here, not on the first point read: every point then
    // takes the batch road, and an item's points come out the same whichever
    // item a reader loads first (the extent's reader, a layer's, GetFeature's).
    previousProjectionCode_ = files_.parameters->code;
    projlib::SetUpProjection(files_.parameters->code, files_.parameters->param, setup_,
                             messages_);
  }
  // The item field is a 32-bit integer: an index file of more than 2^31
  // items (a file beyond 40 GB) is read up to there.
  if (lastItem_ > kLastItemNumber) {
    CPLDebug("DORVA", "%s: items after %lld are not read", files_.indexPath.c_str(),
             static_cast<long long>(kLastItemNumber));
    lastItem_ = kLastItemNumber;
  }
  return true;
}

ItemReader::Result ItemReader::ReadRecord(std::int64_t k, Item& item) {
  item.number = k;
  item.loaded = 0;
  item.record = mapdb::IndexRecord{};
  // The item counter is a 4-byte real, as in the converter's loop.
  const std::int64_t record = mapdb::IndexRecordNumber(static_cast<float>(k));
  if (record >= 1) {
    const std::uint8_t* bytes = index_.Record(record);
    if (bytes == nullptr) return Result::kFailed;
    item.record = mapdb::DecodeIndexRecord(bytes);
  }
  if (!mapdb::NamesRecord(item.record.firstPointRecord) ||
      !mapdb::NamesRecord(item.record.lastPointRecord)) {
    return Result::kSkipped;
  }
  return Result::kItem;
}

bool ItemReader::LoadPoints(Item& item) {
  const char kind = files_.kind;
  // A count below one (a last record before the first) loads no point.
  const int count =
      std::clamp<int>(item.record.pointCount, 0, mapdb::kPointBufferSize);
  const bool project = kind == mapdb::kGeodetic && files_.parameters;
  // Projected points are read first and projected as one batch; the others
  // go straight to the item.
  double* value1 = project ? value1_ : item.x + 1;
  double* value2 = project ? value2_ : item.y + 1;
  // The point-record counter is a 4-byte real raised by 1.0 per point.
  float r = item.record.firstPointRecord;
  int read = 0;
  for (; read < count; ++read, r += 1.0f) {
    value1[read] = 0;
    value2[read] = 0;
    const std::int64_t number = mapdb::RoundHalfEven(r);
    if (number < 1) continue;
    const std::uint8_t* bytes = coordinates_.Record(number);
    if (bytes == nullptr) break;
    mapdb::DecodePointRecord(kind, bytes, value1[read], value2[read]);
  }
  const bool complete = read == count;
  int loaded = read;
  if (project) {
    // Also when a read failed: the points before it are projected, as in
    // the converter.
    loaded = projlib::ProjectItemPoints(value2_, value1_, read, item.x, item.y, refused_,
                                        previousProjectionCode_, *files_.parameters, setup_,
                                        messages_);
  } else if (kind == mapdb::kGeodetic) {
    // x = longitude (value 2), y = latitude (value 1).
    for (int j = 1; j <= read; ++j) std::swap(item.x[j], item.y[j]);
  }
  // An item whose points could not all be read has none.
  item.loaded = complete ? loaded : 0;
  return complete;
}

bool ReadIndexHeader(const std::string& indexPath, StoredHeader& out) {
  RecordFile index;
  if (!index.Open(indexPath, mapdb::kIndexRecordLength)) return false;
  const std::uint8_t* header = index.Record(mapdb::kHeaderRecord);
  if (header == nullptr) return false;
  out.header.itemCount = mapdb::DecodeItemCount(header);
  out.kindLetter = mapdb::DecodeKindLetter(header);
  return true;
}

bool ReadCoordinateHeader(const std::string& coordinatePath, char kind, StoredHeader& out) {
  RecordFile coordinates;
  if (!coordinates.Open(coordinatePath, mapdb::CoordinateRecordLength(kind))) return false;
  const std::uint8_t* title = coordinates.Record(mapdb::kTitleRecord);
  if (title == nullptr) return false;
  out.header.title = mapdb::DecodeTitle(kind, title);
  for (int i = 1; i <= mapdb::kCorners; ++i) {
    const std::uint8_t* corner = coordinates.Record(mapdb::kFirstCornerRecord + i - 1);
    if (corner == nullptr) return false;
    mapdb::DecodePointRecord(kind, corner, out.header.storedCorner[i][1],
                             out.header.storedCorner[i][2]);
  }
  return true;
}

}  // namespace quintaro::gdal
