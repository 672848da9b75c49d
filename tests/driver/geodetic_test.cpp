// Whole runs with geodetic databases: the projection-parameter prompt and
// its retry, projected corners and extent, a fresh set-up per database, a
// corner the projection refuses, parameters that project no corner (the
// prompt again), and parameter files that stop the run.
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


// The lines of a transcript.
std::vector<std::string> Lines(const std::string& transcript) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = transcript.find('\n', start)) != std::string::npos;
       start = end + 1) {
    lines.push_back(transcript.substr(start, end - start));
  }
  lines.push_back(transcript.substr(start));
  return lines;
}

const std::string kParameterPrompt = "ENTER FILENAME OF PROJECTION PARAMETERS: ";
const std::string kCornerRefused = "CORNERS(METERS) = CANNOT BE PROJECTED";
const std::string kNoCorner = "NO MAP CORNER CAN BE PROJECTED WITH THESE PARAMETERS";
const std::string kReentry = "RETURNING TO ALLOW RE-ENTRY.";

TEST_F(DriverRun, InvalidProjectionCodeRefusesEveryCorner) {
  GeodeticSheet().Write(Base("SHEET"));
  testsupport::WriteFileBytes(File("BAD.PRJ"), "9\r\n6370.997\r\n6370.997\r\n");
  testsupport::WriteFileBytes(File("MERC.PRJ"), MercatorParameters(105));
  testsupport::WriteFileBytes(File("SHEET.DIG"), "OLD\r\n");  // stop at the question
  const RunResult r = Run({Base("SHEET"), File("BAD.PRJ"), "<key>", File("MERC.PRJ"), "N"});
  ASSERT_EQ(r.status, driver::kExitNormal) << r.Transcript();
  EXPECT_EQ(r.RowTrimmed(25), "INVALID PROJECTION - HIT ANY KEY TO CONTINUE");
  // The lines after the report continue under the prompt.
  EXPECT_EQ(r.RowTrimmed(2), kParameterPrompt + File("BAD.PRJ"));
  for (int row = 3; row <= 6; ++row) {
    EXPECT_EQ(r.RowTrimmed(row), "ILLEGAL PROJECTION") << "row " << row;
  }
  for (int row = 7; row <= 10; ++row) {
    EXPECT_EQ(r.RowTrimmed(row), kCornerRefused) << "row " << row;
  }
  // Not one corner: the parameter file is asked for again, and the next
  // one projects the corners.
  EXPECT_EQ(r.RowTrimmed(11), kNoCorner);
  EXPECT_EQ(r.RowTrimmed(12), kReentry);
  EXPECT_EQ(r.RowTrimmed(13), kParameterPrompt + File("MERC.PRJ"));
  EXPECT_EQ(r.Row(14).substr(0, 18), "CORNERS(METERS) = ");
  EXPECT_NEAR(std::stod(r.Row(14).substr(18, 11)), 0.0, kCentimetre);
  EXPECT_NEAR(std::stod(r.Row(14).substr(32, 11)), MercatorY(40), kCentimetre);
  EXPECT_EQ(r.RowTrimmed(22), "A FILE WITH THE NAME OF " + Base("SHEET") + ".DIG ALREADY EXISTS");
}

