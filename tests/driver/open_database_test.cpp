/*
 * Writes small index and coordinate files into a temporary directory, opens them through channels
 * with a scripted operator, and checks the outcome, the transcript, the answers left unread and
 * which channels stay open. Open drives a ChannelDatabase and suits tests that look at the result
 * afterwards; tests that need text printed earlier, or an exception, set up their own
 * ScriptedConsole. Once a database is open, the later tests read its header, its items and single
 * coordinate records. The coordinate file starts with one header record and four corner records,
 * so points begin at record 6.
 */
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "console/answers.h"
#include "driver/open_database.h"
#include "files/channel_source.h"
#include "mapdb/database.h"
#include "tests/support/dorva_writer.h"
#include "tests/support/scripted_console.h"
#include "tests/support/temp_dir.h"

namespace quintaro::driver {
namespace {

using mapdb::DatabaseHeader;
using mapdb::HeaderStatus;
using mapdb::IndexRecord;
using mapdb::ItemStatus;

// The converter opens a database through its driver (with the kind
// question); the reading that follows is the database model's, over the
// channels.
using testsupport::DorvaDatabase;
using testsupport::FileExists;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

// Both texts must match the driver's output byte for byte: one test counts them in the transcript
// and another compares the whole transcript. The prompt carries no line end, since the typed
// answer is echoed right behind it.
constexpr const char* kKindPrompt = "IS THIS A GEODETIC OR CARTESIAN DATA BASE?(G/C): ";
constexpr const char* kInvalid = "INVALID RESPONSE-USE G OR C";

// The search resumes one character after each hit, so overlapping matches count too: "AA" occurs
// twice in "AAA".
std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

// Lists hidden files as well, leaving out only the directory's two links to itself and its parent.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.c_str());
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(d);
  // readdir promises no order, so the names are sorted to make two listings comparable. The order
  // is by byte value, which puts capitals before small letters.
  std::sort(names.begin(), names.end());
  return names;
}

// A database of one geodetic and one Cartesian reading of the same layout.
DorvaDatabase SmallDatabase(char kind) {
  // The first item's three points take records 6 to 8 and the second item's point takes record 9.
  // Tests rely on this: record 8 must read back as 41, -105.75.
  DorvaDatabase db{kind};
  db.title = "TEST MAP";
  db.corners = {{{1, 2}, {3, 4}, {5, 6}, {7, 8}}};
  db.AddItem(5, 12, {{40.5, -105.25}, {40.75, -105.5}, {41, -105.75}});
  db.AddItem(150, 3, {{39.125, -104.0625}});
  return db;
}

// The database of channels 2 and 3, as the converter reads it.
struct ChannelDatabase {
  // The sources are tied to their channel numbers while nothing is open yet; files are attached
  // only when Open runs.
  explicit ChannelDatabase(files::Channels& channels)
      : index(channels, kIndexChannel), coordinates(channels, kCoordinateChannel) {}
  OpenedDatabase Open(files::Channels& channels, console::Console& console,
                      const std::string& name) {
    // The two sources are passed on to OpenDatabase, and the database member is declared after
    // them, so it is destroyed before they are.
    OpenedDatabase opened = OpenDatabase(channels, console, name, index, coordinates);
    // Moving out of the optional does not empty it: the returned result still has a value, but a
    // moved-from one. Callers must use the database member and take only the outcome from the
    // return value.
    if (opened.database) database.emplace(std::move(*opened.database));
    return opened;
  }
  files::ChannelSource index;
  files::ChannelSource coordinates;
  std::optional<mapdb::Database> database;  // once opened
};

// The kind is set only when the outcome is kOpened, so comparing it with a letter checks in one
// step that the database opened and how.
struct Opened {
  std::optional<char> kind;
  OpenOutcome outcome;
  std::string transcript;
  std::size_t answersLeft;
};

// With no answers given, any question runs out of input and throws InputEnded, so a plain call
// also proves that nothing was asked. The console lives only for this call, hence the copies of
// its transcript and remaining count.
Opened Open(files::Channels& channels, ChannelDatabase& model, const std::string& name,
            std::vector<std::string> answers = {}) {
  testsupport::ScriptedConsole console(std::move(answers));
  Opened result;
  const OpenedDatabase opened = model.Open(channels, console, name);
  result.outcome = opened.outcome;
  if (opened.outcome == OpenOutcome::kOpened) result.kind = mapdb::KindLetter(model.database->Kind());
  result.transcript = console.Transcript();
  result.answersLeft = console.LinesLeft();
  return result;
}

// Record `record` of the coordinate file: its two values in stored order,
// or nullopt when the file does not hold it.
std::optional<std::pair<double, double>> PointRecord(mapdb::Database& database,
                                                     std::int64_t record) {
  // Reads one record by making up an item whose first and last record are both the wanted one.
  // Index records hold record numbers as reals, which is why the number is converted to float; the
  // small numbers used here convert exactly.
  IndexRecord item;
  item.firstPointRecord = static_cast<float>(record);
  item.lastPointRecord = static_cast<float>(record);
  item.pointCount = 1;
  // The fixed-size spans below require exactly kPointBufferSize elements. The fill of -99 is no
  // coordinate of these fixtures, so a slot that was not loaded stands out.
  std::vector<double> x(mapdb::kPointBufferSize, -99), y(mapdb::kPointBufferSize, -99);
  mapdb::LoadedPoints loaded;
  database.LoadPoints(item, std::span<double, mapdb::kPointBufferSize>(x),
                      std::span<double, mapdb::kPointBufferSize>(y), loaded);
  if (loaded.held != 1) return std::nullopt;
  // Stored order: a geodetic record holds the latitude (y) first.
  if (database.Kind() == mapdb::DatabaseKind::kGeodetic) return std::pair(y[0], x[0]);
  return std::pair(x[0], y[0]);
}

// Only a capital G or C in the file settles the kind; a small letter, a zero byte or another
// letter leads to the question. Answers may be in either case and have blanks around them, but
// must be a single letter: in the last row five are refused and the sixth is taken, giving six
// questions.
TEST(OpenDatabase, KindLetterOrTheOperatorsAnswer) {
  const struct Case {
    char letter;
    bool geodeticLayout;
    std::vector<std::string> answers;
    char kind;
    std::size_t questions;
    std::size_t refusals;
  } cases[] = {
      {'G', true, {}, 'G', 0, 0},
      {'C', false, {}, 'C', 0, 0},
      {'g', true, {"g"}, 'G', 1, 0},
      {'c', false, {" C "}, 'C', 1, 0},
      {'\0', false, {"c"}, 'C', 1, 0},
      {'X', true, {"GC", "GEO", "", "\"\"", "Y", "G"}, 'G', 6, 5},
  };
  for (const Case& c : cases) {
    TempDir dir;
    DorvaDatabase db = SmallDatabase(c.letter);
    // The layout is set apart from the letter, because a letter such as X says nothing about
    // record length. It has to agree with the answer, or the points would be read at the wrong
    // offsets.
    db.geodeticLayout = c.geodeticLayout;
    db.Write(dir / "MAP");
    files::Channels channels;
    ChannelDatabase model(channels);
    const Opened opened = Open(channels, model, dir / "MAP", c.answers);
    // This has to be an ASSERT: the point check below dereferences the database, which is empty if
    // opening failed.
    ASSERT_EQ(opened.kind, c.kind) << int(c.letter);
    EXPECT_EQ(Occurrences(opened.transcript, kKindPrompt), c.questions) << int(c.letter);
    EXPECT_EQ(Occurrences(opened.transcript, kInvalid), c.refusals) << int(c.letter);
    EXPECT_EQ(opened.answersLeft, 0u);
    EXPECT_TRUE(channels.IsOpen(kIndexChannel));
    EXPECT_TRUE(channels.IsOpen(kCoordinateChannel));
    // The coordinate records have the kind's length: the points read back.
    EXPECT_EQ(PointRecord(*model.database, 8), std::pair(41.0, -105.75));
  }
}

TEST(OpenDatabase, KindQuestionLayout) {
  TempDir dir;
  SmallDatabase('g').Write(dir / "MAP");
  files::Channels channels;
  testsupport::ScriptedConsole console({"x", "c"});
  // Earlier output is needed to show that the question puts an empty line between itself and what
  // came before.
  console.WriteLine("BEFORE");
  ChannelDatabase db(channels);
  const OpenedDatabase opened = db.Open(channels, console, dir / "MAP");
  ASSERT_EQ(opened.outcome, OpenOutcome::kOpened);
  // The operator's answer decides, even against the small g stored in the file.
  EXPECT_EQ(db.database->Kind(), mapdb::DatabaseKind::kCartesian);
  // An empty line before each question; the refusal as a line of its own.
  EXPECT_EQ(console.Transcript(),
            std::string("BEFORE\n\n") + kKindPrompt + "x\n" + kInvalid + "\n\n" + kKindPrompt +
                "c\n");
}

TEST(OpenDatabase, InputEndingAtTheQuestionLeavesNothingOpen) {
  TempDir dir;
  SmallDatabase('\0').Write(dir / "MAP");
  files::Channels channels;
  // Q is refused like any wrong letter, and the repeated question then finds no input left.
  testsupport::ScriptedConsole console({"Q"});
  ChannelDatabase db(channels);
  EXPECT_THROW(db.Open(channels, console, dir / "MAP"), console::InputEnded);
  EXPECT_FALSE(channels.IsOpen(kIndexChannel));
  EXPECT_FALSE(channels.IsOpen(kCoordinateChannel));
}

// With both files gone only the index is named, so it is looked for first. The unused answer G
// must remain, which shows that the question was never reached.
TEST(OpenDatabase, MissingFileIsToldAndNothingIsCreated) {
  struct Case {
    bool index;
    bool coordinates;
    const char* shown;
  } cases[] = {
      {false, false, "ROADS.NDX"},
      {false, true, "ROADS.NDX"},
      {true, false, "ROADS.LSF"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // The kind letter would ask the question: a missing file comes first.
    SmallDatabase('?').Write(dir / "ROADS");
    if (!c.index) ::unlink((dir / "ROADS.NDX").c_str());
    if (!c.coordinates) ::unlink((dir / "ROADS.LSF").c_str());
    // Taken after the files are removed, so that an open which creates a missing file would show
    // up as an extra entry.
    const std::vector<std::string> before = Entries(dir.Path());
    files::Channels channels;
    ChannelDatabase db(channels);
    const Opened opened = Open(channels, db, dir / "ROADS", {"G"});
    EXPECT_EQ(opened.kind, std::nullopt);
    EXPECT_EQ(opened.transcript, "FILE NOT FOUND: " + (dir / c.shown) + "\n");
    EXPECT_EQ(opened.answersLeft, 1u);
    EXPECT_EQ(Entries(dir.Path()), before);
    EXPECT_FALSE(channels.IsOpen(kIndexChannel));
    EXPECT_FALSE(channels.IsOpen(kCoordinateChannel));
  }
}

TEST(OpenDatabase, NamesMatchIgnoringCase) {
  TempDir dir;
  DorvaDatabase db = SmallDatabase('C');
  db.indexExtension = ".ndx";
  db.coordinateExtension = ".Lsf";
  db.Write(dir / "roads");
  files::Channels channels;
  ChannelDatabase model(channels);
  const Opened opened = Open(channels, model, dir / "ROADS");
  EXPECT_EQ(opened.kind, 'C');
  // The channel reports the name as it stands on disk, not as it was typed. The test needs a file
  // system that tells upper and lower case apart.
  EXPECT_EQ(channels.FileName(kIndexChannel), dir / "roads.ndx");
  EXPECT_EQ(channels.FileName(kCoordinateChannel), dir / "roads.Lsf");
  EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"roads.Lsf", "roads.ndx"}));
}

