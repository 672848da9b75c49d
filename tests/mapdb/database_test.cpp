// The database model over sources in memory: what a file holds decides
// what is a header, an item and a point, whatever the reads find on the
// way (a file that shrinks, short reads, a failure).
#include "mapdb/database.h"

#include "mapdb/item_cursor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/mapdb/memory_files.h"
#include "tests/support/dorva_writer.h"

namespace quintaro::mapdb {
namespace {

using testsupport::DorvaDatabase;

using testsupport::Bytes;
using testsupport::Files;
using testsupport::MemorySource;

// One item of `points` points from coordinate record 6 on, then a second
// item of two points.
DorvaDatabase TwoItems(char kind, int points) {
  DorvaDatabase db{kind};
  std::vector<testsupport::DorvaPoint> first;
  for (int j = 0; j < points; ++j) first.push_back({40.0 + j, -105.0 - j});
  db.AddItem(5, 1, first);
  db.AddItem(150, 2, {{1, 2}, {3, 4}});
  return db;
}

TEST(DatabaseHeader, FilesThatEndBeforeTheirHeaderRecords) {
  const struct Case {
    char kind;
    std::size_t indexBytes;
    std::size_t coordinateBytes;
    HeaderStatus status;
  } cases[] = {
      {'C', 20, 40, HeaderStatus::kRead},
      {'C', 19, 40, HeaderStatus::kIndexEndsBeforeHeader},
      {'C', 0, 40, HeaderStatus::kIndexEndsBeforeHeader},
      {'C', 20, 39, HeaderStatus::kCoordinatesEndBeforeCorners},
      {'G', 20, 80, HeaderStatus::kRead},
      {'G', 20, 79, HeaderStatus::kCoordinatesEndBeforeCorners},
      {'G', 20, 16, HeaderStatus::kCoordinatesEndBeforeCorners},
      {'G', 20, 0, HeaderStatus::kCoordinatesEndBeforeCorners},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.indexBytes << " " << c.coordinateBytes);
    DorvaDatabase db{c.kind};
    db.indexBytes = c.indexBytes;
    db.coordinateBytes = c.coordinateBytes;
    Files files = Bytes(db);
    EXPECT_EQ(ReadDatabase(files.index, files.coordinates, *KindFromLetter(c.kind)).status,
              c.status);
  }
}

// Item k is index record k + 1: the items end before the first record the
// index file does not hold, whatever ItemCount says.
TEST(DatabaseItems, EndBeforeTheFirstIndexRecordNotHeld) {
  const struct Case {
    float itemCount;
    std::size_t indexBytes;  // of a database of 4 items
    std::int64_t counted;
    std::int64_t held;
    std::int64_t inFile() const { return static_cast<std::int64_t>(indexBytes / 20) - 1; }
  } cases[] = {
      {4, 100, 4, 4},       {3, 100, 3, 3},       {2.5f, 100, 2, 2},
      {4, 99, 4, 3},        // cut inside item 4
      {4, 80, 4, 3},        // at a record boundary
      {4, 21, 4, 0},        {1e30f, 100, kMaxItemNumber, 4},
      {0, 100, 0, 0},       {-3, 100, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.itemCount << " " << c.indexBytes);
    DorvaDatabase db{'C'};
    for (int k = 0; k < 4; ++k) db.AddItem(5, 1, {{1, 2}});
    db.itemCount = c.itemCount;
    db.indexBytes = c.indexBytes;
    Files files = Bytes(db);
    Opened<Database> read = ReadDatabase(files.index, files.coordinates, DatabaseKind::kCartesian);
    ASSERT_EQ(read.status, HeaderStatus::kRead);
    Database& database = *read.next;
    EXPECT_EQ(database.CountedItems(), c.counted);
    EXPECT_EQ(database.IndexItems(), c.held);
    IndexRecord record;
    for (std::int64_t k = 1; k <= c.held; ++k) {
      EXPECT_EQ(database.ReadItem(k, record), ItemStatus::kItem) << k;
    }
    EXPECT_EQ(database.ReadItem(c.inFile() + 1, record), ItemStatus::kNotHeld);
  }
}

// The walk that every view takes: skipped items are given as such, the
// walk ends at the count or before the first index record not held, says
// which, and a failure ends it for good.
TEST(ItemCursor, SkipsEndsAndTellsWhy) {
  DorvaDatabase db{'C'};
  db.AddItem(5, 1, {{1, 2}});
  db.AddItem(5, 2, {{1, 2}}).firstRecord = 0;  // no points: skipped
  db.AddItem(5, 3, {{1, 2}});
  using Step = ItemCursor::Step;
  const struct Case {
    float itemCount;
    std::size_t indexBytes;
    std::vector<Step> steps;
    std::int64_t held;
    bool ends;
  } cases[] = {
      {3, 80, {Step::kItem, Step::kSkipped, Step::kItem, Step::kEnd, Step::kEnd}, 3, false},
      {2, 80, {Step::kItem, Step::kSkipped, Step::kEnd}, 2, false},
      {1e30f, 80, {Step::kItem, Step::kSkipped, Step::kItem, Step::kEnd}, 3, true},
      {3, 79, {Step::kItem, Step::kSkipped, Step::kEnd}, 2, true},
      {0, 80, {Step::kEnd}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.itemCount << " " << c.indexBytes);
    DorvaDatabase cut = db;
    cut.itemCount = c.itemCount;
    cut.indexBytes = c.indexBytes;
    Files files = Bytes(cut);
    Opened<Database> read = ReadDatabase(files.index, files.coordinates, DatabaseKind::kCartesian);
    ASSERT_EQ(read.status, HeaderStatus::kRead);
    Database& database = *read.next;
    ItemCursor cursor(database);
    for (int pass = 0; pass < 2; ++pass) {
      IndexRecord record;
      for (std::size_t i = 0; i < c.steps.size(); ++i) {
        EXPECT_EQ(cursor.Next(record), c.steps[i]) << i;
        if (c.steps[i] != Step::kEnd) {
          EXPECT_EQ(cursor.Item(), static_cast<std::int64_t>(i + 1));
        }
      }
      EXPECT_EQ(cursor.ItemsHeld(), c.held);
      EXPECT_EQ(cursor.IndexEnds(), c.ends);
      cursor.Restart();
    }
  }
  // A view's own last item ends the walk sooner, and is no end of the
  // index.
  Files files = Bytes(db);
  Opened<Database> read = ReadDatabase(files.index, files.coordinates, DatabaseKind::kCartesian);
  ASSERT_EQ(read.status, HeaderStatus::kRead);
  Database& database = *read.next;
  ItemCursor cursor(database, 2);
  IndexRecord record;
  EXPECT_EQ(cursor.Next(record), Step::kItem);
  EXPECT_EQ(cursor.Next(record), Step::kSkipped);
  EXPECT_EQ(cursor.Next(record), Step::kEnd);
  EXPECT_FALSE(cursor.IndexEnds());
}

// The points of an item that the coordinate file holds, in order, named:
// a geodetic point as x longitude, y latitude.
TEST(DatabasePoints, AnItemKeepsThePointsBeforeTheEndOfTheFile) {
  const struct Case {
    char kind;
    std::int64_t coordinateRecords;  // whole records kept (6 to 10: item 1)
    int extraBytes;                  // and the start of the next one
    float first;                     // first record of item 1 (the rounding road)
    int held;
  } cases[] = {
      {'G', 12, 0, 6, 5},    {'G', 10, 0, 6, 5}, {'G', 9, 0, 6, 4},  {'G', 8, 15, 6, 3},
      {'G', 5, 8, 6, 0},     {'C', 8, 7, 6, 3},  {'C', 8, 0, 6.5f, 3}, {'C', 12, 0, 6.5f, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.coordinateRecords << "+"
                                    << c.extraBytes << " from " << c.first);
    DorvaDatabase db = TwoItems(c.kind, 5);
    const auto length = static_cast<std::uint64_t>(db.CoordinateRecordLength());
    db.coordinateBytes = static_cast<std::uint64_t>(c.coordinateRecords) * length +
                         static_cast<std::uint64_t>(c.extraBytes);
    Files files = Bytes(db);
    Opened<Database> read = ReadDatabase(files.index, files.coordinates, *KindFromLetter(c.kind));
    ASSERT_EQ(read.status, HeaderStatus::kRead);
    Database& database = *read.next;
    IndexRecord record;
    ASSERT_EQ(database.ReadItem(1, record), ItemStatus::kItem);
    record.firstPointRecord = c.first;  // 6.5 rounds to 6, 7.5 to 8, ...: records 6, 8, 8, 10, 10
    std::vector<double> x(kPointBufferSize, -1), y(kPointBufferSize, -1);
    LoadedPoints loaded;
    database.LoadPoints(record, std::span<double, kPointBufferSize>(x),
                        std::span<double, kPointBufferSize>(y), loaded);
    EXPECT_EQ(loaded.count, 5);
    EXPECT_EQ(loaded.held, c.held);
    EXPECT_EQ(loaded.Damaged(), c.held < 5);
    EXPECT_FALSE(loaded.failed);
    const bool rounding = c.first != std::floor(c.first);
    for (int j = 0; j < loaded.held; ++j) {
      const int stored = rounding ? (j == 0 ? 0 : (j + 1) / 2 * 2) : j;
      const double latitudeOrX = 40.0 + stored;
      const double longitudeOrY = -105.0 - stored;
      EXPECT_EQ(x[j], c.kind == 'G' ? longitudeOrY : latitudeOrX) << j;
      EXPECT_EQ(y[j], c.kind == 'G' ? latitudeOrX : longitudeOrY) << j;
    }
    for (int j = loaded.held; j < 5; ++j) EXPECT_EQ(x[j], -1) << "left untouched " << j;
    LoadedPoints checked;
    database.CheckPoints(record, checked);
    EXPECT_EQ(checked.held, loaded.held);
  }
}

// The size said at open is not the last word: a file that loses its tail
// while it is read gives the records it still holds, never zeros; short
// reads are read on; a failed read is a failure.
TEST(DatabasePoints, ShrinkingShortAndFailingReads) {
  constexpr int kPoints = 5000;
  const DorvaDatabase db = TwoItems('G', kPoints);
  // Item k of `files`, loaded through a model of its own.
  std::vector<double> x(kPoints), y(kPoints);
  const auto load = [&](Files& files, std::int64_t k) {
    Opened<Database> read = ReadDatabase(files.index, files.coordinates, DatabaseKind::kGeodetic);
    EXPECT_EQ(read.status, HeaderStatus::kRead);
    IndexRecord record;
    EXPECT_EQ(read.next->ReadItem(k, record), ItemStatus::kItem);
    LoadedPoints loaded;
    read.next->LoadPoints(record, std::span<double, kPoints>(x), std::span<double, kPoints>(y),
                          loaded);
    return loaded;
  };
  {
    // From the first read on, the file keeps records 1 to 1000 only.
    Files files = Bytes(db);
    files.coordinates.shrinkAfterReads = 0;
    files.coordinates.shrinkTo = 1000 * 16;
    const LoadedPoints loaded = load(files, 1);
    EXPECT_EQ(loaded.held, 1000 - 5);
    EXPECT_EQ(y[994], 40.0 + 994);
    EXPECT_FALSE(loaded.failed);
  }
  {
    // Reads that give less than asked are read on.
    Files files = Bytes(db);
    files.coordinates.readLimit = 1000;
    files.index.readLimit = 7;
    const LoadedPoints loaded = load(files, 1);
    EXPECT_EQ(loaded.held, kPoints);
    EXPECT_EQ(x[kPoints - 1], -105.0 - (kPoints - 1));
  }
  {
    // Item 3 lies in the second window, whose read fails part-way.
    DorvaDatabase three = db;
    three.items.push_back(db.items[0]);
    Files files = Bytes(three);
    files.coordinates.readLimit = 1000;
    files.coordinates.failFrom = 100000;
    const LoadedPoints loaded = load(files, 3);
    EXPECT_TRUE(loaded.failed);
    EXPECT_LT(loaded.held, kPoints);
    files.index.failFrom = 0;
    EXPECT_EQ(ReadDatabase(files.index, files.coordinates, DatabaseKind::kGeodetic).status,
              HeaderStatus::kReadFailed);
  }
}

// Every record of a file of several windows, forward and backward, and
// runs that stop at the end of a window or of the file.
TEST(RecordWindow, EveryRecordInAnyOrderAndRunsToTheWindowsEnd) {
  constexpr std::size_t kLength = 20;
  constexpr std::size_t kRecords = 20000;
  std::string bytes(kLength * kRecords - 7, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 251);
  MemorySource source(bytes);
  RecordWindow window(source, kLength);
  ASSERT_TRUE(window.Open());
  EXPECT_EQ(window.RecordsHeld(), kRecords - 1);  // the short last one is not held
  const auto expected = [&](std::size_t r) { return bytes.substr((r - 1) * kLength, kLength); };
  RecordStatus status;
  for (std::size_t r = 1; r < kRecords; r += 3) {
    const std::uint8_t* record = window.Record(static_cast<std::int64_t>(r), status);
    ASSERT_NE(record, nullptr) << r;
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(record), kLength), expected(r)) << r;
  }
  for (std::size_t r = kRecords - 1; r >= 1; r -= 7) {
    const std::uint8_t* record = window.Record(static_cast<std::int64_t>(r), status);
    ASSERT_NE(record, nullptr) << r;
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(record), kLength), expected(r)) << r;
    if (r <= 7) break;
  }
  for (std::int64_t r : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{20000},
                         std::numeric_limits<std::int64_t>::max()}) {
    EXPECT_EQ(window.Record(r, status), nullptr) << r;
    EXPECT_EQ(status, RecordStatus::kNotHeld) << r;
  }
  std::size_t got = 0;
  std::size_t total = 0;
  for (std::int64_t r = 1; r < static_cast<std::int64_t>(kRecords);
       r += static_cast<std::int64_t>(got)) {
    const std::uint8_t* run = window.Run(r, 5000, got, status);
    ASSERT_NE(run, nullptr) << r;
    ASSERT_GE(got, 1u);
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(run), got * kLength),
              bytes.substr(static_cast<std::size_t>(r - 1) * kLength, got * kLength));
    total += got;
  }
  EXPECT_EQ(total, kRecords - 1);
}

}  // namespace
}  // namespace quintaro::mapdb
