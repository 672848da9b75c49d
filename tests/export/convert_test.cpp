// The item loop: the classes of type codes, how many items it converts, the
// progress counter and the short-item messages on the screen, the 5000-point
// cut, geodetic points (refused ones left out), a write failure part-way and
// a read failure inside an item.
//
// Expected lines are written by hand from the record layouts; the projected
// coordinates of the geodetic test are computed in the test from the
// spherical Mercator formulas, independently of the projection library.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "export/grass_files.h"
#include "export/item_loop.h"
#include "mapdb/classes.h"
#include "mapdb/records.h"
#include "tests/export/export_fixture.h"
#include "tests/support/scripted_console.h"

namespace quintaro::exporter {
namespace {

using mapdb::ClassifyItem;
using mapdb::ItemClass;
using mapdb::ItemClassRange;
using mapdb::kMaxItemNumber;
using mapdb::LastItemNumber;
using testing::LoopState;
using testing::OutputFiles;
using testsupport::SplitCrLf;
using testsupport::DorvaDatabase;
using testsupport::DorvaPoint;

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

TEST(LastItemNumber, LargestWholeNumberNotAboveTheCount) {
  struct Case {
    float itemCount;
    std::int64_t last;
  };
  const Case cases[] = {
      {0.0f, 0},
      {0.999f, 0},
      {-3.0f, 0},
      {1.0f, 1},
      {2.5f, 2},
      {16777216.0f, 16777216},
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {-std::numeric_limits<float>::infinity(), 0},
      {std::numeric_limits<float>::infinity(), kMaxItemNumber},
      {3e38f, kMaxItemNumber},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.itemCount);
    EXPECT_EQ(LastItemNumber(c.itemCount), c.last);
  }
}

// Every bound of every class range, and the codes half a unit beyond them:
// the bounds are inclusive and a code between two ranges is in no class.
// The codes of no class, converted as one-point items, leave nothing.
TEST(ItemClasses, BoundsAndTheCodesBetweenTheRanges) {
  struct Case {
    float typeCode;
    std::optional<ItemClass> itemClass;  // nullopt: no class
    char labelLetter;
  };
  constexpr auto kNo = std::nullopt;
  const Case cases[] = {
      {-5.0f, kNo, 0},
      {0.0f, kNo, 0},
      {0.5f, kNo, 0},
      {1.0f, ItemClass::kVector, 'L'},
      {99.0f, ItemClass::kVector, 'L'},
      {99.5f, kNo, 0},
      {100.0f, ItemClass::kSingleSite, 0},
      {199.0f, ItemClass::kSingleSite, 0},
      {199.5f, kNo, 0},
      {200.0f, ItemClass::kSingleSite, 0},
      {299.0f, ItemClass::kSingleSite, 0},
      {299.5f, kNo, 0},
      {300.0f, ItemClass::kSiteSeries, 0},
      {399.0f, ItemClass::kSiteSeries, 0},
      {399.5f, kNo, 0},
      {400.0f, ItemClass::kVector, 'A'},
      {499.0f, ItemClass::kVector, 'A'},
      {499.5f, kNo, 0},
      {500.0f, ItemClass::kLabelSeries, 'A'},
      {599.0f, ItemClass::kLabelSeries, 'A'},
      {599.5f, kNo, 0},
      {600.0f, ItemClass::kVector, 'L'},
      {699.0f, ItemClass::kVector, 'L'},
      {699.5f, kNo, 0},
      {700.0f, ItemClass::kSingleLabel, 'A'},
      {799.0f, ItemClass::kSingleLabel, 'A'},
      {799.5f, kNo, 0},
      {800.0f, kNo, 0},
  };
  DorvaDatabase noClass('C');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typeCode);
    const ItemClassRange* range = ClassifyItem(c.typeCode);
    if (!c.itemClass) {
      EXPECT_EQ(range, nullptr);
      noClass.AddItem(c.typeCode, 1, {{1.0, 2.0}});
      continue;
    }
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->itemClass, *c.itemClass);
    EXPECT_EQ(range->labelLetter, c.labelLetter);
  }
  OutputFiles files;
  testsupport::ScriptedConsole console({}, /*liveProgress=*/false);
  LoopState state;
  files.OpenDatabase(noClass, console);
  testing::RunItemLoop(files, console, state);
  EXPECT_EQ(files.Read(".DIG"), "");
  EXPECT_EQ(files.Read(".ATT"), "");
  EXPECT_EQ(files.Read(".SIT"), "");
}

