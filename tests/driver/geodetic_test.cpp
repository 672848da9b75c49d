// Whole runs with geodetic databases: the projection-parameter prompt and
// its retry, projected corners and extent, a fresh set-up per database, a
// corner the projection refuses, and parameter files that stop the run.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/driver.h"
#include "tests/driver/run_support.h"

namespace quintaro::drivertest {
namespace {

using testsupport::DorvaDatabase;
using testsupport::SplitCrLf;

// A sphere, so that the expected Mercator values have a closed form.
constexpr double kRadiusKm = 6370.997;
constexpr double kPi = 3.141592653589793;
constexpr double kDegree = kPi / 180.0;
constexpr double kMetresPerKm = 1000.0;

double MercatorX(double lon, double centralMeridian) {
  return kRadiusKm * (lon - centralMeridian) * kDegree * kMetresPerKm;
}
double MercatorY(double lat) {
  return kRadiusKm * std::log(std::tan(kPi / 4 + lat * kDegree / 2)) * kMetresPerKm;
}

// Mercator on the sphere with central meridian `degreesWest` W.
std::string MercatorParameters(int degreesWest) {
  return "4\r\n6370.997\r\n6370.997\r\n" + std::to_string(degreesWest) + ",0,0,W\r\n";
}

// A geodetic sheet from 40 N to 45 N and 105 W to 100 W, with one line.
DorvaDatabase GeodeticSheet() {
  DorvaDatabase db{'G'};
  db.title = "SHEET";
  db.corners = {{{40, -105}, {40, -100}, {45, -100}, {45, -105}}};
  db.AddItem(5, 1, {{41, -104}, {44, -101}});
  return db;
}


struct Extent {
  double west, east, south, north;
};

// The four edges of a digit-file header.
Extent EdgesOf(const std::string& dig) {
  const std::vector<std::string> lines = SplitCrLf(dig);
  EXPECT_GE(lines.size(), 12u);
  if (lines.size() < 12) return {};
  auto value = [&](std::size_t i) { return std::stod(lines[i].substr(11)); };
  return {value(8), value(9), value(10), value(11)};
}

constexpr double kCentimetre = 0.01;

TEST_F(DriverRun, ProjectionPromptComesAgainUntilTheFileOpens) {
  GeodeticSheet().Write(Base("SHEET"));
  testsupport::WriteFileBytes(File("MERC.PRJ"), MercatorParameters(105));
  testsupport::WriteFileBytes(File("SHEET.DIG"), "OLD\r\n");  // stop at the question
  // A missing file, an empty name and a directory are refused alike.
  const RunResult r =
      Run({Base("SHEET"), File("NOPE.PRJ"), "", dir.Path(), File("MERC.PRJ"), "N"});
  ASSERT_EQ(r.status, driver::kExitNormal) << r.Transcript();

  const std::string prompt = "ENTER FILENAME OF PROJECTION PARAMETERS: ";
  const std::string failed = "AN ERROR HAS OCCURRED OPENING PROJECTION PARAMETERS FILE";
  const std::string again = "RETURNING TO ALLOW RE-ENTRY.";
  const std::vector<std::string> rows = {
      "ENTER DORVA DATA BASE NAME: " + Base("SHEET"),
      prompt + File("NOPE.PRJ"), failed, again,
      "ENTER FILENAME OF PROJECTION PARAMETERS:", failed, again,
      prompt + dir.Path(), failed, again,
      prompt + File("MERC.PRJ"),
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(r.RowTrimmed(static_cast<int>(i + 1)), rows[i]) << "row " << i + 1;
  }
  // The corner lines follow at once, in projected metres.
  const int corner1 = static_cast<int>(rows.size()) + 1;
  EXPECT_EQ(r.Row(corner1).substr(0, 18), "CORNERS(METERS) = ");
  EXPECT_NEAR(std::stod(r.Row(corner1).substr(18, 11)), 0.0, kCentimetre);
  EXPECT_NEAR(std::stod(r.Row(corner1).substr(32, 11)), MercatorY(40), kCentimetre);
  EXPECT_NEAR(std::stod(r.Row(corner1 + 1).substr(18, 11)), MercatorX(-100, -105),
              kCentimetre);
}

TEST_F(DriverRun, EveryGeodeticDatabaseGetsAFreshSetUp) {
  // The same projection code twice with a different central meridian: the
  // second database must not reuse the first one's set-up.
  GeodeticSheet().Write(Base("ONE"));
  GeodeticSheet().Write(Base("TWO"));
  testsupport::WriteFileBytes(File("W105.PRJ"), MercatorParameters(105));
  testsupport::WriteFileBytes(File("W100.PRJ"), MercatorParameters(100));
  const RunResult r = Run(Concat({WithHeaders({Base("ONE"), File("W105.PRJ")}),
                                  WithHeaders({Base("TWO"), File("W100.PRJ")}),
                                  {""}}));
  ASSERT_EQ(r.status, driver::kExitNormal) << r.Transcript();

  struct Case {
    const char* file;
    double centralMeridian;
  };
  for (const Case& c : {Case{"ONE.DIG", -105}, Case{"TWO.DIG", -100}}) {
    SCOPED_TRACE(c.file);
    const Extent e = EdgesOf(Read(c.file));
    EXPECT_NEAR(e.west, MercatorX(-105, c.centralMeridian), kCentimetre);
    EXPECT_NEAR(e.east, MercatorX(-100, c.centralMeridian), kCentimetre);
    EXPECT_NEAR(e.south, MercatorY(40), kCentimetre);
    EXPECT_NEAR(e.north, MercatorY(45), kCentimetre);
  }
}

TEST_F(DriverRun, RefusedCornerIsLeftOutOfTheExtent) {
  DorvaDatabase db = GeodeticSheet();
  db.corners[2] = {90, -100};  // Mercator cannot project the pole
  db.Write(Base("POLE"));
  testsupport::WriteFileBytes(File("MERC.PRJ"), MercatorParameters(105));
  const RunResult r = Run(Concat({WithHeaders({Base("POLE"), File("MERC.PRJ")}), {""}}));
  ASSERT_EQ(r.status, driver::kExitNormal) << r.Transcript();

  const std::string& t = r.Transcript();
  const std::size_t message = t.find("TRANSFORMATION CANNOT BE COMPUTED AT THE POLES\n");
  const std::size_t refused = t.find("CORNERS(METERS) = CANNOT BE PROJECTED\n");
  ASSERT_NE(message, std::string::npos) << t;
  ASSERT_NE(refused, std::string::npos) << t;
  EXPECT_LT(message, refused);
  // The refused corner is the third of the four lines.
  const std::size_t firstCorner = t.find("CORNERS(METERS) = ");
  EXPECT_EQ(std::count(t.begin() + static_cast<long>(firstCorner),
                       t.begin() + static_cast<long>(refused), '\n'),
            2);

  // The north edge comes from the corners that were projected.
  const Extent e = EdgesOf(Read("POLE.DIG"));
  EXPECT_NEAR(e.west, 0.0, kCentimetre);
  EXPECT_NEAR(e.east, MercatorX(-100, -105), kCentimetre);
  EXPECT_NEAR(e.north, MercatorY(45), kCentimetre);
}

TEST_F(DriverRun, UnreadableParameterFileStopsTheRun) {
  struct Case {
    const char* label;
    std::string content;
    std::string report;  // a line of the report
    std::string where;   // the line that follows it, without the file name
  };
  const Case cases[] = {
      {"file too short", "4\r\n6370.997\r\n", "Input past end of file",
       "WHILE READING THE SEMI-MINOR AXIS FROM "},
      {"axis not a number", "4\r\nABC\r\n6370.997\r\n105,0,0,W\r\n",
       "NOT A NUMBER: ABC", "WHILE READING THE SEMI-MAJOR AXIS FROM "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    testsupport::TempDir here;
    const std::string base = here / "SHEET";
    GeodeticSheet().Write(base);
    testsupport::WriteFileBytes(here / "BAD.PRJ", c.content);
    const RunResult r = Run({base, here / "BAD.PRJ", "<key>"});
    EXPECT_EQ(r.status, driver::kExitFileFailure) << r.Transcript();
    EXPECT_EQ(r.console->LinesLeft(), 0u);
    EXPECT_TRUE(r.TranscriptHasLine(c.report)) << r.Transcript();
    EXPECT_TRUE(r.TranscriptHasLine(c.where + (here / "BAD.PRJ"))) << r.Transcript();
    EXPECT_NE(r.Transcript().find(here / "BAD.PRJ", r.Transcript().find("PARAMETERS: ") + 12 +
                                                        (here / "BAD.PRJ").size()),
              std::string::npos)
        << "the report names the file\n" << r.Transcript();
    EXPECT_NE(r.Transcript().find("Hit any key to return to system"), std::string::npos);
    EXPECT_FALSE(testsupport::FileExists(base + ".DIG"));
  }
}


TEST_F(DriverRun, InvalidProjectionCodeRefusesEveryCorner) {
  GeodeticSheet().Write(Base("SHEET"));
  testsupport::WriteFileBytes(File("BAD.PRJ"), "9\r\n6370.997\r\n6370.997\r\n");
  testsupport::WriteFileBytes(File("SHEET.DIG"), "OLD\r\n");  // stop at the question
  const RunResult r = Run({Base("SHEET"), File("BAD.PRJ"), "<key>", "N"});
  ASSERT_EQ(r.status, driver::kExitNormal) << r.Transcript();
  EXPECT_EQ(r.RowTrimmed(25), "INVALID PROJECTION - HIT ANY KEY TO CONTINUE");
  // The lines after the report continue under the prompt.
  EXPECT_EQ(r.RowTrimmed(2), "ENTER FILENAME OF PROJECTION PARAMETERS: " + File("BAD.PRJ"));
  for (int row = 3; row <= 6; ++row) {
    EXPECT_EQ(r.RowTrimmed(row), "ILLEGAL PROJECTION") << "row " << row;
  }
  for (int row = 7; row <= 10; ++row) {
    EXPECT_EQ(r.RowTrimmed(row), "CORNERS(METERS) = CANNOT BE PROJECTED") << "row " << row;
  }
}

}  // namespace
}  // namespace quintaro::drivertest
