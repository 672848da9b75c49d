// Whole runs on damaged databases and absurd projection parameters, and
// output files that become unwritable part-way: the run either converts
// what is there or stops with the failure's text, where it happened and a
// key wait (exit status 1); it never crashes or hangs, and the output files
// never hold a partial line written as if complete, a NaN or an infinity.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/driver.h"
#include "files/channels.h"
#include "tests/faults/fault_support.h"
#include "tests/support/scripted_console.h"

namespace quintaro::faulttest {
namespace {

using testsupport::DorvaDatabase;
using testsupport::DorvaItem;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

// A point line of the digit file: northing, then easting.
std::string PointLine(const std::string& y, const std::string& x) {
  return " " + std::string(12 - y.size(), ' ') + y + " " + std::string(12 - x.size(), ' ') + x +
         "\r\n";
}

std::vector<std::string> With(std::vector<std::string> first, std::vector<std::string> then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// The answers of a whole Cartesian run of `name`, then a key for a stop.
std::string CartesianRun(const std::string& name) {
  return Script(With(With({name}, HeaderAnswers()), {"", ""}));
}

void ExpectCleanOutputs(const std::string& base) {
  for (const char* ext : {".DIG", ".ATT", ".SIT"}) {
    SCOPED_TRACE(base + ext);
    EXPECT_EQ(OutputFault(ReadFileBytes(base + ext)), "");
  }
}

// A line map of many points: its digit file is long.
DorvaDatabase LongMap(int items) {
  DorvaDatabase db('C');
  db.corners = {{{0, 0}, {1000, 0}, {1000, 500}, {0, 500}}};
  for (int i = 0; i < items; ++i) {
    std::vector<testsupport::DorvaPoint> points;
    for (int j = 0; j < 5000; ++j) points.push_back({j * 0.5, j * 0.25});
    db.AddItem(5, static_cast<float>(i), points);
  }
  return db;
}

void ExpectDiskFullStop(const ProgramRun& run, const std::string& file) {
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("Disk full"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("WHILE WRITING " + file), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Hit any key to return to system"), std::string::npos);
}

TEST(WriteFailure, FileSizeLimitStopsWithDiskFull) {
  TempDir dir;
  LongMap(1).Write(dir / "MAP");
  constexpr rlim_t kLimit = 32 * 1024;  // standard output stays far below it
  const ProgramRun run = RunProgram(dir.Path(), CartesianRun("MAP"), kLimit);
  ExpectDiskFullStop(run, "MAP.DIG");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "MAP.DIG").c_str(), &st), 0);
  EXPECT_LE(static_cast<rlim_t>(st.st_size), kLimit);
  EXPECT_GT(st.st_size, 0);  // the blocks before the failure stay
}

TEST(WriteFailure, FullFileSystemStopsWithDiskFull) {
  TempDir dir;
  const std::string mount = dir / "small";
  ASSERT_EQ(::mkdir(mount.c_str(), 0755), 0);
  if (::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=256k") != 0) {
    GTEST_SKIP() << "cannot mount a small file system here (needs root)";
  }
  struct Unmount {
    std::string path;
    ~Unmount() { ::umount(path.c_str()); }
  } unmount{mount};
  LongMap(3).Write(mount + "/MAP");  // 120 KB of points, 420 KB of digit file
  const ProgramRun run = RunProgram(dir.Path(), CartesianRun("small/MAP"));
  ExpectDiskFullStop(run, "small/MAP.DIG");
}

TEST(WriteFailure, FailedCloseOfTheSiteFileStops) {
  TempDir dir;
  SmallMap().Write(dir / "MAP");
  testsupport::ScriptedConsole console(With(With({dir / "MAP"}, HeaderAnswers()), {"", ""}));
  files::Channels channels;
  channels.SetFaultHook([](files::Operation op, int channel, const std::string&, std::uint64_t) {
    return op == files::Operation::kClose && channel == 5 ? files::kDeviceIoError : 0;
  });
  ::testing::internal::CaptureStderr();
  const int status = driver::RunConverter(console, channels);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_NE(console.Transcript().find("Device I/O error"), std::string::npos);
  EXPECT_NE(console.Transcript().find("Hit any key to return to system"), std::string::npos);
  ExpectCleanOutputs(dir / "MAP");  // the digit and attribute files are complete
}

// The database files unusable, or shorter than the index says.
TEST(DatabaseFiles, DirectoriesLinkLoopsAndShortFiles) {
  struct Case {
    const char* name;
    const char* shell;  // run in the directory after MAP is written
    int status;
    const char* screen;  // a line the screen must show
  };
  const Case cases[] = {
      {"index a directory", "rm MAP.NDX && mkdir MAP.NDX", 1, "WHILE OPENING MAP.NDX"},
      {"coordinates a directory", "rm MAP.LSF && mkdir MAP.LSF", 1, "WHILE OPENING MAP.LSF"},
      {"index a link loop", "rm MAP.NDX && ln -s MAP.NDX MAP.NDX", 1, "WHILE OPENING MAP.NDX"},
      {"coordinates a link loop", "rm MAP.LSF && ln -s MAP.LSF MAP.LSF", 1,
       "WHILE OPENING MAP.LSF"},
      {"coordinates cut after the corners", "truncate -s 40 MAP.LSF", 3,
       " 1  HAS 0 OF ITS 3 POINTS IN THE COORDINATE FILE"},
      {"coordinates cut inside item 1", "truncate -s 63 MAP.LSF", 3,
       " 1  HAS 2 OF ITS 3 POINTS IN THE COORDINATE FILE"},
      {"index cut to two items", "truncate -s 60 MAP.NDX", 3, "THE INDEX FILE ENDS AFTER ITEM 2 "},
      {"index cut inside item 3", "truncate -s 79 MAP.NDX", 3,
       "THE INDEX FILE ENDS AFTER ITEM 2 "},
      {"index cut inside its header", "truncate -s 19 MAP.NDX", 3,
       "THE INDEX FILE ENDS BEFORE ITS HEADER\nRETURNING TO ALLOW RE-ENTRY.\n"
       "MAP: CANNOT BE READ\nENTER DORVA DATA BASE NAME:"},
      {"coordinates cut inside corner 4", "truncate -s 39 MAP.LSF", 3,
       "THE COORDINATE FILE ENDS BEFORE ITS MAP CORNERS\nRETURNING TO ALLOW RE-ENTRY.\n"
       "MAP: CANNOT BE READ\nENTER DORVA DATA BASE NAME:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    SmallMap().Write(dir / "MAP");
    ASSERT_EQ(std::system(("cd '" + dir.Path() + "' && " + c.shell).c_str()), 0);
    const ProgramRun run = RunProgram(dir.Path(), CartesianRun("MAP"));
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_NE(run.out.find(c.screen), std::string::npos) << run.out;
    if (c.status == 1) {
      EXPECT_NE(run.out.find("Path/File access error"), std::string::npos) << run.out;
      EXPECT_FALSE(testsupport::FileExists(dir / "MAP.DIG"));
    } else if (run.out.find("RETURNING TO ALLOW RE-ENTRY.") != std::string::npos) {
      // The database cannot be read: the prompt comes back, nothing is
      // created.
      EXPECT_FALSE(testsupport::FileExists(dir / "MAP.DIG"));
    } else {
      ExpectCleanOutputs(dir / "MAP");
    }
  }
  {
    // A point record that the coordinate file does not hold is not a
    // point: no (0, 0) is written for it, and the items keep what is left.
    TempDir dir;
    DorvaDatabase db = SmallMap();
    db.coordinateBytes = 5 * 8;
    db.Write(dir / "MAP");
    const ProgramRun run = RunProgram(dir.Path(), CartesianRun("MAP"));
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(CountLines(ReadFileBytes(dir / "MAP.DIG")), 14u);
    EXPECT_EQ(ReadFileBytes(dir / "MAP.ATT"), "");
    EXPECT_EQ(ReadFileBytes(dir / "MAP.DIG").find(PointLine("0.00", "0.00")), std::string::npos);
    for (const char* line : {" 1  CONTAINS LESS THAN 2 POINTS\n"
                             " 1  HAS 0 OF ITS 3 POINTS IN THE COORDINATE FILE\n",
                             " 2  HAS 0 OF ITS 1 POINTS IN THE COORDINATE FILE\n",
                             " 3  HAS 0 OF ITS 1 POINTS IN THE COORDINATE FILE\n"}) {
      EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
    }
  }
}

// One database with every kind of damage the index can carry.
TEST(DamagedIndex, HugeCountsAndRecordNumbersAndEmptyItemsOfEveryClass) {
  TempDir dir;
  DorvaDatabase db('C');
  db.corners = {{{0, 0}, {1000, 0}, {1000, 500}, {0, 500}}};
  db.itemCount = 1e30f;
  db.AddItem(5, 1, {{1, 1}, {2, 2}}).firstRecord = 1e30f;  // a huge negative count
  {
    DorvaItem& far = db.AddItem(5, 2, {{1, 1}});
    far.firstRecord = 1e30f;  // one point, past the end: (0, 0)
    far.lastRecord = 1e30f;
  }
  db.AddItem(5, 3, {{1, 1}}).firstRecord = -3;
  db.AddItem(150, 4, {{1, 1}}).lastRecord = -1e30f;
  db.AddItem(5, 5, {{1, 1}}).firstRecord = 0.4f;  // rounds to record 0
  const float classes[] = {5, 150, 250, 350, 450, 550, 650, 750};
  for (float code : classes) {
    for (float shortBy : {1.0f, 5.0f}) {  // 0 points, then -4
      DorvaItem& item = db.AddItem(code, 6, {{9, 9}});
      item.firstRecord = 20;
      item.lastRecord = 20 - shortBy;
    }
  }
  db.AddItem(5, 7, {{3, 4}, {5, 6}});  // still converted after all that
  db.Write(dir / "MAP");

  const ProgramRun run = RunProgram(dir.Path(), CartesianRun("MAP"));
  // The count runs past the index, and item 2's point past the coordinate
  // file: damage, status 3.
  ASSERT_EQ(run.status, 3) << run.out << run.err;
  ExpectCleanOutputs(dir / "MAP");
  const std::string dig = ReadFileBytes(dir / "MAP.DIG");
  // The header and the two-point line; item 2's point is not in the file.
  EXPECT_EQ(CountLines(dig), 14u + 3u) << dig;
  EXPECT_NE(dig.find("A   2\r\n" + PointLine("4.00", "3.00") + PointLine("6.00", "5.00")),
            std::string::npos);
  EXPECT_NE(run.out.find(" 2  HAS 0 OF ITS 1 POINTS IN THE COORDINATE FILE\n"),
            std::string::npos) << run.out;
  EXPECT_EQ(ReadFileBytes(dir / "MAP.ATT"),
            "L          4.00          5.00         5         7\r\n");
  EXPECT_EQ(CountLines(ReadFileBytes(dir / "MAP.SIT")), 2u);
  // Short-item messages: the huge negative count, the one-point item and
  // the 0 and -4 point items of the three vector classes.
  std::size_t messages = 0;
  for (std::size_t at = run.out.find("CONTAINS LESS THAN 2 POINTS"); at != std::string::npos;
       at = run.out.find("CONTAINS LESS THAN 2 POINTS", at + 1)) {
    ++messages;
  }
  EXPECT_EQ(messages, 2u + 6u) << run.out;
  // The items end with the index file: 5 + 16 + 1 items.
  EXPECT_NE(run.out.find(" 22 \nTHE INDEX FILE ENDS AFTER ITEM 22 \n"), std::string::npos)
      << run.out;
}

// " 12  CONTAINS LESS THAN 2 POINTS" or the item counter " 12 ".
bool CounterLine(const std::string& line) {
  std::size_t i = 0;
  if (line.empty() || line[i++] != ' ') return false;
  const std::size_t first = i;
  while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
  if (i == first) return false;
  const std::string rest = line.substr(i);
  return rest == " " || rest == "  CONTAINS LESS THAN 2 POINTS" ||
         (rest.rfind("  HAS ", 0) == 0 &&
          rest.find(" POINTS IN THE COORDINATE FILE") != std::string::npos);
}

// The summary line that line mode shows after each database: "GEO: 4
// ITEMS, 11 POINTS WRITTEN, 0 POINTS REFUSED, NO DAMAGE".
bool SummaryLine(const std::string& line) {
  return line.rfind("GEO: ", 0) == 0 && line.find(" POINTS WRITTEN, ") != std::string::npos &&
         line.find(" REFUSED, ") != std::string::npos;
}

// The lines a run may show: the title, the dialogue, corners, the
// library's messages, short-item messages, the item counter and the
// summary line.
bool AllowedRunLine(const std::string& line) {
  static const char* const kExact[] = {
      "", "ILLEGAL PROJECTION", " EQUAL LATITUDES FOR ST. PARALLELS ON OPPOSITE ",
      " SIDES OF EQUATOR", "POINT CANNOT BE PROJECTED",
      "TRANSFORMATION CANNOT BE COMPUTED AT THE POLES", "POINT PROJECTS INTO INFINITY",
      " IMPROPER PARAMETER", "NO MAP CORNER CAN BE PROJECTED WITH THESE PARAMETERS",
      "THE INDEX FILE ENDS BEFORE ITS HEADER", "THE COORDINATE FILE ENDS BEFORE ITS MAP CORNERS",
      "RETURNING TO ALLOW RE-ENTRY."};
  static const char* const kStart[] = {
      "ENTER ", "FOLLOWING QUESTION ARE FOR ", "FOLLOWING QUESTIONS ARE FOR ",
      "CORNERS(METERS) = ", "INVALID PROJECTION - HIT ANY KEY TO CONTINUE", "Although program",
      "THE INDEX FILE ENDS AFTER ITEM ",
      "or implied)", "accuracy, or proper"};
  static const char* const kTitle[] = {"Q U I N T A R O", "Version X.XX", "Open File XX-XXXX",
                                       "Ruth O. Baxley", "Northfield Mapping Unit", "DISCLAIMER"};
  for (const char* exact : kExact) if (line == exact) return true;
  for (const char* start : kStart) if (line.rfind(start, 0) == 0) return true;
  for (const char* title : kTitle) if (line.find(title) != std::string::npos) return true;
  return CounterLine(line) || SummaryLine(line);
}

// Every code with absurd values: only the library's own messages, and no
// number that is not finite in any file. Values that project not one corner
// of the sheet bring the parameter prompt back; the input ends there, with
// nothing created.
TEST(AbsurdParameters, EveryCodeConvertsWithoutNaNOrInfinity) {
  struct Case {
    const char* name;
    const char* file;
    bool projectsNoCorner = false;
  };
  const Case cases[] = {
      {"1 zero axes", "1,0,0,105,0,0,W,0.9996"},
      {"1 b above a", "1,6356.584,6378.206,105,0,0,W,0.9996"},
      {"6 scale 0", "6,6378.206,6356.584,105,0,0,W,0"},
      {"6 negative axes", "6,-6378.206,-6356.584,105,0,0,W,0.9996"},
      {"2 parallels at the pole", "2,6378.206,6356.584,90,0,0,N,90,0,0,N,105,0,0,W"},
      {"2 symmetric parallels", "2,6378.206,6356.584,30,0,0,N,30,0,0,S,105,0,0,W", true},
      {"2 zero axes", "2,0,0,29,30,0,N,45,30,0,N,105,0,0,W"},
      {"3 parallels at both poles", "3,6378.206,6356.584,90,0,0,N,90,0,0,S,105,0,0,W", true},
      {"3 one parallel at the pole", "3,6378.206,6356.584,90,0,0,N,90,0,0,N,105,0,0,W", true},
      {"3 b above a", "3,6356.584,6378.206,33,0,0,N,45,0,0,N,105,0,0,W", true},
      {"8 equal parallels at the equator", "8,6378.206,6356.584,0,0,0,N,0,0,0,N,105,0,0,W", true},
      {"8 b above a", "8,6356.584,6378.206,29,30,0,N,45,30,0,N,105,0,0,W", true},
      {"4 zero axes", "4,0,0,105,0,0,W"},
      {"4 huge axes", "4,1e308,1e308,105,0,0,W", true},
      {"4 huge minutes", "4,6370.997,6370.997,0,1e300,0,W"},
      {"5 zero axes", "5,0,0,105,0,0,W"},
      {"5 b above a", "5,6356.584,6378.206,105,0,0,W", true},
      {"7 one point twice", "7,6378.206,6356.584,0.9996,40,0,0,N,0,0,0,E,40,0,0,N,105,0,0,W,"
                            "40,0,0,N,105,0,0,W", true},
      {"7 points at the poles", "7,6378.206,6356.584,0.9996,40,0,0,N,0,0,0,E,90,0,0,N,105,0,0,W,"
                                "90,0,0,S,100,0,0,W", true},
      {"7 origin at the pole, scale 0", "7,6378.206,6356.584,0,90,0,0,N,0,0,0,E,38,0,0,N,"
                                        "110,0,0,W,42,0,0,N,100,0,0,W", true},
      {"7 zero axes", "7,0,0,0.9996,40,0,0,N,0,0,0,E,38,0,0,N,110,0,0,W,42,0,0,N,100,0,0,W"},
      {"0 invalid", "0,6378.206,6356.584", true},
      {"-1 invalid", "-1,6378.206,6356.584", true},
  };
  DorvaDatabase db = SmallGeodeticMap();
  db.AddItem(320, 9, {{90, 0}, {-90, 180}, {0, 75}, {0, -105}, {40, 75}});  // poles, antipodes
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    db.Write(dir / "GEO");
    WriteFileBytes(dir / "P.PRJ", std::string(c.file) + "\r\n");
    const bool invalid = c.name[0] == '0' || c.name[0] == '-';
    std::vector<std::string> answers = {"GEO", "P.PRJ"};
    if (invalid) answers.push_back("");  // the key of the invalid-code report
    // Values that project no corner end at the parameter prompt again.
    if (!c.projectsNoCorner) answers = With(With(answers, HeaderAnswers()), {""});
    const ProgramRun run = RunProgram(dir.Path(), Script(answers));
    if (c.projectsNoCorner) {
      EXPECT_EQ(run.status, 2) << run.out << run.err;
      EXPECT_NE(run.out.find("NO MAP CORNER CAN BE PROJECTED WITH THESE PARAMETERS\n"
                             "RETURNING TO ALLOW RE-ENTRY.\n"
                             "ENTER FILENAME OF PROJECTION PARAMETERS: "),
                std::string::npos)
          << run.out;
      for (const char* extension : {".DIG", ".ATT", ".SIT"}) {
        EXPECT_FALSE(testsupport::FileExists(dir / (std::string("GEO") + extension)));
      }
    } else {
      EXPECT_EQ(run.status, 0) << run.out << run.err;
      ExpectCleanOutputs(dir / "GEO");
    }
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_TRUE(AllowedRunLine(line)) << "unexpected line: [" << line << "]";
    }
    EXPECT_EQ(NonFiniteFault(run.out), "") << run.out;
  }
}

}  // namespace
}  // namespace quintaro::faulttest

namespace quintaro::faulttest {
namespace {

// Parameter files that are not files: a device that never ends an item, an
// empty device, a directory.
TEST(ParameterFileNames, DevicesAndDirectories) {
  struct Case {
    const char* name;
    int status;
    const char* screen;
  };
  const Case cases[] = {
      {"/dev/zero", 1, "WHILE READING THE PROJECTION CODE FROM /dev/zero"},
      {"/dev/null", 1, "Input past end of file"},
      {".", 2, "AN ERROR HAS OCCURRED OPENING PROJECTION PARAMETERS FILE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    SmallGeodeticMap().Write(dir / "GEO");
    const ProgramRun run = RunProgram(dir.Path(), Script({"GEO", c.name, ""}));
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_NE(run.out.find(c.screen), std::string::npos) << run.out;
    EXPECT_FALSE(testsupport::FileExists(dir / "GEO.DIG"));
  }
}

}  // namespace
}  // namespace quintaro::faulttest
