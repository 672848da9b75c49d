/*
 * Fixture databases are written to a temporary directory, opened with a scripted operator and read
 * back record by record. Opening comes first in the reading tests: it leaves the index and
 * coordinate files on two channels and yields the kind letter, which the header and point reads
 * then need to know the record length. The index holds 20-byte records, a header and then the
 * items; the coordinate file holds the title in record 1, the corners in 2 to 5 and points from 6
 * on. Damaged files are part of the contract too: missing bytes read as zeros, and a failed
 * opening leaves both channels closed.
 */
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/answers.h"
#include "driver/open_database.h"
#include "mapdb/mapdb.h"
#include "tests/support/dorva_writer.h"
#include "tests/support/scripted_console.h"
#include "tests/support/temp_dir.h"

namespace quintaro::mapdb {
namespace {

// The converter opens a database through its driver (with the kind
// question); the reading that follows is the database reader's.
using driver::OpenDatabase;
using testsupport::DorvaDatabase;
using testsupport::FileExists;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

constexpr const char* kKindPrompt = "IS THIS A GEODETIC OR CARTESIAN DATA BASE?(G/C): ";
constexpr const char* kInvalid = "INVALID RESPONSE-USE G OR C";

// Counts matches by searching again one character after each hit, so overlapping ones would count
// too. The tests use it to tell how often a prompt or refusal was shown.
std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

// The names are sorted because readdir promises no order, and the tests compare whole lists with
// ==.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.c_str());
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

// A database of one geodetic and one Cartesian reading of the same layout.
DorvaDatabase SmallDatabase(char kind) {
  DorvaDatabase db{kind};
  db.title = "TEST MAP";
  db.corners = {{{1, 2}, {3, 4}, {5, 6}, {7, 8}}};
  // Title and corners take coordinate records 1 to 5, so these three points are records 6, 7 and 8
  // and the next item's point is record 9. The fractions are quarters and sixteenths, which a
  // 4-byte real holds exactly, so the same expected values serve both kinds.
  db.AddItem(5, 12, {{40.5, -105.25}, {40.75, -105.5}, {41, -105.75}});
  db.AddItem(150, 3, {{39.125, -104.0625}});
  return db;
}

// What one opening left behind: no kind when it was given up, the full console text, and the
// answers nobody asked for, which show whether a question was put.
struct Opened {
  std::optional<char> kind;
  std::string transcript;
  std::size_t answersLeft;
};

// Runs one opening with a console of its own, while the caller keeps the channels to read from or
// inspect afterwards. With no answers given, a kind question would run out of input and throw.
Opened Open(files::Channels& channels, const std::string& name,
            std::vector<std::string> answers = {}) {
  testsupport::ScriptedConsole console(std::move(answers));
  Opened result;
  result.kind = OpenDatabase(channels, console, name);
  result.transcript = console.Transcript();
  result.answersLeft = console.LinesLeft();
  return result;
}

// Only a stored capital G or C settles the kind; a lower-case letter, a zero byte or another
// letter leads to the question. The answer may be lower case and have blanks around it, but "GC"
// and "GEO" are refused. In the last case five answers are refused and the sixth is taken, hence 6
// questions and 5 refusals.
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
    // The layout is set apart from the letter, because with a letter such as 'X' only the answer
    // can tell how long the records are.
    db.geodeticLayout = c.geodeticLayout;
    db.Write(dir / "MAP");
    files::Channels channels;
    const Opened opened = Open(channels, dir / "MAP", c.answers);
    // The letter is printed as a number since one of the cases is a zero byte.
    ASSERT_EQ(opened.kind, c.kind) << int(c.letter);
    EXPECT_EQ(Occurrences(opened.transcript, kKindPrompt), c.questions) << int(c.letter);
    EXPECT_EQ(Occurrences(opened.transcript, kInvalid), c.refusals) << int(c.letter);
    EXPECT_EQ(opened.answersLeft, 0u);
    EXPECT_TRUE(channels.IsOpen(kIndexChannel));
    EXPECT_TRUE(channels.IsOpen(kCoordinateChannel));
    // The coordinate records have the kind's length: the points read back.
    double v1 = 0, v2 = 0;
    // Record 8 starts at byte 7 * 16 = 112 in a geodetic file and at 7 * 8 = 56 in a Cartesian
    // one, so a wrong kind would not give this point.
    ReadPointRecord(channels, *opened.kind, 8, v1, v2);
    EXPECT_EQ(v1, 41);
    EXPECT_EQ(v2, -105.75);
  }
}