// Three single sites at (k, 10 k); the stored item count decides how many
// are converted.
TEST(ItemLoop, ConvertsItemsUpToTheItemCount) {
  struct Case {
    float itemCount;
    const char* sites;
    const char* row25;
  };
  const Case cases[] = {
      {2.5f,
       "     1.00|     10.00| 100      1\r\n"
       "     2.00|     20.00| 100      2\r\n",
       " 2 "},
      {3.0f,
       "     1.00|     10.00| 100      1\r\n"
       "     2.00|     20.00| 100      2\r\n"
       "     3.00|     30.00| 100      3\r\n",
       " 3 "},
      {0.0f, "", ""},
      {-2.0f, "", ""},
      // An index that holds fewer item records than the count: the items
      // end at its last record, which the counter shows and a line tells.
      {5.0f,
       "     1.00|     10.00| 100      1\r\n"
       "     2.00|     20.00| 100      2\r\n"
       "     3.00|     30.00| 100      3\r\n",
       " 3 "},
      // A damaged count: the same, without walking 2^53 items.
      {1e30f,
       "     1.00|     10.00| 100      1\r\n"
       "     2.00|     20.00| 100      2\r\n"
       "     3.00|     30.00| 100      3\r\n",
       " 3 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.itemCount);
    DorvaDatabase db('C');
    for (int k = 1; k <= 3; ++k) db.AddItem(100, static_cast<float>(k), {{1.0 * k, 10.0 * k}});
    db.itemCount = c.itemCount;
    OutputFiles files;
    testsupport::ScriptedConsole console({}, /*liveProgress=*/false);
    LoopState state;
    files.OpenDatabase(db, console);
    testing::RunItemLoop(files, console, state);
    EXPECT_EQ(files.Read(".SIT"), c.sites);
    EXPECT_EQ(console.Screen().RowText(25), c.row25 + Blanks(80 - std::string(c.row25).size()));
    const bool cut = c.itemCount > 3;
    EXPECT_EQ(console.Transcript().find("THE INDEX FILE ENDS AFTER ITEM 3 \n") !=
                  std::string::npos,
              cut);
    EXPECT_EQ(state.figures.indexEnds, cut);
    EXPECT_EQ(state.figures.indexItems, c.itemCount >= 1 ? std::min(3.0f, std::floor(c.itemCount)) : 0);
  }
}

// With live progress every item's number goes to row 25, and the messages
// keep flowing from the top of the screen.
TEST(ItemLoop, LiveProgressAndShortItemMessages) {
  DorvaDatabase db('C');
  db.AddItem(5, 1, {{1, 2}});            // 1: one point
  db.AddItem(5, 2, {{1, 2}, {3, 4}});    // 2: a label
  db.AddItem(600, 3, {}).lastRecord = 0;  // 3: skipped (last record 0)
  db.AddItem(450, 4, {});                // 4: no point at all
  db.items.back().firstRecord = 20;
  db.items.back().lastRecord = 19;
  for (int k = 5; k <= 12; ++k) db.AddItem(0, static_cast<float>(k), {{0, 0}});
  db.AddItem(99, 13, {{5, 6}});          // 13: one point
  OutputFiles files;
  testsupport::ScriptedConsole console({}, /*liveProgress=*/true);
  LoopState state;
  files.OpenDatabase(db, console);
  testing::RunItemLoop(files, console, state);
  const console::ScreenModel& screen = console.Screen();
  EXPECT_EQ(screen.RowText(1), " 1  CONTAINS LESS THAN 2 POINTS" + Blanks(49));
  EXPECT_EQ(screen.RowText(2), " 4  CONTAINS LESS THAN 2 POINTS" + Blanks(49));
  EXPECT_EQ(screen.RowText(3), " 13  CONTAINS LESS THAN 2 POINTS" + Blanks(48));
  EXPECT_EQ(screen.RowText(25), " 13 " + Blanks(76));
  // Every item's number went to row 25 in turn.
  const std::string& transcript = console.Transcript();
  std::size_t at = 0;
  for (int k = 1; k <= 13; ++k) {
    const std::string shown = " " + std::to_string(k) + " ";
    at = transcript.find(shown, at);
    ASSERT_NE(at, std::string::npos) << k;
    at += shown.size();
  }
  // One-point records stay; the item of no point has none.
  EXPECT_EQ(files.Read(".DIG"),
            "A   1\r\n"
            "         2.00         1.00\r\n"
            "A   2\r\n"
            "         2.00         1.00\r\n"
            "         4.00         3.00\r\n"
            "A   1\r\n"
            "         6.00         5.00\r\n");
  EXPECT_EQ(files.Read(".ATT"), "L          2.00          3.00         5         2\r\n");
}

// An item of 6000 points keeps its first 5000; the label is point 2500 and
// nothing of point 5001 is written.
DorvaDatabase LongItemDatabase() {
  DorvaDatabase db('C');
  std::vector<testsupport::DorvaPoint> points(6000, {1, 2});
  points[2500 - 1] = {3, 4};
  points[5000 - 1] = {5, 6};
  points[5001 - 1] = {7, 8};
  db.AddItem(20, 1, points);
  db.AddItem(100, 2, {{9, 10}});
  return db;
}

TEST(ItemLoop, ItemCutTo5000Points) {
  OutputFiles files;
  testsupport::ScriptedConsole console({}, false);
  LoopState state;
  files.OpenDatabase(LongItemDatabase(), console);
  testing::RunItemLoop(files, console, state);
  const std::string usual = "         2.00         1.00";
  std::string expected = "A 5000\r\n";
  for (int j = 1; j <= 5000; ++j) {
    expected += j == 2500   ? "         4.00         3.00"
                : j == 5000 ? "         6.00         5.00"
                            : usual;
    expected += "\r\n";
  }
  EXPECT_EQ(files.Read(".DIG"), expected);
  EXPECT_EQ(files.Read(".ATT"), "L          3.00          4.00        20         1\r\n");
  EXPECT_EQ(files.Read(".SIT"), "     9.00|     10.00| 100      2\r\n");
}

TEST(ItemLoop, WriteFailurePartWayStopsTheLoop) {
  OutputFiles files;
  files.channels.SetFaultHook([](files::Operation op, int channel, const std::string&,
                                 std::uint64_t) -> std::int16_t {
    return op == files::Operation::kWrite && channel == kDigitChannel ? files::kDiskFull
                                                                      : 0;
  });
  testsupport::ScriptedConsole console({}, false);
  LoopState state;
  files.OpenDatabase(LongItemDatabase(), console);
  try {
    testing::RunItemLoop(files, console, state);
    FAIL() << "the write failure did not stop the loop";
  } catch (const files::FileFailure& failure) {
    EXPECT_EQ(failure.code, files::kDiskFull);
    EXPECT_EQ(failure.operation, files::Operation::kWrite);
    EXPECT_EQ(failure.fileName, files.Base() + ".DIG");
  }
  // The loop stopped inside the first item: the site of item 2 never came.
  files.channels.SetFaultHook(nullptr);
  EXPECT_EQ(files.Read(".SIT"), "");
}

// Mercator (code 4) on a sphere of radius 6370.997 km, central meridian
// 100 W: x = R (lon - lon0), y = R ln tan(pi/4 + lat/2), times 1000.
TEST(ItemLoop, GeodeticPointsProjectedAndRefusedOnesLeftOut) {
  constexpr double kRadius = 6370.997;
  constexpr double kCentralMeridian = -100;
  auto easting = [&](double lon) {
    return kRadius * (lon - kCentralMeridian) * 3.141592653589793 / 180 * 1000;
  };
  auto northing = [&](double lat) {
    return kRadius * std::log(std::tan(3.141592653589793 / 4 + lat * 3.141592653589793 / 360)) *
           1000;
  };
  // The values the expected lines below were written from.
  EXPECT_NEAR(easting(-105), -555974.371, 1e-3);
  EXPECT_NEAR(northing(40), 4860495.105, 1e-3);
  EXPECT_NEAR(easting(-80), 2223897.486, 1e-3);
  EXPECT_NEAR(northing(10), 1117637.434, 1e-3);
  EXPECT_NEAR(northing(-30), -3499627.798, 1e-3);
  EXPECT_NEAR(northing(45), 5615228.479, 1e-3);

  DorvaDatabase db('G');
  // Stored latitude first, longitude second.
  db.AddItem(5, 1, {{40, -105}, {90, -100}, {10, -80}, {-30, -100}});
  db.AddItem(150, 2, {{-90, -100}});              // its only point refused
  db.AddItem(150, 3, {{90, -100}, {45, -100}});   // the site takes the next point
  db.AddItem(10, 4, {{90, 0}, {-90, 0}});          // no point left
  OutputFiles files;
  testsupport::ScriptedConsole console({}, false);
  LoopState state;
  state.projection.Parameters().code = 4;
  state.projection.Parameters().param[1] = kRadius;
  state.projection.Parameters().param[2] = kRadius;
  state.projection.Parameters().param[3] = kCentralMeridian;
  files.OpenDatabase(db, console);
  testing::RunItemLoop(files, console, state);

  EXPECT_EQ(files.Read(".DIG"),
            "A   3\r\n"
            "   4860495.10   -555974.37\r\n"
            "   1117637.43   2223897.49\r\n"
            "  -3499627.80         0.00\r\n");
  EXPECT_EQ(files.Read(".ATT"), "L    2223897.49    1117637.43         5         1\r\n");
  EXPECT_EQ(files.Read(".SIT"), "     0.00|5615228.48| 150      3\r\n");

  const std::string pole = "TRANSFORMATION CANNOT BE COMPUTED AT THE POLES";
  // The transcript holds one line per console line.
  std::vector<std::string> lines;
  {
    const std::string& t = console.Transcript();
    std::size_t start = 0;
    for (std::size_t end; (end = t.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(t.substr(start, end - start));
    }
    lines.push_back(t.substr(start));
  }
  std::vector<std::string> shown;
  for (const std::string& line : lines) {
    if (!line.empty()) shown.push_back(line);
  }
  const std::vector<std::string> expected = {pole, pole, pole, pole, pole,
                                             " 4  CONTAINS LESS THAN 2 POINTS", " 4 "};
  EXPECT_EQ(shown, expected);
}

// An item's points are read before they are projected as one batch; a
// read that fails part-way through the item still shows the messages of
// the points read before it, as reading and projecting point by point
// does, and none of the points after it.
TEST(ItemLoop, ReadFailureInsideAnItemAfterTheMessagesOfThePointsBefore) {
  DorvaDatabase db('G');
  // An item of no class first, so that the line item straddles the first
  // and the second read-ahead window.
  db.AddItem(0, 1, std::vector<DorvaPoint>(3000, DorvaPoint{40, -100}));
  std::vector<DorvaPoint> points(5000, DorvaPoint{40, -100});
  points[2] = {90, -100};     // refused: a pole, read before the failure
  points[4499] = {-90, -100};  // a pole after it, never read
  db.AddItem(5, 1, points);
  OutputFiles files;
  testsupport::ScriptedConsole console({}, false);
  LoopState state;
  state.projection.Parameters().code = 4;
  state.projection.Parameters().param[1] = 6370.997;
  state.projection.Parameters().param[2] = 6370.997;
  files.OpenDatabase(db, console);
  // The second window of the coordinate file cannot be read.
  files.channels.SetFaultHook([](files::Operation op, int channel, const std::string&,
                                 std::uint64_t at) -> std::int16_t {
    return op == files::Operation::kRead && channel == driver::kCoordinateChannel && at > 0
               ? files::kDeviceIoError
               : 0;
  });
  try {
    testing::RunItemLoop(files, console, state);
    FAIL() << "the read failure did not stop the loop";
  } catch (const files::FileFailure& failure) {
    EXPECT_EQ(failure.code, files::kDeviceIoError);
    EXPECT_EQ(failure.operation, files::Operation::kRead);
  }
  files.channels.SetFaultHook(nullptr);
  const std::string& transcript = console.Transcript();
  const std::string pole = "TRANSFORMATION CANNOT BE COMPUTED AT THE POLES";
  const std::size_t first = transcript.find(pole);
  EXPECT_NE(first, std::string::npos);
  EXPECT_EQ(transcript.find(pole, first + 1), std::string::npos);
  EXPECT_EQ(state.projection.PreviousCode(), 4);
  EXPECT_EQ(files.Read(".DIG"), "");
}

}  // namespace
}  // namespace quintaro::exporter
