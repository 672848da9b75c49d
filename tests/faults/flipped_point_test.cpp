// Flipped bytes in a geodetic point record: the record is held, so it is no
// damage of the files, but its latitude (643 degrees, 5e37 degrees) gives
// no position on the ellipsoid. The projection refuses such a point as it
// refuses any other: the line is shown, the point is counted as refused and
// left out of its item, and the files are byte for byte those of the same
// database without it.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/faults/fault_support.h"

namespace quintaro::faulttest {
namespace {

using testsupport::DorvaDatabase;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

constexpr int kRecordLength = 16;
constexpr int kLatitudeExponent = 7;  // the last byte of the first MbfDouble
const std::string kParameters = std::string(QUINTARO_SOURCE_DIR) + "/samples/GEOTM.prj";

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

ProgramRun Convert(const std::string& dir, const std::string& name) {
  WriteFileBytes(dir + "/P.prj", ReadFileBytes(kParameters));
  std::vector<std::string> answers = {name, "P.prj"};
  for (const std::string& answer : HeaderAnswers()) answers.push_back(answer);
  answers.push_back("");
  return RunProgram(dir, Script(answers));
}

TEST(FlippedPointBytes, ALatitudeBeyondThePolesIsRefusedAndLeftOut) {
  // Item 4, a line of four points; its points 2 and 3 (records 13 and 14)
  // get flipped exponent bits.
  const std::vector<testsupport::DorvaPoint> line = {
      {40.1, -104.9}, {40.2, -104.8}, {40.3, -104.7}, {40.4, -104.6}};
  DorvaDatabase flipped = SmallGeodeticMap();
  flipped.AddItem(20, 4, line);
  DorvaDatabase without = SmallGeodeticMap();
  without.AddItem(20, 4, {line[0], line[3]});

  TempDir a;
  TempDir b;
  flipped.Write(a / "GEO");
  without.Write(b / "GEO");
  std::string bytes = ReadFileBytes(a / "GEO.LSF");
  const std::int64_t point2 = flipped.LaidOutFirstRecord(3) + 1;
  bytes[(point2 - 1) * kRecordLength + kLatitudeExponent] ^= 0x0C;  // 40.2 becomes 643.2
  bytes[point2 * kRecordLength + kLatitudeExponent] ^= 0x78;        // 40.3 becomes 5.4e37
  WriteFileBytes(a / "GEO.LSF", bytes);

  const ProgramRun refused = Convert(a.Path(), "GEO");
  const ProgramRun clean = Convert(b.Path(), "GEO");
  EXPECT_EQ(refused.status, 0) << refused.out << refused.err;  // no damage of the files
  EXPECT_EQ(clean.status, 0) << clean.out << clean.err;
  EXPECT_EQ(Count(refused.out, "\nPOINT CANNOT BE PROJECTED\n"), 2u) << refused.out;
  EXPECT_EQ(Count(clean.out, "POINT CANNOT BE PROJECTED"), 0u) << clean.out;
  EXPECT_NE(refused.out.find("\nGEO: 4 ITEMS, 8 POINTS WRITTEN, 2 POINTS REFUSED, NO DAMAGE\n"),
            std::string::npos)
      << refused.out;
  EXPECT_NE(clean.out.find("\nGEO: 4 ITEMS, 8 POINTS WRITTEN, 0 POINTS REFUSED, NO DAMAGE\n"),
            std::string::npos)
      << clean.out;
  for (const char* extension : {".DIG", ".ATT", ".SIT"}) {
    SCOPED_TRACE(extension);
    EXPECT_EQ(ReadFileBytes(a / (std::string("GEO") + extension)),
              ReadFileBytes(b / (std::string("GEO") + extension)));
    EXPECT_EQ(NonFiniteFault(ReadFileBytes(a / (std::string("GEO") + extension))), "");
  }
}

}  // namespace
}  // namespace quintaro::faulttest