TEST(OpenDatabase, KindQuestionLayout) {
  TempDir dir;
  SmallDatabase('g').Write(dir / "MAP");
  files::Channels channels;
  testsupport::ScriptedConsole console({"x", "c"});
  // Earlier output makes the empty line before the first question visible in the transcript.
  console.WriteLine("BEFORE");
  ASSERT_EQ(OpenDatabase(channels, console, dir / "MAP"), 'C');
  // An empty line before each question; the refusal as a line of its own.
  EXPECT_EQ(console.Transcript(),
            std::string("BEFORE\n\n") + kKindPrompt + "x\n" + kInvalid + "\n\n" + kKindPrompt +
                "c\n");
}

// "Q" is refused, so the input ends at the second question. The exception has to pass through the
// opening without leaving either channel open behind it.
TEST(OpenDatabase, InputEndingAtTheQuestionLeavesNothingOpen) {
  TempDir dir;
  SmallDatabase('\0').Write(dir / "MAP");
  files::Channels channels;
  testsupport::ScriptedConsole console({"Q"});
  EXPECT_THROW(OpenDatabase(channels, console, dir / "MAP"), console::InputEnded);
  EXPECT_FALSE(channels.IsOpen(kIndexChannel));
  EXPECT_FALSE(channels.IsOpen(kCoordinateChannel));
}

// A missing file is an ordinary outcome: a message and no kind, not an exception. With both files
// gone the index is the one named.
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
    // Taken after the unlinks, so that a difference later on can only come from the opening
    // itself, such as an open that creates the file it fails to find.
    const std::vector<std::string> before = Entries(dir.Path());
    files::Channels channels;
    // The answer is there to be left over: one remaining line proves that the kind question was
    // not reached.
    const Opened opened = Open(channels, dir / "ROADS", {"G"});
    EXPECT_EQ(opened.kind, std::nullopt);
    EXPECT_EQ(opened.transcript, "FILE NOT FOUND: " + (dir / c.shown) + "\n");
    EXPECT_EQ(opened.answersLeft, 1u);
    EXPECT_EQ(Entries(dir.Path()), before);
    EXPECT_FALSE(channels.IsOpen(kIndexChannel));
    EXPECT_FALSE(channels.IsOpen(kCoordinateChannel));
  }
}

// The caller asks for ROADS, but the channels must carry the names as they stand in the directory.
// The unchanged listing shows that no second file was made under the requested spelling. In it
// "roads.Lsf" comes first because capital L sorts before small n.
TEST(OpenDatabase, NamesMatchIgnoringCase) {
  TempDir dir;
  DorvaDatabase db = SmallDatabase('C');
  db.indexExtension = ".ndx";
  db.coordinateExtension = ".Lsf";
  db.Write(dir / "roads");
  files::Channels channels;
  const Opened opened = Open(channels, dir / "ROADS");
  EXPECT_EQ(opened.kind, 'C');
  EXPECT_EQ(channels.FileName(kIndexChannel), dir / "roads.ndx");
  EXPECT_EQ(channels.FileName(kCoordinateChannel), dir / "roads.Lsf");
  EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"roads.Lsf", "roads.ndx"}));
}

// An ambiguous name is reported like a missing one, under the name that was asked for, so the
// operator is not given an arbitrary file of the two.
TEST(OpenDatabase, TwoCandidatesAreNotGuessedBetween) {
  TempDir dir;
  SmallDatabase('C').Write(dir / "roads");
  WriteFileBytes(dir / "Roads.NDX", "");
  files::Channels channels;
  // "roads.NDX" and "Roads.NDX" both match ROADS.NDX.
  const Opened opened = Open(channels, dir / "ROADS");
  EXPECT_EQ(opened.kind, std::nullopt);
  EXPECT_EQ(opened.transcript, "FILE NOT FOUND: " + (dir / "ROADS.NDX") + "\n");
}