TEST(OpenDatabase, TwoCandidatesAreNotGuessedBetween) {
  TempDir dir;
  SmallDatabase('C').Write(dir / "roads");
  WriteFileBytes(dir / "Roads.NDX", "");
  files::Channels channels;
  ChannelDatabase db(channels);
  // "roads.NDX" and "Roads.NDX" both match ROADS.NDX: both are named, as
  // --check and the GDAL driver name them, and neither is opened.
  const Opened opened = Open(channels, db, dir / "ROADS");
  EXPECT_EQ(opened.kind, std::nullopt);
  EXPECT_EQ(opened.transcript, "TWO FILES MATCH " + (dir / "ROADS.NDX") + ": " +
                                   (dir / "Roads.NDX") + " AND " + (dir / "roads.NDX") + "\n");
  EXPECT_FALSE(channels.IsOpen(kIndexChannel));
}

// These failures are thrown as FileFailure, unlike a missing file, which is reported on the
// console and returned as an outcome.
TEST(OpenDatabase, OtherOpenFailuresStopTheRun) {
  struct Case {
    const char* what;
    int code;
  } cases[] = {
      {"index directory", files::kPathFileAccessError},
      {"index loop", files::kPathFileAccessError},
      {"coordinate directory", files::kPathFileAccessError},
      {"through a file", files::kPathNotFound},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::string name = dir / "MAP";
    const std::string what = c.what;
    if (what == "index directory") {
      ASSERT_EQ(::mkdir((dir / "MAP.NDX").c_str(), 0755), 0);
    } else if (what == "index loop") {
      // A link that points to itself can never be resolved, so the open fails although a directory
      // entry exists.
      ASSERT_EQ(::symlink("MAP.NDX", (dir / "MAP.NDX").c_str()), 0);
    } else if (what == "coordinate directory") {
      // The index stays valid here, so the failure comes from the coordinate file alone, and the
      // index channel must still end up closed.
      SmallDatabase('C').Write(dir / "MAP");
      ::unlink((dir / "MAP.LSF").c_str());
      ASSERT_EQ(::mkdir((dir / "MAP.LSF").c_str(), 0755), 0);
    } else {
      WriteFileBytes(dir / "FILE", "");
      // FILE is a regular file used as if it were a directory, which gives the path code instead
      // of the access code.
      name = dir / "FILE/MAP";
    }
    files::Channels channels;
    testsupport::ScriptedConsole console({});
    ChannelDatabase db(channels);
    try {
      db.Open(channels, console, name);
      ADD_FAILURE() << c.what << ": no failure";
    } catch (const files::FileFailure& failure) {
      EXPECT_EQ(failure.code, c.code) << c.what;
      EXPECT_EQ(failure.operation, files::Operation::kOpen) << c.what;
    }
    EXPECT_FALSE(channels.IsOpen(kIndexChannel)) << c.what;
    EXPECT_FALSE(channels.IsOpen(kCoordinateChannel)) << c.what;
  }
}

