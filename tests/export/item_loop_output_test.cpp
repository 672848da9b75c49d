// The item loop through its two interfaces alone: a recording output and a
// recording report stand in for the GRASS files and the console. The loop
// must write every record through the output (the files it was given stay
// empty) and tell each thing it reports once, in order, with the numbers
// the counter ends on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/item_loop.h"
#include "tests/export/export_fixture.h"
#include "tests/support/scripted_console.h"

namespace quintaro::exporter {
namespace {

using testing::LoopState;
using testing::OutputFiles;
using testsupport::DorvaDatabase;

// Every call of the output and the report, as one line each.
class Recorder final : public MapOutput, public ItemReport {
 public:
  std::vector<std::string> calls;

  std::span<const OutputFile> Files() const override { return {}; }
  void WriteDigitHeader(const DigitHeader&, const MapCorners&) override { Add("digit header"); }
  void WriteSiteHeader(const SiteHeader&) override { Add("site header"); }
  void WriteVectorRecord(std::int16_t pointCount, const PointBuffer& points) override {
    std::string call = "vector " + std::to_string(pointCount);
    for (int j = 1; j <= pointCount; ++j) call += " " + Pair(points.X[j], points.Y[j]);
    Add(call);
  }
  void WriteLabel(char letter, double x, double y, float typeCode, float itemValue) override {
    Add(std::string("label ") + letter + " " + Pair(x, y) + " " + Pair(typeCode, itemValue));
  }
  void WriteSite(double x, double y, float typeCode, float itemValue) override {
    Add("site " + Pair(x, y) + " " + Pair(typeCode, itemValue));
  }

  void Begin() override { Add("begin"); }
  void ItemDone(float item) override { Add("done " + Number(item)); }
  void LastItem(float item) override { Add("last " + Number(item)); }
  void ShortItem(std::int64_t item) override { Add("short " + std::to_string(item)); }
  void DamagedItem(std::int64_t item, const mapdb::LoadedPoints& loaded) override {
    Add("damaged " + std::to_string(item) + " " + std::to_string(loaded.held) + "/" +
        std::to_string(loaded.count));
  }
  void IndexEnds(std::int64_t itemsHeld) override { Add("index ends " + std::to_string(itemsHeld)); }

 private:
  static std::string Number(double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
  }
  static std::string Pair(double a, double b) { return Number(a) + "," + Number(b); }
  void Add(std::string call) { calls.push_back(std::move(call)); }
};

class NoMessages final : public projlib::Messages {
 public:
  void Line(std::string_view) override {}
};

// Cartesian items: a line of two points, a line of one, a site, a label
// series of three points, and a site whose last record lies beyond the
// coordinate file (1 of its 3 points held).
DorvaDatabase FiveItems() {
  DorvaDatabase db('C');
  db.AddItem(5, 1, {{1, 2}, {3, 4}});           // records 6, 7
  db.AddItem(450, 2, {{5, 6}});                 // 8
  db.AddItem(150, 3, {{7, 8}});                 // 9
  db.AddItem(550, 4, {{1, 1}, {2, 2}, {3, 3}});  // 10 to 12
  db.AddItem(120, 5, {{9, 9}}).lastRecord = 15;  // 13 of 13 to 15
  return db;
}

TEST(ItemLoopInterfaces, EveryRecordAndReportGoesThroughThem) {
  struct Case {
    const char* what;
    float itemCount;
    std::vector<std::string> tail;  // the calls after item 5's
  };
  const Case cases[] = {
      {"the count is the items", 5.5f, {"last 5"}},
      {"the count goes past the index", 7.0f, {"last 5", "index ends 5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DorvaDatabase db = FiveItems();
    db.itemCount = c.itemCount;
    OutputFiles files;
    testsupport::ScriptedConsole console({}, /*liveProgress=*/false);
    LoopState state;
    Recorder recorder;
    NoMessages messages;
    files.OpenDatabase(db, console);
    testing::ConvertItemsInto(files, state, recorder, messages, recorder);

    std::vector<std::string> expected = {
        "begin",
        "vector 2 1,2 3,4",
        "label L 2,3 5,1",
        "done 1",
        "vector 1 5,6",
        "short 2",
        "done 2",
        "site 7,8 150,3",
        "done 3",
        "label A 3,3 550,4",
        "done 4",
        "site 9,9 120,5",
        "damaged 5 1/3",
        "done 5",
    };
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(recorder.calls, expected);
    EXPECT_EQ(state.figures.tally.damagedItems, 1);
    // Nothing went around the output into the files it was made beside.
    EXPECT_EQ(files.Read(".DIG"), "");
    EXPECT_EQ(files.Read(".ATT"), "");
    EXPECT_EQ(files.Read(".SIT"), "");
  }
}

}  // namespace
}  // namespace quintaro::exporter