// Failures other than a missing file are thrown as FileFailure with a code and the open operation,
// instead of ending in the "FILE NOT FOUND" message. Whichever of the two files is at fault, both
// channels must be closed afterwards.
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
      // The link points to itself, so following it cannot reach a file.
      ASSERT_EQ(::symlink("MAP.NDX", (dir / "MAP.NDX").c_str()), 0);
    } else if (what == "coordinate directory") {
      // A complete database is written first and then only its coordinate file is replaced by a
      // directory, so that the index is good and the failure lies with the second file.
      SmallDatabase('C').Write(dir / "MAP");
      ::unlink((dir / "MAP.LSF").c_str());
      ASSERT_EQ(::mkdir((dir / "MAP.LSF").c_str(), 0755), 0);
    } else {
      WriteFileBytes(dir / "FILE", "");
      // FILE is a plain file, so the path cannot pass through it; this is told apart from an
      // access error by its own code.
      name = dir / "FILE/MAP";
    }
    files::Channels channels;
    testsupport::ScriptedConsole console({});
    try {
      OpenDatabase(channels, console, name);
      // Reached only when nothing was thrown. The try block is used because the code and operation
      // of the exception are checked as well.
      ADD_FAILURE() << c.what << ": no failure";
    } catch (const files::FileFailure& failure) {
      EXPECT_EQ(failure.code, c.code) << c.what;
      EXPECT_EQ(failure.operation, files::Operation::kOpen) << c.what;
    }
    EXPECT_FALSE(channels.IsOpen(kIndexChannel)) << c.what;
    EXPECT_FALSE(channels.IsOpen(kCoordinateChannel)) << c.what;
  }
}

// The item count is a real and keeps its fraction, and blanks at the end of the title are dropped.
// The first corner value separates the kinds: 40.000000000000014 must come back unchanged from a
// geodetic file, while a Cartesian one can only give 40.
TEST(ReadDatabaseHeader, CountTitleAndCorners) {
  for (char kind : {'G', 'C'}) {
    TempDir dir;
    DorvaDatabase db{kind};
    db.itemCount = 2.5f;
    db.title = kind == 'G' ? "ROCKY MTNS  " : "LOTS";
    db.corners = {{{40.000000000000014, -105.1}, {41.3, -104.9}, {-0.1, 1e10}, {0, 7}}};
    db.Write(dir / "MAP");
    files::Channels channels;
    ASSERT_EQ(Open(channels, dir / "MAP").kind, kind);
    const DatabaseHeader header = ReadDatabaseHeader(channels, kind);
    EXPECT_EQ(header.itemCount, 2.5f);
    EXPECT_EQ(header.title, kind == 'G' ? "ROCKY MTNS" : "LOTS");
    // The header numbers corners and their two values from 1, the fixture's list from 0.
    for (int i = 1; i <= 4; ++i) {
      const double want1 = db.corners[i - 1].value1;
      const double want2 = db.corners[i - 1].value2;
      // Cartesian corners are 4-byte reals widened exactly.
      EXPECT_EQ(header.storedCorner[i][1], kind == 'G' ? want1 : double(float(want1))) << i;
      EXPECT_EQ(header.storedCorner[i][2], kind == 'G' ? want2 : double(float(want2))) << i;
    }
  }
}

TEST(ReadDatabaseHeader, CountsAsStoredAndTruncatedFilesAsZeros) {
  // The count is handed on without a check, so callers can meet zero, negative and huge values.
  for (float count : {0.0f, -3.0f, 1e30f}) {
    TempDir dir;
    DorvaDatabase db{'C'};
    db.itemCount = count;
    db.Write(dir / "MAP");
    files::Channels channels;
    ASSERT_EQ(Open(channels, dir / "MAP").kind, 'C');
    EXPECT_EQ(ReadDatabaseHeader(channels, 'C').itemCount, count);
  }
  // A coordinate file cut inside corner 2: its second value and later
  // corners read as zeros.
  TempDir dir;
  DorvaDatabase db{'G'};
  db.title = "T";
  db.corners = {{{1, 2}, {3, 4}, {5, 6}, {7, 8}}};
  // Title and corner 1 take 16 bytes each, and 8 more leave just the first value of corner 2.
  db.coordinateBytes = 16 + 16 + 8;
  db.Write(dir / "MAP");
  files::Channels channels;
  ASSERT_EQ(Open(channels, dir / "MAP").kind, 'G');
  const DatabaseHeader header = ReadDatabaseHeader(channels, 'G');
  EXPECT_EQ(header.title, "T");
  EXPECT_EQ(header.storedCorner[1][1], 1);
  EXPECT_EQ(header.storedCorner[1][2], 2);
  EXPECT_EQ(header.storedCorner[2][1], 3);
  EXPECT_EQ(header.storedCorner[2][2], 0);
  EXPECT_EQ(header.storedCorner[4][1], 0);
}

