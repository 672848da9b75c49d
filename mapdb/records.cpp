// Decoding the records of a DORVA database and the rules for their numbers.
#include "mapdb/records.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "mapdb/mbf_pairs.h"

namespace quintaro::mapdb {

namespace {

// Picks 4-byte and 8-byte reals from fixed places in a record, the kind choosing between the two
// coordinate layouts. Counts and record numbers are computed as 4-byte reals and only then rounded
// to integers, so that arithmetic is part of the result. The pointers carry no length: the caller
// must supply whole records.
constexpr std::size_t kKindByte = 19;  // byte 20 of the index header
constexpr std::size_t kSingleSize = 4;
constexpr std::size_t kDoubleSize = 8;
constexpr float kLastOfBuffer = kPointBufferSize - 1;  // First + 4999

}  // namespace

// 0.5 rounds to the even 0 and names no record, while 1.5 rounds to 2 and does.
bool NamesRecord(float recordNumber) { return RoundHalfEven(recordNumber) >= 1; }

std::optional<DatabaseKind> KindFromLetter(char letter) {
  switch (letter) {
    case KindLetter(DatabaseKind::kGeodetic):
      return DatabaseKind::kGeodetic;
    case KindLetter(DatabaseKind::kCartesian):
      return DatabaseKind::kCartesian;
    default:
      return std::nullopt;
  }
}

int CoordinateRecordLength(DatabaseKind kind) {
  return kind == DatabaseKind::kGeodetic ? kGeodeticRecordLength : kCartesianRecordLength;
}

float DecodeItemCount(const std::uint8_t header[kIndexRecordLength]) {
  return MbfSingle(header);
}

char DecodeKindLetter(const std::uint8_t header[kIndexRecordLength]) {
  return static_cast<char>(header[kKindByte]);
}

std::string DecodeTitle(DatabaseKind kind, const std::uint8_t record[]) {
  const auto length = static_cast<std::size_t>(CoordinateRecordLength(kind));
  std::string title(reinterpret_cast<const char*>(record), length);
  // For a title of blanks only, find_last_not_of gives npos, npos + 1 wraps to 0 and the whole
  // text is erased.
  title.erase(title.find_last_not_of(' ') + 1);
  return title;
}

IndexRecord DecodeIndexRecord(const std::uint8_t bytes[kIndexRecordLength]) {
  IndexRecord item;
  item.firstPointRecord = MbfSingle(bytes);
  item.lastPointRecord = MbfSingle(bytes + kSingleSize);
  item.typeCode = MbfSingle(bytes + 2 * kSingleSize);
  item.itemValue = MbfSingle(bytes + 3 * kSingleSize);
  item.fifthValue = MbfSingle(bytes + 4 * kSingleSize);

  // Records 2 to 11 make 10 points. An all-zero record still counts 0 - 0 + 1 = 1, so NamesRecord
  // has to tell that it has no points.
  const float count = item.lastPointRecord - item.firstPointRecord + 1.0f;
  const std::int64_t points = RoundHalfEven(count);
  // First 10 and last 6009 give 6000 points; last becomes 5009.
  if (points > kPointBufferSize) {
    // Also a count beyond the 16-bit range: the item keeps its first points.
    item.lastPointRecord = item.firstPointRecord + kLastOfBuffer;
    item.pointCount = kPointBufferSize;
  } else {
    // A last record before the first leaves a count of zero or less. The lower limit keeps a
    // hugely negative count from wrapping to a positive one when narrowed.
    item.pointCount = static_cast<std::int16_t>(
        std::max<std::int64_t>(points, std::numeric_limits<std::int16_t>::min()));
  }
  return item;
}

std::int64_t IndexRecordNumber(float k) { return RoundHalfEven(k + 1.0f); }

void DecodePointRecord(DatabaseKind kind, const std::uint8_t bytes[], double& value1,
                       double& value2) {
  if (kind == DatabaseKind::kGeodetic) {
    value1 = MbfDouble(bytes);
    value2 = MbfDouble(bytes + kDoubleSize);
  } else {
    value1 = MbfSingle(bytes);
    value2 = MbfSingle(bytes + kSingleSize);
  }
}

void DecodeMapPoints(DatabaseKind kind, const std::uint8_t bytes[], std::size_t n,
                     double x[], double y[]) {
  // A record's two reals at once (mapdb/mbf_pairs.h).
  if (kind == DatabaseKind::kGeodetic) {
    // Outputs are swapped here, unlike DecodePointRecord, which keeps the stored order.
    MbfDoublePairs(bytes, n, y, x);  // latitude, longitude
  } else {
    MbfSinglePairs(bytes, n, x, y);
  }
}

std::int64_t LastItemNumber(float itemCount) {
  if (!(itemCount >= 1.0f)) return 0;  // also a count that is not a number
  // Tested before the cast, which is undefined for a real beyond the integer's range, infinity
  // included.
  if (itemCount >= static_cast<float>(kMaxItemNumber)) return kMaxItemNumber;
  return static_cast<std::int64_t>(std::floor(itemCount));
}

}  // namespace quintaro::mapdb