// Parameters of which not one corner can be projected, then a good file:
// the two lines, the prompt again, and a conversion that is the same as with
// the good file alone. The conic set-up that fails has the code of the
// file that follows it, whose set-up must be done anew.
TEST_F(DriverRun, NoCornerProjectedAsksForTheParametersAgain) {
  struct Case {
    const char* label;
    std::string refused;  // the parameter file of which no corner projects
    std::vector<std::string> messages;  // its lines before the corner lines
    std::string good;
  };
  const std::string lambert = "3,6378.206,6356.584,33,0,0,N,45,0,0,N,100,0,0,W\r\n";
  const Case cases[] = {
      {"an invalid code", "9\r\n6370.997\r\n6370.997\r\n",
       {"INVALID PROJECTION - HIT ANY KEY TO CONTINUE", "ILLEGAL PROJECTION",
        "ILLEGAL PROJECTION", "ILLEGAL PROJECTION", "ILLEGAL PROJECTION"},
       MercatorParameters(105)},
      {"a conic set-up that fails (b above a), then the same code",
       "3,6356.584,6378.206,33,0,0,N,45,0,0,N,100,0,0,W\r\n", {}, lambert},
      {"axes that put every corner at infinity", "4,1e308,1e308,105,0,0,W\r\n", {},
       MercatorParameters(105)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    testsupport::TempDir here;
    GeodeticSheet().Write(here / "SHEET");
    GeodeticSheet().Write(here / "ALONE");
    testsupport::WriteFileBytes(here / "REFUSED.PRJ", c.refused);
    testsupport::WriteFileBytes(here / "GOOD.PRJ", c.good);
    std::vector<std::string> answers = {here / "SHEET", here / "REFUSED.PRJ"};
    if (!c.messages.empty()) answers.push_back("<key>");  // the invalid-code report
    answers.push_back(here / "GOOD.PRJ");
    const RunResult r = Run(Concat({WithHeaders(answers), {""}}));
    ASSERT_EQ(r.status, driver::kExitNormal) << r.Transcript();
    const RunResult alone = Run(Concat({WithHeaders({here / "ALONE", here / "GOOD.PRJ"}), {""}}));
    ASSERT_EQ(alone.status, driver::kExitNormal) << alone.Transcript();

    const std::vector<std::string> lines = Lines(r.Transcript());
    const auto prompt =
        std::find(lines.begin(), lines.end(), kParameterPrompt + (here / "REFUSED.PRJ"));
    ASSERT_NE(prompt, lines.end()) << r.Transcript();
    std::vector<std::string> expected = {kParameterPrompt + (here / "REFUSED.PRJ")};
    expected.insert(expected.end(), c.messages.begin(), c.messages.end());
    expected.insert(expected.end(), 4, kCornerRefused);
    expected.push_back(kNoCorner);
    expected.push_back(kReentry);
    expected.push_back(kParameterPrompt + (here / "GOOD.PRJ"));
    ASSERT_GE(static_cast<std::size_t>(lines.end() - prompt), expected.size());
    EXPECT_EQ(std::vector<std::string>(prompt, prompt + static_cast<long>(expected.size())),
              expected);
    // The same corner lines and files as the good file gives alone.
    const std::vector<std::string> aloneLines = Lines(alone.Transcript());
    const auto aloneCorners = std::find_if(aloneLines.begin(), aloneLines.end(), [](auto& l) {
      return l.rfind("CORNERS(METERS) = ", 0) == 0;
    });
    ASSERT_GE(aloneLines.end() - aloneCorners, 4);
    const auto corners = prompt + static_cast<long>(expected.size());
    ASSERT_GE(lines.end() - corners, 4);
    EXPECT_EQ(std::vector<std::string>(corners, corners + 4),
              std::vector<std::string>(aloneCorners, aloneCorners + 4));
    for (const char* extension : {".DIG", ".ATT", ".SIT"}) {
      SCOPED_TRACE(extension);
      const std::string converted =
          testsupport::ReadFileBytes(here / (std::string("SHEET") + extension));
      EXPECT_EQ(converted, testsupport::ReadFileBytes(here / (std::string("ALONE") + extension)));
    }
    EXPECT_EQ(SplitCrLf(testsupport::ReadFileBytes(here / "SHEET.DIG")).size(), 14u + 3u);
    if (c.good == MercatorParameters(105)) {
      const Extent e = EdgesOf(testsupport::ReadFileBytes(here / "SHEET.DIG"));
      EXPECT_NEAR(e.west, 0.0, kCentimetre);
      EXPECT_NEAR(e.east, MercatorX(-100, -105), kCentimetre);
      EXPECT_NEAR(e.south, MercatorY(40), kCentimetre);
      EXPECT_NEAR(e.north, MercatorY(45), kCentimetre);
    }
  }
}

TEST_F(DriverRun, NoCornerProjectedThenTheInputEnds) {
  GeodeticSheet().Write(Base("SHEET"));
  testsupport::WriteFileBytes(File("BAD.PRJ"), "9\r\n6370.997\r\n6370.997\r\n");
  const std::vector<std::string> before = Entries();
  const RunResult r = Run({Base("SHEET"), File("BAD.PRJ"), "<key>"});
  EXPECT_EQ(r.status, driver::kExitInputEnded) << r.Transcript();
  EXPECT_NE(r.stderrText.find("ENTER FILENAME OF PROJECTION PARAMETERS"), std::string::npos)
      << r.stderrText;
  EXPECT_TRUE(r.TranscriptHasLine(kNoCorner)) << r.Transcript();
  EXPECT_EQ(Entries(), before);  // nothing created
}

// A sheet of which only one corner can be projected goes on as before:
// the edges come from that corner alone.
TEST_F(DriverRun, OneProjectedCornerIsEnough) {
  DorvaDatabase db = GeodeticSheet();
  db.corners = {{{90, -105}, {40, -100}, {90, -100}, {-90, -105}}};
  db.Write(Base("POLES"));
  testsupport::WriteFileBytes(File("MERC.PRJ"), MercatorParameters(105));
  const RunResult r = Run(Concat({WithHeaders({Base("POLES"), File("MERC.PRJ")}), {""}}));
  ASSERT_EQ(r.status, driver::kExitNormal) << r.Transcript();
  EXPECT_FALSE(r.TranscriptHasLine(kNoCorner)) << r.Transcript();
  const Extent e = EdgesOf(Read("POLES.DIG"));
  EXPECT_NEAR(e.west, MercatorX(-100, -105), kCentimetre);
  EXPECT_NEAR(e.east, MercatorX(-100, -105), kCentimetre);
  EXPECT_NEAR(e.south, MercatorY(40), kCentimetre);
  EXPECT_NEAR(e.north, MercatorY(40), kCentimetre);
}

}  // namespace
}  // namespace quintaro::drivertest