// The count is last - first + 1, rounded and held to 16 bits, then cut to the buffer of 5000
// points. A cut also moves the last record: 10 to 6009 would be 6000 points, so the count becomes
// 5000 and the last record 10 + 4999 = 5009. Zero and negative counts are returned with the last
// record untouched, so callers must expect them.
TEST(ReadIndexRecord, PointCountsAndTheirCut) {
  // So large that adding 4999 to it changes nothing in a 4-byte real, which is why the cut range
  // starting at -kHuge also ends at -kHuge.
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
    // The items get no points; their record numbers are overwritten with the case's values, since
    // only the index is read here.
    auto& item = db.AddItem(42, 7.5f);
    item.firstRecord = c.first;
    item.lastRecord = c.last;
    item.fifthValue = -1;
  }
  db.Write(dir / "MAP");
  files::Channels channels;
  ASSERT_EQ(Open(channels, dir / "MAP").kind, 'C');
  // Items are numbered from 1, so item k belongs to case k - 1.
  for (std::size_t k = 1; k <= std::size(cases); ++k) {
    const Case& c = cases[k - 1];
    const IndexRecord item = ReadIndexRecord(channels, static_cast<float>(k));
    EXPECT_EQ(item.firstPointRecord, c.first) << k;
    EXPECT_EQ(item.lastPointRecord, c.wantLast) << k;
    EXPECT_EQ(item.pointCount, c.count) << k;
    EXPECT_EQ(item.typeCode, 42) << k;
    EXPECT_EQ(item.itemValue, 7.5f) << k;
    EXPECT_EQ(item.fifthValue, -1) << k;
  }
}

// Past the end of the file the fields are zeros but the count is still computed, giving 1. A
// number that names no record, such as item -1, gives a count of 0 instead, so a count of 1 alone
// does not prove that an item exists.
TEST(ReadIndexRecord, PastTheEndAndTruncatedRecordsAreZeros) {
  TempDir dir;
  DorvaDatabase db{'C'};
  db.AddItem(5, 1, {{1, 1}, {2, 2}});
  db.AddItem(6, 2, {{3, 3}});
  // The header claims five items though two were written, so items 3 and 4 lie within the claimed
  // count and yet beyond the file.
  db.itemCount = 5;
  db.indexBytes = 20 + 20 + 6;  // item 2 keeps its first record number only
  db.Write(dir / "MAP");
  files::Channels channels;
  ASSERT_EQ(Open(channels, dir / "MAP").kind, 'C');
  const IndexRecord first = ReadIndexRecord(channels, 1);
  EXPECT_EQ(first.firstPointRecord, 6);
  EXPECT_EQ(first.pointCount, 2);
  // Item 1 used point records 6 and 7, so this one starts at 8. Its last record reads as zero, and
  // the count becomes 0 - 8 + 1 = -7.
  const IndexRecord cut = ReadIndexRecord(channels, 2);
  EXPECT_EQ(cut.firstPointRecord, 8);
  EXPECT_EQ(cut.lastPointRecord, 0);
  EXPECT_EQ(cut.typeCode, 0);
  EXPECT_EQ(cut.pointCount, -7);
  for (float k : {3.0f, 4.0f, 1e30f, std::numeric_limits<float>::infinity()}) {
    const IndexRecord beyond = ReadIndexRecord(channels, k);
    EXPECT_EQ(beyond.firstPointRecord, 0) << k;
    EXPECT_EQ(beyond.lastPointRecord, 0) << k;
    EXPECT_EQ(beyond.pointCount, 1) << k;  // 0 - 0 + 1
  }
  // An item number that names no record reads as zeros too.
  EXPECT_EQ(ReadIndexRecord(channels, -1).pointCount, 0);
}

