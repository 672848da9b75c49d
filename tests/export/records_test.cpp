// The record writers and the header lines, line by line. Every expected line
// below is written by hand from the field layout of its template: the column
// counts are given beside each one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "export/grass_files.h"
#include "tests/export/export_fixture.h"

namespace quintaro::exporter {
namespace {

using testing::OutputFiles;
using testsupport::SplitCrLf;

// One call of a record writer and the complete file it must leave. The table loop gives each case
// its own channels and compares the whole file, so a surplus line, a missing one or a wrong line
// ending fails as well as a wrong column.
struct RecordCase {
  const char* what;
  std::function<void(files::Channels&)> write;
  const char* extension;
  std::string expected;  // the whole file
};

TEST(RecordWriters, LinesFollowTheirTemplates) {
  const std::vector<RecordCase> cases = {
      {"point line: X 500, Y 41.125, northing first, the half away from zero",
       [](files::Channels& ch) {
         // The writer takes its points from index 1, not 0, and puts Y before X on the line.
         PointBuffer points;
         points.X[1] = 500;
         // 41.125 is exact in binary, so this is a true tie: half away from zero gives 41.13, half
         // to even would give 41.12.
         points.Y[1] = 41.125;
         WriteVectorRecord(ch, 1, points);
       },
       ".DIG",
       // "A", 3 blanks, 1 | blank, 7 blanks, 41.13, blank, 6 blanks, 500.00
       "A   1\r\n"
       "        41.13       500.00\r\n"},
      {"point lines keep negative values and a zero before the point",
       [](files::Channels& ch) {
         PointBuffer points;
         points.X[1] = -0.5;
         points.Y[1] = -12345678.25;
         points.X[2] = 0.004;
         // Rounds down to 999999999.99, which is 12 characters and just fills the field. It has to
         // stay in double precision: as a float it would become 1000000000 and need 13.
         points.Y[2] = 999999999.994;
         WriteVectorRecord(ch, 2, points);
       },
       ".DIG",
       "A   2\r\n"
       " -12345678.25        -0.50\r\n"
       " 999999999.99         0.00\r\n"},
      {"point line wider than its field: in full, no marker",
       [](files::Channels& ch) {
         PointBuffer points;
         // 1234567890.50 takes 13 characters and -1000000000.00 takes 14 in fields of 12, so the
         // line grows while the blank before each number stays.
         points.X[1] = 1234567890.5;
         points.Y[1] = -1000000000;
         WriteVectorRecord(ch, 1, points);
       },
       ".DIG",
       "A   1\r\n"
       " -1000000000.00 1234567890.50\r\n"},
      {"label line: L 1.5 -2.25 42 7",
       [](files::Channels& ch) { WriteLabelRecord(ch, 'L', 1.5, -2.25, 42, 7); },
       ".ATT",
       // L, 2 blanks, 8 blanks, 1.50, 2 blanks, 7 blanks, -2.25, 7 blanks,
       // blank, 42, 4 blanks, 5 blanks, 7 (49 columns)
       "L          1.50         -2.25        42         7\r\n"},
      {"label line: type code and value rounded, halves away from zero",
       [](files::Channels& ch) { WriteLabelRecord(ch, 'A', 0, 0, 42.5f, -7.5f); },
       ".ATT",
       "A          0.00          0.00        43        -8\r\n"},
      {"label line: numbers too wide for their fields stand in full",
       [](files::Channels& ch) {
         // The first coordinate, the code and the value are each one character too wide (13 in 12,
         // 4 in 3, 7 in 6). What follows moves right and no digit is dropped.
         WriteLabelRecord(ch, 'A', -123456789.5, 0.5, 1000, 1000000);
       },
       ".ATT",
       "A  -123456789.50          0.50       1000    1000000\r\n"},
      {"site line: 500 410 150 12",
       [](files::Channels& ch) { WriteSiteRecord(ch, 500, 410, 150, 12); },
       ".SIT",
       // 3 blanks, 500.00, bar, 4 blanks, 410.00, bar, blank, 150, 5 blanks,
       // 12 (32 columns)
       "   500.00|    410.00| 150     12\r\n"},
      {"site line: every field too wide stands in full",
       [](files::Channels& ch) {
         // The fields are 9, 10, 4 and 6 columns wide. The bars and the blank before the last
         // number are not part of them, so they still separate the values here.
         WriteSiteRecord(ch, -123456.5, 12345678, 12345, -1234567);
       },
       ".SIT",
       "-123456.50|12345678.00|12345 -1234567\r\n"},
      {"site line: the widest values that still fit",
       [](files::Channels& ch) {
         // These fill the 9, 10, 4 and 6 columns exactly. The coordinates must not pass through a
         // float, where 999999.99 would turn into 1000000.00.
         WriteSiteRecord(ch, 999999.99, -999999.99, -999, -99999);
       },
       ".SIT",
       "999999.99|-999999.99|-999 -99999\r\n"},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.what);
    OutputFiles files;
    c.write(files.channels);
    EXPECT_EQ(files.Read(c.extension), c.expected);
  }
}

// The count is right-aligned in three columns after "A" and a blank: 3 gets two more blanks, 999
// fills the field, and 1234 starts in the same column and runs on to the right.
TEST(RecordWriters, RecordHeaderCountStandsInFullFromColumnThree) {
  struct Case {
    std::int16_t count;
    const char* header;
  };
  const Case cases[] = {
      {3, "A   3"}, {1234, "A 1234"}, {5000, "A 5000"}, {999, "A 999"}, {1, "A   1"}};
  const PointBuffer points;  // all zero
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    OutputFiles files;
    WriteVectorRecord(files.channels, c.count, points);
    const std::vector<std::string> lines = SplitCrLf(files.Read(".DIG"));
    // One header and one line per point, so 5000 gives 5001. The assertion comes first because
    // front() and back() need a line to exist.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.count) + 1);
    EXPECT_EQ(lines.front(), c.header);
    EXPECT_EQ(lines.back(), "         0.00         0.00");
  }
}

