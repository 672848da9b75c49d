// The one item reader over databases in memory: the walk and the read by
// number agree, each item's class, held, kept and refused points, its
// output points and label point, points counted only, a projection's
// refusals left out in order, implausible points judged as stored, a failed
// read.
#include "mapdb/item_reader.h"

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "mapdb/database.h"
#include "projlib/projection.h"
#include "tests/mapdb/memory_files.h"
#include "tests/support/dorva_writer.h"

namespace quintaro::mapdb {
namespace {

using Step = ItemReader::Step;
using testsupport::DorvaDatabase;
using testsupport::DorvaPoint;

class Recorded : public projlib::Messages {
 public:
  void Line(std::string_view text) override { lines.emplace_back(text); }
  std::vector<std::string> lines;
};

std::vector<DorvaPoint> Line(int n) {
  std::vector<DorvaPoint> points;
  for (int j = 1; j <= n; ++j) points.push_back({10.0 * j, -1.0 * j});
  return points;
}

// Items of several classes, one of them skipped.
DorvaDatabase Classes() {
  DorvaDatabase db{'C'};
  db.AddItem(5, 1, Line(7));                         // 1: a line, label at point 4
  db.AddItem(550, 2, Line(6));                       // 2: label series, labels 3 and 5
  db.AddItem(150, 3, Line(1)).firstRecord = 0;       // 3: skipped
  db.AddItem(350, 4, Line(3));                       // 4: site series, every point
  db.AddItem(900, 5, Line(2));                       // 5: no class
  return db;
}

std::vector<int> OutputPoints(const ItemReader& item) {
  std::vector<int> points;
  for (int j = item.FirstOutputPoint(); j != 0; j = item.NextOutputPoint(j)) points.push_back(j);
  return points;
}

TEST(ItemReader, WalkClassesAndOutputPoints) {
  testsupport::Files files = testsupport::Bytes(Classes());
  Opened<Database> read = ReadDatabase(files.index, files.coordinates, DatabaseKind::kCartesian);
  ASSERT_EQ(read.status, HeaderStatus::kRead);
  ItemReader item(*read.next);
  const struct {
    Step step;
    ItemClass itemClass;  // kNone also for no class (Class() nullptr)
    std::vector<int> output;
  } expected[] = {
      {Step::kItem, ItemClass::kVector, {1}},
      {Step::kItem, ItemClass::kLabelSeries, {3, 5}},
      {Step::kSkipped, ItemClass::kSingleSite, {}},
      {Step::kItem, ItemClass::kSiteSeries, {1, 2, 3}},
      {Step::kItem, ItemClass::kNone, {}},
  };
  for (std::size_t k = 0; k < std::size(expected); ++k) {
    SCOPED_TRACE(k + 1);
    ASSERT_EQ(item.Next(), expected[k].step);
    EXPECT_EQ(item.Item(), static_cast<std::int64_t>(k + 1));
    EXPECT_EQ(item.Class() != nullptr ? item.Class()->itemClass : ItemClass::kNone,
              expected[k].itemClass);
    if (expected[k].step == Step::kSkipped) continue;
    ASSERT_TRUE(item.LoadPoints());
    EXPECT_EQ(item.Kept(), item.Loaded().held);
    EXPECT_EQ(item.Refused(), 0);
    // Kept as stored, from X[1] on.
    EXPECT_EQ(item.Points().X[1], 10.0);
    EXPECT_EQ(item.Points().Y[item.Kept()], -1.0 * item.Kept());
    if (expected[k].itemClass != ItemClass::kVector && expected[k].itemClass != ItemClass::kNone) {
      EXPECT_EQ(OutputPoints(item), expected[k].output);
    }
  }
  ASSERT_EQ(item.Next(), Step::kEnd);
  EXPECT_EQ(item.ItemsHeld(), 5);
  EXPECT_FALSE(item.IndexEnds());

  // Item 1 by its number, after the walk: its label point is its point 4.
  ASSERT_EQ(item.Read(1), Step::kItem);
  ASSERT_TRUE(item.LoadPoints());
  ASSERT_TRUE(item.Label().has_value());
  EXPECT_EQ(item.Label()->x, 40.0);
  EXPECT_EQ(item.Label()->y, -4.0);
  EXPECT_EQ(item.Read(6), Step::kEnd);
  EXPECT_EQ(item.Next(), Step::kEnd);  // the walk stays over
  item.Restart();
  EXPECT_EQ(item.Next(), Step::kItem);
  EXPECT_EQ(item.Item(), 1);
}

// Points counted, not decoded: what the coordinate file holds, nothing kept.
TEST(ItemReader, PointsCountedOnly) {
  DorvaDatabase db = Classes();
  db.coordinateBytes = (5 + 7 + 2) * 8;  // item 2 keeps 2 of its 6 points
  testsupport::Files files = testsupport::Bytes(db);
  Opened<Database> read = ReadDatabase(files.index, files.coordinates, DatabaseKind::kCartesian);
  ASSERT_EQ(read.status, HeaderStatus::kRead);
  ItemReader item(*read.next);
  ASSERT_EQ(item.Next(), Step::kItem);
  ASSERT_EQ(item.Next(), Step::kItem);
  ASSERT_TRUE(item.LoadPoints(PointReading::kCounted));
  EXPECT_EQ(item.Loaded().count, 6);
  EXPECT_EQ(item.Loaded().held, 2);
  EXPECT_TRUE(item.Loaded().Damaged());
  EXPECT_EQ(item.Kept(), 0);
  EXPECT_FALSE(item.Label().has_value());
  ASSERT_TRUE(item.LoadPoints());
  EXPECT_EQ(item.Kept(), 2);
}

// Mercator (code 4) on a sphere of radius 6370.997 km.
projlib::ProjectionParameters SphereMercator() {
  projlib::ProjectionParameters mercator;
  mercator.code = 4;
  mercator.param[1] = mercator.param[2] = 6370.997;
  return mercator;
}

// A geodetic item through a projection: the refused point left out, the
// others scaled in their order, the messages in the order of the points;
// without a projection, longitude and latitude as stored.
TEST(ItemReader, GeodeticPointsProjectedOrAsStored) {
  DorvaDatabase db{'G'};
  db.AddItem(5, 1, {{40, -105}, {90, -100}, {10, -80}});  // latitude, longitude
  testsupport::Files files = testsupport::Bytes(db);
  Opened<Database> read = ReadDatabase(files.index, files.coordinates, DatabaseKind::kGeodetic);
  ASSERT_EQ(read.status, HeaderStatus::kRead);
  const projlib::ProjectionParameters mercator = SphereMercator();
  projlib::Projection projection(mercator);
  Recorded messages;
  ItemReader item(*read.next, projection, messages);
  ASSERT_EQ(item.Next(), Step::kItem);
  ASSERT_TRUE(item.LoadPoints());
  EXPECT_EQ(item.Loaded().held, 3);
  EXPECT_EQ(item.Kept(), 2);
  EXPECT_EQ(item.Refused(), 1);
  EXPECT_EQ(messages.lines,
            std::vector<std::string>{"TRANSFORMATION CANNOT BE COMPUTED AT THE POLES"});
  projlib::Projection single(mercator);
  Recorded ignored;
  for (const auto& [j, lon, lat] : {std::tuple{1, -105.0, 40.0}, std::tuple{2, -80.0, 10.0}}) {
    projlib::TransformOutput out;
    ASSERT_TRUE(single.Transform({lon, lat}, out, ignored));
    EXPECT_NEAR(item.Points().X[j], out.x * projlib::kOutputScale, 1e-6) << j;
    EXPECT_NEAR(item.Points().Y[j], out.y * projlib::kOutputScale, 1e-6) << j;
  }

  testsupport::Files again = testsupport::Bytes(db);
  Opened<Database> stored = ReadDatabase(again.index, again.coordinates, DatabaseKind::kGeodetic);
  ASSERT_EQ(stored.status, HeaderStatus::kRead);
  ItemReader unprojected(*stored.next);
  ASSERT_EQ(unprojected.Next(), Step::kItem);
  ASSERT_TRUE(unprojected.LoadPoints());
  EXPECT_EQ(unprojected.Kept(), 3);
  EXPECT_EQ(unprojected.Points().X[2], -100.0);
  EXPECT_EQ(unprojected.Points().Y[2], 90.0);
}

// Implausible points are judged as stored, before the projection: the same
// count with it as without, whether the projection refuses the point (a
// latitude beyond the pole) or not (a point far outside the corners); none
// when the points were only counted.
TEST(ItemReader, ImplausiblePointsJudgedAsStored) {
  DorvaDatabase db{'G'};
  // Latitude then longitude: a box 10 degrees wide and high.
  db.corners = {{{40, -110}, {40, -100}, {50, -100}, {50, -110}}};
  db.AddItem(5, 1, {{45, -105}, {91, -105}, {45, -121}, {45, -90}});
  db.AddItem(5, 2, {{41, -101}, {49, -109}});
  testsupport::Files files = testsupport::Bytes(db);
  Opened<Database> read = ReadDatabase(files.index, files.coordinates, DatabaseKind::kGeodetic);
  ASSERT_EQ(read.status, HeaderStatus::kRead);
  const projlib::ProjectionParameters mercator = SphereMercator();
  projlib::Projection projection(mercator);
  Recorded messages;
  ItemReader projected(*read.next, projection, messages);
  testsupport::Files again = testsupport::Bytes(db);
  Opened<Database> stored = ReadDatabase(again.index, again.coordinates, DatabaseKind::kGeodetic);
  ASSERT_EQ(stored.status, HeaderStatus::kRead);
  ItemReader asStored(*stored.next);
  for (ItemReader* item : {&projected, &asStored}) {
    ASSERT_EQ(item->Next(), Step::kItem);
    EXPECT_EQ(item->ImplausiblePoints(), 0);  // nothing decoded yet
    ASSERT_TRUE(item->LoadPoints(PointReading::kCounted));
    EXPECT_EQ(item->ImplausiblePoints(), 0);
    // Latitude 91 and longitude -121 (11 degrees west of a box 10 wide);
    // longitude -90 is exactly one width east of it.
    ASSERT_TRUE(item->LoadPoints());
    EXPECT_EQ(item->ImplausiblePoints(), 2);
    ASSERT_EQ(item->Next(), Step::kItem);
    ASSERT_TRUE(item->LoadPoints());
    EXPECT_EQ(item->ImplausiblePoints(), 0);
  }
  EXPECT_EQ(projected.Refused(), 0);
  ASSERT_EQ(projected.Read(1), Step::kItem);
  ASSERT_TRUE(projected.LoadPoints());
  EXPECT_EQ(projected.Refused(), 1);  // the latitude beyond the pole
  EXPECT_EQ(projected.ImplausiblePoints(), 2);

  // A Cartesian database: its points as stored, x = value 1, y = value 2.
  DorvaDatabase plane{'C'};
  plane.corners = {{{0, 0}, {100, 0}, {100, 50}, {0, 50}}};
  plane.AddItem(5, 1, {{50, 25}, {50, 101}, {-101, 25}, {200, -50}});
  testsupport::Files planeFiles = testsupport::Bytes(plane);
  Opened<Database> planeRead =
      ReadDatabase(planeFiles.index, planeFiles.coordinates, DatabaseKind::kCartesian);
  ASSERT_EQ(planeRead.status, HeaderStatus::kRead);
  ItemReader planeItem(*planeRead.next);
  ASSERT_EQ(planeItem.Next(), Step::kItem);
  ASSERT_TRUE(planeItem.LoadPoints());
  EXPECT_EQ(planeItem.ImplausiblePoints(), 2);  // y 101 and x -101
}

// A read that fails: the reader says so and keeps no point.
TEST(ItemReader, FailedReadKeepsNothing) {
  DorvaDatabase db{'C'};
  for (int k = 1; k <= 3; ++k) db.AddItem(5, static_cast<float>(k), Line(5000));
  testsupport::Files files = testsupport::Bytes(db);
  // Item 3 crosses into the second read-ahead window, whose read fails.
  files.coordinates.failFrom = 80 * 1024;
  Opened<Database> read = ReadDatabase(files.index, files.coordinates, DatabaseKind::kCartesian);
  ASSERT_EQ(read.status, HeaderStatus::kRead);
  ItemReader item(*read.next);
  ASSERT_EQ(item.Read(3), Step::kItem);
  EXPECT_FALSE(item.LoadPoints());
  EXPECT_TRUE(item.Loaded().failed);
  EXPECT_EQ(item.Kept(), 0);
}

}  // namespace
}  // namespace quintaro::mapdb