TEST(DatabaseHeader, CountTitleAndCorners) {
  for (char kind : {'G', 'C'}) {
    TempDir dir;
    DorvaDatabase db{kind};
    // A fractional count shows that the header keeps the stored real without rounding it.
    db.itemCount = 2.5f;
    db.title = kind == 'G' ? "ROCKY MTNS  " : "LOTS";
    // The first value differs from 40 only in the last bits of a double. A geodetic corner must
    // keep that difference, while a Cartesian one loses it in its 4-byte real.
    db.corners = {{{40.000000000000014, -105.1}, {41.3, -104.9}, {-0.1, 1e10}, {0, 7}}};
    db.Write(dir / "MAP");
    files::Channels channels;
    ChannelDatabase model(channels);
    ASSERT_EQ(Open(channels, model, dir / "MAP").kind, kind);
    const DatabaseHeader& header = model.database->Header();
    EXPECT_EQ(header.itemCount, 2.5f);
    EXPECT_EQ(header.title, kind == 'G' ? "ROCKY MTNS" : "LOTS");
    // storedCorner counts corners and values from 1, while the fixture's corner array counts from
    // 0.
    for (int i = 1; i <= 4; ++i) {
      const double want1 = db.corners[i - 1].value1;
      const double want2 = db.corners[i - 1].value2;
      // Cartesian corners are 4-byte reals widened exactly.
      EXPECT_EQ(header.storedCorner[i][1], kind == 'G' ? want1 : double(float(want1))) << i;
      EXPECT_EQ(header.storedCorner[i][2], kind == 'G' ? want2 : double(float(want2))) << i;
    }
  }
  // Zero, negative and huge counts do not stop the opening. 1e30 fits no 64-bit integer, so it can
  // only be kept as a real.
  for (float count : {0.0f, -3.0f, 1e30f}) {
    TempDir dir;
    DorvaDatabase db{'C'};
    db.itemCount = count;
    db.Write(dir / "MAP");
    files::Channels channels;
    ChannelDatabase model(channels);
    ASSERT_EQ(Open(channels, model, dir / "MAP").kind, 'C');
    const DatabaseHeader& header = model.database->Header();
    EXPECT_EQ(header.itemCount, count);
  }
}