// Each case changes one field of a default header, writes the whole header and looks at the one
// line that shows the field.
TEST(DigitHeaderLines, NumberAndEdgeLines) {
  struct Case {
    const char* what;
    std::function<void(DigitHeader&, MapCorners&)> set;
    std::size_t line;  // 1-based
    const char* expected;
  };
  // The float nearest to 1e12 is 999999995904, yet the expected line shows 1000000000000: the
  // scale is printed from its rounded decimal digits, not from its exact binary value.
  const Case cases[] = {
      {"scale 500", [](DigitHeader& h, MapCorners&) { h.mapScale = 500; }, 6,
       // "MAP SCALE:", 21 blanks, 500 (34 columns)
       "MAP SCALE:                     500"},
      {"scale 62.5 rounds away from zero",
       [](DigitHeader& h, MapCorners&) { h.mapScale = 62.5f; }, 6,
       "MAP SCALE:                      63"},
      {"scale wider than its field",
       [](DigitHeader& h, MapCorners&) { h.mapScale = 1e12f; }, 6,
       "MAP SCALE:             1000000000000"},
      {"zone 17", [](DigitHeader& h, MapCorners&) { h.headerZone = 17; }, 8,
       // "ZONE:", 8 blanks, 17
       "ZONE:        17"},
      {"zone -5", [](DigitHeader& h, MapCorners&) { h.headerZone = -5; }, 8,
       "ZONE:        -5"},
      {"zone wider than its field",
       [](DigitHeader& h, MapCorners&) { h.headerZone = -32768; }, 8,
       "ZONE:      -32768"},
      {"west edge 345.678", [](DigitHeader&, MapCorners& m) { m.westEdge = 345.678; },
       9,
       // "WEST EDGE: ", 9 blanks, 345.68, one blank (27 columns)
       "WEST EDGE:          345.68 "},
      {"east edge -0.5", [](DigitHeader&, MapCorners& m) { m.eastEdge = -0.5; }, 10,
       // label, 3 blanks, 7 blanks, -0.50, one blank
       "EAST EDGE:           -0.50 "},
      {"south edge", [](DigitHeader&, MapCorners& m) { m.southEdge = 4500000.125; },
       11, "SOUTH EDGE:     4500000.13 "},
      {"north edge too wide for its field",
       [](DigitHeader&, MapCorners& m) { m.northEdge = -12345678901.0; }, 12,
       "NORTH EDGE:   -12345678901.00 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew for each case, so a value set by one case cannot reach the next.
    DigitHeader header;
    MapCorners corners;
    c.set(header, corners);
    OutputFiles files;
    WriteDigitHeader(files.channels, header, corners);
    const std::vector<std::string> lines = SplitCrLf(files.Read(".DIG"));
    // Must stop the test on a short header, since the lines below are indexed without a check.
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[c.line - 1], c.expected);
    // The last two lines are the same in every case, so an overlong number above must not disturb
    // them.
    EXPECT_EQ(lines[12], "MAP THRESH:           0.0");
    EXPECT_EQ(lines[13], "VERTI:");
  }
}

}  // namespace
}  // namespace quintaro::exporter
