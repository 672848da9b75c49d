// The DORVA map database: the index file NAME.NDX (20-byte records) and the
// coordinate file NAME.LSF (16-byte records for a geodetic database, 8-byte
// for a Cartesian one). Every real in them is in Microsoft Binary Format.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/console.h"
#include "files/channels.h"

namespace quintaro::mapdb {

constexpr int kIndexChannel = 2;
constexpr int kCoordinateChannel = 3;
constexpr int kIndexRecordLength = 20;
constexpr int kGeodeticRecordLength = 16;
constexpr int kCartesianRecordLength = 8;
constexpr std::int16_t kPointBufferSize = 5000;

constexpr char kGeodetic = 'G';
constexpr char kCartesian = 'C';

// Conversions of Microsoft Binary Format reals to IEEE reals, exact.
float MbfSingle(const std::uint8_t bytes[4]);
double MbfDouble(const std::uint8_t bytes[8]);

// Rounds a record number or count held as a 4-byte real to the nearest
// integer, a half to the even neighbour (saturating far outside any file).
std::int64_t RoundHalfEven(float value);

// True when a record number held as a 4-byte real names a record: it rounds
// to 1 or more. An item whose first or last record names none is skipped.
bool NamesRecord(float recordNumber);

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
  // storedCorner[i][k], i = 1..4, k = 1..2 (index 0 unused).
  double storedCorner[5][3] = {};
};

// Opens NAME.NDX on channel 2 and NAME.LSF on channel 3 (read only, each
// name matched ignoring case when it does not exist as typed) and returns
// the kind, asking the operator when the index does not tell it. When a file
// is missing, writes "FILE NOT FOUND: " and its name as a line and returns
// nullopt with nothing opened. Other failures throw files::FileFailure.
std::optional<char> OpenDatabase(files::Channels& channels,
                                 console::Console& console,
                                 const std::string& databaseName);

DatabaseHeader ReadDatabaseHeader(files::Channels& channels, char kind);

// Item k (a 4-byte real) is index record k + 1.
IndexRecord ReadIndexRecord(files::Channels& channels, float k);

// Record r (rounded already, see RoundHalfEven) must be 1 or more; a record
// below 1, like one past the end of the file, reads as (0, 0). Values in
// stored order.
void ReadPointRecord(files::Channels& channels, char kind, std::int64_t record,
                     double& value1, double& value2);

}  // namespace quintaro::mapdb