// A file that ends before the records the header needs: the database
// cannot be read, the reason and the way back are shown, nothing is left
// open and the kind question is not asked for a cut index.
TEST(OpenDatabase, FilesEndingBeforeTheirHeaderCannotBeRead) {
  // UINT64_MAX stands for a file left at its full length. Corner n is record n + 1: 5 * 16 - 1
  // bytes lack the last byte of corner 4, and 2 * 8 + 4 bytes end halfway through corner 2.
  const struct Case {
    const char* what;
    char kind;
    std::uint64_t indexBytes;
    std::uint64_t coordinateBytes;
    const char* line;
  } cases[] = {
      {"empty index", 'C', 0, UINT64_MAX, "THE INDEX FILE ENDS BEFORE ITS HEADER"},
      {"index cut in its header", '?', 19, UINT64_MAX, "THE INDEX FILE ENDS BEFORE ITS HEADER"},
      {"empty coordinates", 'G', UINT64_MAX, 0,
       "THE COORDINATE FILE ENDS BEFORE ITS MAP CORNERS"},
      {"cut inside corner 4", 'G', UINT64_MAX, 5 * 16 - 1,
       "THE COORDINATE FILE ENDS BEFORE ITS MAP CORNERS"},
      {"cut inside corner 2, Cartesian", 'C', UINT64_MAX, 2 * 8 + 4,
       "THE COORDINATE FILE ENDS BEFORE ITS MAP CORNERS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    DorvaDatabase db = SmallDatabase(c.kind);
    if (c.indexBytes != UINT64_MAX) db.indexBytes = c.indexBytes;
    if (c.coordinateBytes != UINT64_MAX) db.coordinateBytes = c.coordinateBytes;
    db.Write(dir / "MAP");
    files::Channels channels;
    ChannelDatabase model(channels);
    const Opened opened = Open(channels, model, dir / "MAP", {"G"});
    EXPECT_EQ(opened.outcome, OpenOutcome::kUnreadable);
    EXPECT_EQ(opened.transcript, std::string(c.line) + "\nRETURNING TO ALLOW RE-ENTRY.\n");
    EXPECT_EQ(opened.answersLeft, 1u);
    EXPECT_FALSE(channels.IsOpen(kIndexChannel));
    EXPECT_FALSE(channels.IsOpen(kCoordinateChannel));
  }
  // Exactly the five records: the database opens.
  TempDir dir;
  DorvaDatabase db = SmallDatabase('G');
  // The header and corners are complete but no point record is left, so opening does not depend on
  // the points that the items refer to.
  db.coordinateBytes = 5 * 16;
  db.Write(dir / "MAP");
  files::Channels channels;
  ChannelDatabase model(channels);
  EXPECT_EQ(Open(channels, model, dir / "MAP").kind, 'G');
}

// The count is last - first + 1, rounded to an integer. Above 5000 it becomes 5000 and the last
// record moves to first + 4999: 10 to 6009 gives 6000, so the item ends at 5009. Small or negative
// counts leave the last record alone. With -1e30 as first, adding 4999 is lost in float precision,
// so last equals first.
TEST(ReadItem, PointCountsAndTheirCut) {
  constexpr float kHuge = 1e30f;
  const struct Case {
    float first;
    float last;
    float wantLast;
    std::int16_t count;
  } cases[] = {
      {10, 12, 12, 3},
      {10, 6009, 5009, 5000},    // cut to the buffer
      {10, 5009, 5009, 5000},    // exactly the buffer
      {10, 6, 6, -3},            // returned as computed
      {10, 9, 9, 0},
      {1, 40000, 5000, 5000},    // beyond 16 bits: cut the same way
      {1, 1e9f, 5000, 5000},
      {1, kHuge, 5000, 5000},
      {-kHuge, 0, -kHuge, 5000},
      {kHuge, kHuge, kHuge, 1},
      {1e9f, 1, 1, -32768},      // far below: held at the 16-bit limit
      {10.5f, 12.5f, 12.5f, 3},
      {1.25f, 2.75f, 2.75f, 2},  // 2.5 rounds to the even 2
      {0, 0, 0, 1},
  };
  TempDir dir;
  DorvaDatabase db{'C'};
  for (const Case& c : cases) {
    // The items get no points; their record range is overwritten by hand, so the counts can come
    // only from the index.
    auto& item = db.AddItem(42, 7.5f);
    item.firstRecord = c.first;
    item.lastRecord = c.last;
    item.fifthValue = -1;
  }
  db.Write(dir / "MAP");
  files::Channels channels;
  ChannelDatabase model(channels);
  ASSERT_EQ(Open(channels, model, dir / "MAP").kind, 'C');
  // Items are numbered from 1, so item k belongs to cases[k - 1].
  for (std::size_t k = 1; k <= std::size(cases); ++k) {
    const Case& c = cases[k - 1];
    // A fresh record for each item keeps values from an earlier read from hiding a field that was
    // not filled.
    IndexRecord item;
    model.database->ReadItem(static_cast<std::int64_t>(k), item);
    EXPECT_EQ(item.firstPointRecord, c.first) << k;
    EXPECT_EQ(item.lastPointRecord, c.wantLast) << k;
    EXPECT_EQ(item.pointCount, c.count) << k;
    EXPECT_EQ(item.typeCode, 42) << k;
    EXPECT_EQ(item.itemValue, 7.5f) << k;
    EXPECT_EQ(item.fifthValue, -1) << k;
  }
}

// The code 0x67 is a small g, so opening asks for the kind and the answer C must match the
// Cartesian layout. Records are 8 bytes long, so 56 bytes keep records 1 to 7: header, four
// corners and the first item's two points.
TEST(FixtureDescription, WritesWhatItDescribes) {
  const std::string text = R"(# a damaged little database
kind 0x67
layout cartesian
title  SMALL MAP
items 2.5
corner 0 0
corner 100 0
corner 100 50
corner 0 50
item 5 12 fifth=9
point 1.5 2.5
point 3.5 4.5
item 150 3 first=0 last=-2
point 7 8
truncate-coordinates 56
)";
  const DorvaDatabase db = testsupport::ParseDorvaDescription(text);
  EXPECT_EQ(db.kindLetter, 'g');
  EXPECT_FALSE(db.geodeticLayout);
  TempDir dir;
  db.Write(dir / "SMALL");
  files::Channels channels;
  ChannelDatabase model(channels);
  // Its coordinate file is cut after record 7 (56 bytes).
  ASSERT_EQ(Open(channels, model, dir / "SMALL", {"C"}).kind, 'C');
  const DatabaseHeader& header = model.database->Header();
  EXPECT_EQ(header.itemCount, 2.5f);
  EXPECT_EQ(header.title, "SMALL MA");  // 8 bytes of a Cartesian record
  EXPECT_EQ(header.storedCorner[3][1], 100);
  EXPECT_EQ(header.storedCorner[3][2], 50);
  IndexRecord first;
  EXPECT_EQ(model.database->ReadItem(1, first), ItemStatus::kItem);
  EXPECT_EQ(first.firstPointRecord, 6);
  EXPECT_EQ(first.lastPointRecord, 7);
  EXPECT_EQ(first.fifthValue, 9);
  IndexRecord second;
  // The range 0 to -2 gives a count of -2 - 0 + 1 = -1, and such an item is reported as skipped
  // with its fields still filled in.
  EXPECT_EQ(model.database->ReadItem(2, second), ItemStatus::kSkipped);
  EXPECT_EQ(second.firstPointRecord, 0);
  EXPECT_EQ(second.pointCount, -1);
  EXPECT_EQ(PointRecord(*model.database, 7), std::pair(3.5, 4.5));
  EXPECT_EQ(PointRecord(*model.database, 8), std::nullopt);  // cut off

  // Each text has one mistake: a missing value, a point before any item, an unknown word, a count
  // that is not a number, an unknown attribute or a kind of two letters.
  for (const char* bad : {"corner 1", "point 1 2", "item 5", "frobnicate", "items x",
                          "item 1 2 colour=3", "kind GG"}) {
    EXPECT_THROW(testsupport::ParseDorvaDescription(bad), std::invalid_argument) << bad;
  }
}

}  // namespace
}  // namespace quintaro::driver