TEST(ReadPointRecord, StoredOrderZerosBeyondAndNoRecordBelowOne) {
  for (char kind : {'G', 'C'}) {
    TempDir dir;
    DorvaDatabase db = SmallDatabase(kind);
    // Cut inside the last point: its second value is gone.
    db.coordinateBytes = 8 * static_cast<std::uint64_t>(db.CoordinateRecordLength()) - 1;
    db.Write(dir / "MAP");
    files::Channels channels;
    ASSERT_EQ(Open(channels, dir / "MAP").kind, kind);
    // The order matters: the last case reads a corner after the short, distant and invalid
    // records, showing that those reads leave the channel usable. The 64-bit limits are included
    // because a byte offset computed from them, (record - 1) * length, would overflow.
    const struct {
      std::int64_t record;
      double value1;
      double value2;
    } cases[] = {
        {6, 40.5, -105.25},
        {7, 40.75, -105.5},
        {8, 41, 0},  // short last record
        {9, 0, 0},
        {1000000, 0, 0},
        {std::numeric_limits<std::int64_t>::max(), 0, 0},
        {0, 0, 0},
        {-5, 0, 0},
        {std::numeric_limits<std::int64_t>::min(), 0, 0},
        {2, 1, 2},  // back to a corner
    };
    for (const auto& c : cases) {
      // Starting from -99 shows that the zeros are written by the call and not left from before.
      double v1 = -99, v2 = -99;
      ReadPointRecord(channels, kind, c.record, v1, v2);
      EXPECT_EQ(v1, c.value1) << kind << " " << c.record;
      // Record 8 is cut one byte short: the lost byte is its exponent.
      EXPECT_EQ(v2, c.value2) << kind << " " << c.record;
    }
  }
}

// The text form must build the same kind of database as the code does, including damage. 0x67 is
// the letter 'g', which does not settle the kind, so the opening below needs the answer "C". The
// 56 bytes kept are seven 8-byte records: title, four corners and the first item's two points.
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
  ASSERT_EQ(Open(channels, dir / "SMALL", {"C"}).kind, 'C');
  const DatabaseHeader header = ReadDatabaseHeader(channels, 'C');
  EXPECT_EQ(header.itemCount, 2.5f);
  EXPECT_EQ(header.title, "SMALL MA");  // 8 bytes of a Cartesian record
  EXPECT_EQ(header.storedCorner[3][1], 100);
  EXPECT_EQ(header.storedCorner[3][2], 50);
  const IndexRecord first = ReadIndexRecord(channels, 1);
  EXPECT_EQ(first.firstPointRecord, 6);
  EXPECT_EQ(first.lastPointRecord, 7);
  EXPECT_EQ(first.fifthValue, 9);
  const IndexRecord second = ReadIndexRecord(channels, 2);
  EXPECT_EQ(second.firstPointRecord, 0);
  // The overridden record numbers give -2 - 0 + 1 = -1, although the item has a point.
  EXPECT_EQ(second.pointCount, -1);
  double v1 = 0, v2 = 0;
  ReadPointRecord(channels, 'C', 7, v1, v2);
  EXPECT_EQ(v1, 3.5);
  EXPECT_EQ(v2, 4.5);
  ReadPointRecord(channels, 'C', 8, v1, v2);  // cut off
  EXPECT_EQ(v1, 0);

  // Each text breaks one rule: a corner with one value, a point with no item before it, an item
  // without its second value, an unknown word, a count that is no number, an unknown key and a
  // kind of two letters.
  for (const char* bad : {"corner 1", "point 1 2", "item 5", "frobnicate", "items x",
                          "item 1 2 colour=3", "kind GG"}) {
    EXPECT_THROW(testsupport::ParseDorvaDescription(bad), std::invalid_argument) << bad;
  }
}

}  // namespace
}  // namespace quintaro::mapdb
