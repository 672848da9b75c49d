// The DORVA map database, byte by byte: the index file NAME.NDX (20-byte
// records) and the coordinate file NAME.LSF (16-byte records for a geodetic
// database, 8-byte for a Cartesian one), and the rules for their record
// numbers. Pure functions on a record's bytes, shared by every reader of the
// files; none of them touches a file or the console.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "mapdb/mbf.h"

namespace quintaro::mapdb {

constexpr int kIndexRecordLength = 20;
constexpr int kGeodeticRecordLength = 16;
constexpr int kCartesianRecordLength = 8;
constexpr std::int16_t kPointBufferSize = 5000;

// The kind of a database. The letter is the value: byte 20 of the index
// header, and what the operator types.
enum class DatabaseKind : char { kGeodetic = 'G', kCartesian = 'C' };

// The kind a letter names: exactly "G" or "C" (no other byte, lower case
// neither, tells a kind).
std::optional<DatabaseKind> KindFromLetter(char letter);
constexpr char KindLetter(DatabaseKind kind) { return static_cast<char>(kind); }

// Records of the two files (numbered from 1).
constexpr int kHeaderRecord = 1;       // index file: count and kind
constexpr int kTitleRecord = 1;        // coordinate file: the title
constexpr int kFirstCornerRecord = 2;  // coordinate file: corners 1 to 4
constexpr int kCorners = 4;
constexpr int kCornerValues = 2;

// The four map corners, each a pair of values: [i][k], i = 1..4, k = 1..2
// (index 0 unused).
using CornerValues = std::array<std::array<double, kCornerValues + 1>, kCorners + 1>;

// X(j) and Y(j), j = 1..5000 (index 0 unused): the points of one item as
// the views take them.
struct PointBuffer {
  double X[kPointBufferSize + 1] = {};
  double Y[kPointBufferSize + 1] = {};
};

// Conversions of Microsoft Binary Format reals to IEEE reals, exact:
// MbfSingle and MbfDouble (mapdb/mbf.h).

// Rounds a record number or count held as a 4-byte real to the nearest
// integer, a half to the even neighbour (saturating far outside any file).
std::int64_t RoundHalfEven(float value);

// True when a record number held as a 4-byte real names a record: it rounds
// to 1 or more. An item whose first or last record names none is skipped.
bool NamesRecord(float recordNumber);

// The length of a coordinate record of a database of `kind`: 16 for a
// geodetic one, 8 for a Cartesian one.
int CoordinateRecordLength(DatabaseKind kind);

struct IndexRecord {
  float firstPointRecord = 0;
  float lastPointRecord = 0;
  float typeCode = 0;
  float itemValue = 0;
  float fifthValue = 0;
  std::int16_t pointCount = 0;  // at most 5000
};

struct DatabaseHeader {
  float itemCount = 0;
  std::string title;
  CornerValues storedCorner = {};  // as stored: geodetic latitude, longitude
};

// Index record 1: the item count as stored (a negative count stays
// negative) and the kind letter of byte 20, as it stands ("G", "C" or any
// other byte, which tells nothing).
float DecodeItemCount(const std::uint8_t header[kIndexRecordLength]);
char DecodeKindLetter(const std::uint8_t header[kIndexRecordLength]);

// Coordinate record 1 of a database of `kind`: its bytes as text, trailing
// blanks removed.
std::string DecodeTitle(DatabaseKind kind, const std::uint8_t record[]);

// The index record of one item: the five values and PointCount = last -
// first + 1 (4-byte reals, a half to the even neighbour). An item of more
// than 5000 points keeps its first 5000: LastPointRecord becomes first +
// 4999 and PointCount 5000 (also for a count beyond the 16-bit range).
IndexRecord DecodeIndexRecord(const std::uint8_t bytes[kIndexRecordLength]);

// The number of the index record of item k (a 4-byte real): k + 1 in 4-byte
// reals, rounded. Below 1 it names no record (which reads as all zeros).
std::int64_t IndexRecordNumber(float k);

// A coordinate pair of a database of `kind`, in stored order: geodetic two
// MbfDouble (latitude, longitude), Cartesian two MbfSingle (x, y) widened
// exactly.
void DecodePointRecord(DatabaseKind kind, const std::uint8_t bytes[], double& value1,
                       double& value2);

// `n` consecutive coordinate records of a database of `kind` (n times the
// record length of `bytes`) as map points, x[0..n) and y[0..n): a geodetic
// record as x = longitude (its second value), y = latitude (its first); a
// Cartesian one as x = value 1, y = value 2, widened exactly.
void DecodeMapPoints(DatabaseKind kind, const std::uint8_t bytes[], std::size_t n,
                     double x[], double y[]);

// The last item number the item loop converts: the largest whole number not
// above `itemCount` (0 when it is below 1 or not a number), capped at
// kMaxItemNumber.
constexpr std::int64_t kMaxItemNumber = std::int64_t{1} << 53;
std::int64_t LastItemNumber(float itemCount);

}  // namespace quintaro::mapdb
