// Reading a DORVA database's header, index and points through the
// converter's file channels.
#include <array>
#include <span>

#include "mapdb/mapdb.h"

namespace quintaro::mapdb {

// Fetches numbered records through the channels and leaves their decoding to the functions of
// mapdb/records.h. The header draws on both files: the count from the index file, the title and
// corners from the coordinate file. The kind sets the coordinate record length, so it must be the
// database's own: another one misplaces every coordinate record after the first.
DatabaseHeader ReadDatabaseHeader(files::Channels& channels, char kind) {
  DatabaseHeader header;
  std::array<std::uint8_t, kIndexRecordLength> index{};
  channels.ReadRecord(kIndexChannel, kHeaderRecord, index);
  header.itemCount = DecodeItemCount(index.data());

  std::array<std::uint8_t, kGeodeticRecordLength> record{};
  const auto length = static_cast<std::size_t>(CoordinateRecordLength(kind));
  channels.ReadRecord(kCoordinateChannel, kTitleRecord, std::span(record.data(), length));
  header.title = DecodeTitle(kind, record.data());

  for (int i = 1; i <= kCorners; ++i) {
    // Corner 1 is record 2 and corner 4 is record 5; index 0 keeps its zeros.
    ReadPointRecord(channels, kind, kFirstCornerRecord + i - 1, header.storedCorner[i][1],
                    header.storedCorner[i][2]);
  }
  return header;
}

IndexRecord ReadIndexRecord(files::Channels& channels, float k) {
  // Item 1 is in record 2, as the header takes record 1.
  const std::int64_t record = IndexRecordNumber(k);
  // A number that names no record reads like one past the end: all zeros.
  if (record < 1) return IndexRecord{};
  std::array<std::uint8_t, kIndexRecordLength> bytes{};
  channels.ReadRecord(kIndexChannel, record, bytes);
  return DecodeIndexRecord(bytes.data());
}

void ReadPointRecord(files::Channels& channels, char kind, std::int64_t record,
                     double& value1, double& value2) {
  if (record < 1) {
    value1 = 0.0;
    value2 = 0.0;
    return;
  }
  std::array<std::uint8_t, kGeodeticRecordLength> bytes;
  const auto length = static_cast<std::size_t>(CoordinateRecordLength(kind));
  channels.ReadRecord(kCoordinateChannel, record, std::span(bytes.data(), length));
  DecodePointRecord(kind, bytes.data(), value1, value2);
}

}  // namespace quintaro::mapdb
