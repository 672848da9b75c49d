// The converter's reading of a DORVA map database through its file
// channels: NAME.NDX on channel 2 and NAME.LSF on channel 3. The records are
// decoded by mapdb/records.h and the items classified by mapdb/classes.h.
#pragma once

#include <cstdint>

#include "files/channels.h"
#include "mapdb/classes.h"
#include "mapdb/records.h"

namespace quintaro::mapdb {

constexpr int kIndexChannel = 2;
constexpr int kCoordinateChannel = 3;

DatabaseHeader ReadDatabaseHeader(files::Channels& channels, char kind);

// Item k (a 4-byte real) is index record k + 1.
IndexRecord ReadIndexRecord(files::Channels& channels, float k);

// Record r (rounded already, see RoundHalfEven) must be 1 or more; a record
// below 1, like one past the end of the file, reads as (0, 0). Values in
// stored order.
void ReadPointRecord(files::Channels& channels, char kind, std::int64_t record,
                     double& value1, double& value2);

}  // namespace quintaro::mapdb
