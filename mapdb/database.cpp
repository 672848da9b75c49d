// The model of a DORVA database: header, corners, items and their points.
#include "mapdb/database.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quintaro::mapdb {

namespace {

// Records of a point run decoded at a time.
constexpr std::size_t kRecordsPerRun = 256;
// Below 2^24 a 4-byte real holds every whole number, so a record counter
// that starts on one steps through consecutive records.
constexpr float kWholeRecordLimit = 16777216.0f;

HeaderStatus Failed(RecordStatus status, HeaderStatus notHeld) {
  return status == RecordStatus::kFailed ? HeaderStatus::kReadFailed : notHeld;
}

}  // namespace

void DamageTally::Add(const LoadedPoints& loaded) {
  ++items;
  points += loaded.held;
  if (loaded.Damaged()) {
    ++damagedItems;
    missingPoints += loaded.count - loaded.held;
  }
}

Opened<DatabaseIndex> ReadIndexHeader(files::ByteSource& index, files::ByteSource& coordinates) {
  Opened<DatabaseIndex> opened;
  RecordWindow window(index, kIndexRecordLength);
  if (!window.Open()) return opened;
  RecordStatus status;
  const std::uint8_t* header = window.Record(kHeaderRecord, status);
  if (header == nullptr) {
    opened.status = Failed(status, HeaderStatus::kIndexEndsBeforeHeader);
    return opened;
  }
  IndexHeader read;
  read.itemCount = DecodeItemCount(header);
  read.kindLetter = DecodeKindLetter(header);
  opened.status = HeaderStatus::kRead;
  opened.next.emplace(DatabaseIndex(std::move(window), coordinates, read));
  return opened;
}

Opened<Database> DatabaseIndex::ReadHeader(DatabaseKind kind) && {
  Opened<Database> opened;
  RecordWindow coordinates(coordinates_, CoordinateRecordLength(kind));
  if (!coordinates.Open()) return opened;
  Database database(std::move(index_), std::move(coordinates), kind);
  opened.status = database.ReadHeaderRecords();
  if (opened.status == HeaderStatus::kRead) opened.next.emplace(std::move(database));
  return opened;
}

Opened<Database> ReadDatabase(files::ByteSource& index, files::ByteSource& coordinates,
                              DatabaseKind kind) {
  Opened<DatabaseIndex> indexRead = ReadIndexHeader(index, coordinates);
  if (indexRead.status != HeaderStatus::kRead) {
    Opened<Database> unread;
    unread.status = indexRead.status;
    return unread;
  }
  return std::move(*indexRead.next).ReadHeader(kind);
}

HeaderStatus Database::RereadHeader() {
  // The coordinate file's size is asked again, as at its first reading.
  if (!coordinates_.Open()) return HeaderStatus::kReadFailed;
  return ReadHeaderRecords();
}

HeaderStatus Database::ReadHeaderRecords() {
  RecordStatus status;
  const std::uint8_t* index = index_.Record(kHeaderRecord, status);
  if (index == nullptr) return Failed(status, HeaderStatus::kIndexEndsBeforeHeader);
  header_.itemCount = DecodeItemCount(index);
  const std::uint8_t* title = coordinates_.Record(kTitleRecord, status);
  if (title == nullptr) return Failed(status, HeaderStatus::kCoordinatesEndBeforeCorners);
  header_.title = DecodeTitle(kind_, title);
  for (int i = 1; i <= kCorners; ++i) {
    const std::uint8_t* corner = coordinates_.Record(kFirstCornerRecord + i - 1, status);
    if (corner == nullptr) return Failed(status, HeaderStatus::kCoordinatesEndBeforeCorners);
    DecodePointRecord(kind_, corner, header_.storedCorner[i][1], header_.storedCorner[i][2]);
  }
  return HeaderStatus::kRead;
}

std::int64_t Database::IndexItems() const {
  // Item k is record k + 1: record 1 is the header.
  const std::uint64_t held = index_.RecordsHeld();
  const std::uint64_t items = held > 0 ? held - 1 : 0;
  return static_cast<std::int64_t>(
      std::min<std::uint64_t>(items, static_cast<std::uint64_t>(CountedItems())));
}

ItemStatus Database::ReadItem(std::int64_t k, IndexRecord& record) {
  record = IndexRecord{};
  // The item counter is a 4-byte real.
  const std::int64_t number = IndexRecordNumber(static_cast<float>(k));
  RecordStatus status;
  const std::uint8_t* bytes = index_.Record(number, status);
  if (bytes == nullptr) {
    return status == RecordStatus::kFailed ? ItemStatus::kFailed : ItemStatus::kNotHeld;
  }
  record = DecodeIndexRecord(bytes);
  if (!NamesRecord(record.firstPointRecord) || !NamesRecord(record.lastPointRecord)) {
    return ItemStatus::kSkipped;
  }
  return ItemStatus::kItem;
}

// Walks the item's point records, handing each run of held records to
// `take` (first point index, record bytes, number of records), and stops
// at the first record that the file does not hold. Point j comes from
// record RoundHalfEven(r), r the 4-byte real counter that starts at the
// first record number and is raised by 1.0 per point.
template <typename Take>
void Database::ReadPoints(const IndexRecord& record, LoadedPoints& loaded, Take&& take) {
  loaded = LoadedPoints{};
  loaded.count = std::clamp<int>(record.pointCount, 0, kPointBufferSize);
  if (loaded.count == 0) return;
  RecordWindow& window = coordinates_;
  const float first = record.firstPointRecord;
  const bool consecutive = first >= 1.0f && first == std::floor(first) &&
                           first + static_cast<float>(loaded.count) <= kWholeRecordLimit;
  RecordStatus status = RecordStatus::kHeld;
  if (consecutive) {
    auto number = static_cast<std::int64_t>(first);
    while (loaded.held < loaded.count) {
      const std::size_t wanted = std::min<std::size_t>(
          kRecordsPerRun, static_cast<std::size_t>(loaded.count - loaded.held));
      std::size_t got = 0;
      const std::uint8_t* bytes = window.Run(number, wanted, got, status);
      if (bytes == nullptr) break;
      take(loaded.held, bytes, got);
      loaded.held += static_cast<int>(got);
      number += static_cast<std::int64_t>(got);
    }
  } else {
    float r = first;
    for (; loaded.held < loaded.count; r += 1.0f) {
      const std::uint8_t* bytes = window.Record(RoundHalfEven(r), status);
      if (bytes == nullptr) break;
      take(loaded.held, bytes, 1);
      ++loaded.held;
    }
  }
  loaded.failed = status == RecordStatus::kFailed;
}

void Database::LoadPoints(const IndexRecord& record, std::span<double, kPointBufferSize> x,
                          std::span<double, kPointBufferSize> y, LoadedPoints& loaded) {
  const DatabaseKind kind = kind_;
  ReadPoints(record, loaded, [&](int at, const std::uint8_t* bytes, std::size_t n) {
    DecodeMapPoints(kind, bytes, n, x.data() + at, y.data() + at);
  });
}

void Database::CheckPoints(const IndexRecord& record, LoadedPoints& loaded) {
  ReadPoints(record, loaded, [](int, const std::uint8_t*, std::size_t) {});
}

}  // namespace quintaro::mapdb
