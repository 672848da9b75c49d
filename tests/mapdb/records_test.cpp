/*
 * Hand-written record bytes are decoded without files or channels, which pins down the byte layout
 * that the reader relies on.
 */
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "mapdb/records.h"

namespace quintaro::mapdb {
namespace {

TEST(DecodeRecords, HeaderTitleAndPointsInStoredOrder) {
  // Index header: ItemCount 4.0 (00 00 00 83), kind letter in byte 20.
  std::uint8_t header[kIndexRecordLength] = {0x00, 0x00, 0x00, 0x83};
  header[19] = 'G';
  EXPECT_EQ(DecodeItemCount(header), 4.0f);
  EXPECT_EQ(DecodeKindLetter(header), 'G');

  const std::uint8_t title[kGeodeticRecordLength] = {'S', 'H', 'E', 'E', 'T', ' ', '7', ' ',
                                                     ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  // The blank inside the title stays and those at the end go. A Cartesian title has only 8 bytes,
  // "SHEET 7 ", and so gives the same text.
  EXPECT_EQ(DecodeTitle(DatabaseKind::kGeodetic, title), "SHEET 7");
  EXPECT_EQ(DecodeTitle(DatabaseKind::kCartesian, title), "SHEET 7");

  // 8.0 and -1.0 as MbfDouble; 1.0 and -1.0 as MbfSingle.
  const std::uint8_t geodetic[16] = {0, 0, 0, 0, 0, 0, 0, 0x84, 0, 0, 0, 0, 0, 0, 0x80, 0x81};
  double value1 = 0, value2 = 0;
  DecodePointRecord(DatabaseKind::kGeodetic, geodetic, value1, value2);
  EXPECT_EQ(value1, 8.0);
  EXPECT_EQ(value2, -1.0);
  // The last byte of each value is the exponent, 0x81 for 1.0, and the top bit of the byte before
  // it is the sign.
  const std::uint8_t cartesian[8] = {0, 0, 0, 0x81, 0, 0, 0x80, 0x81};
  DecodePointRecord(DatabaseKind::kCartesian, cartesian, value1, value2);
  EXPECT_EQ(value1, 1.0);
  EXPECT_EQ(value2, -1.0);

  // Record 1 is the header, so item 1 is record 2.
  EXPECT_EQ(IndexRecordNumber(1.0f), 2);
  EXPECT_EQ(IndexRecordNumber(-1.5f), 0);  // names no record
}

}  // namespace
}  // namespace quintaro::mapdb
