// Whole output files compared byte for byte with the hand-written files in
// golden/ (see golden/README.md for how each was written), and the same
// cases converted without the dialogue from the same answers.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "driver/convert_options.h"
#include "driver/convert_run.h"
#include "driver/driver.h"
#include "driver/header_dialogues.h"
#include "export/grass_files.h"
#include "tests/export/export_fixture.h"
#include "tests/support/scripted_console.h"

namespace quintaro::exporter {
namespace {

using testing::LoopState;
using testing::OutputFiles;
using testing::ReadGolden;
using testsupport::DorvaDatabase;
using testsupport::DorvaItem;
using testsupport::DorvaPoint;

// Item k's point j lies at x = 100 k + j, y = k + j / 4 unless given.
std::vector<DorvaPoint> Points(int k, int count) {
  std::vector<DorvaPoint> points;
  for (int j = 1; j <= count; ++j) points.push_back({100.0 * k + j, k + j / 4.0});
  return points;
}

// One item of every class and every class bound, label points of 1 to 9
// points, the label series, a site series, damaged index entries and numbers
// too wide for their fields. Item numbers are those of golden/README.md.
DorvaDatabase ClassesDatabase() {
  DorvaDatabase db('C');
  db.title = "CLASSES";
  struct Item {
    float typeCode;
    float itemValue;
    int points;
  };
  const Item items[] = {
      {99, 1, 2},    {100, 2, 1},   {199, 3, 1},  {200, 4, 1},   {299, 5, 2},
      {300, 7.5f, 4}, {399, 7, 1},  {400, 8, 3},  {499, 9, 4},   {500, 10, 6},
      {599, 11, 1},  {550, 12, 2},  {600, 2.5f, 5}, {699, -2.5f, 7}, {700, 15, 1},
      {799, 16, 2},  {800, 17, 1},  {0, 18, 1},   {-5, 19, 1},   {99.5f, 20, 1},
      {1, 21, 9},    {50, 22, 1},
  };
  int k = 0;
  for (const Item& item : items) {
    ++k;
    db.AddItem(item.typeCode, item.itemValue, Points(k, item.points));
  }
  // 23: no first record.
  db.AddItem(5, 23, {}).firstRecord = 0;
  db.items.back().lastRecord = 5;
  // 24 to 26: the last record before the first (0 and -1 points).
  for (auto [typeCode, count] : {std::pair{10.0f, 0}, {150.0f, -1}, {750.0f, 0}}) {
    DorvaItem& item = db.AddItem(typeCode, static_cast<float>(db.items.size() + 1), {});
    item.firstRecord = 70;
    item.lastRecord = static_cast<float>(70 + count - 1);
  }
  // 27: a first record that rounds to 0.
  db.AddItem(20, 27, {}).firstRecord = 0.4f;
  db.items.back().lastRecord = 63;
  // 28 and 29: numbers too wide for the site and label fields.
  db.AddItem(250, 1234567, {{1234567.5, -1234567.25}});
  db.AddItem(450, -123456, {{1e9, 0.5}, {1e9, -0.5}});
  // 30: a type code with a half.
  db.AddItem(650.5f, 30, Points(30, 2));
  return db;
}

TEST(GoldenFiles, EveryClassOfItem) {
  OutputFiles files("CLASSES");
  testsupport::ScriptedConsole console({"LAND OFFICE", "05/06/91", "J SMITH", "TEST MAP",
                                    "01/02/90", "24000", "NONE", "13", "SITES",
                                    "TEST SITES"},
                                   /*liveProgress=*/false);
  files.OpenDatabase(ClassesDatabase(), console);
  ASSERT_EQ(files.database->Kind(), mapdb::DatabaseKind::kCartesian);
  MapCorners corners;
  corners.westEdge = 100;
  corners.eastEdge = 3100;
  corners.southEdge = 0;
  corners.northEdge = 31;
  const DigitHeader digitHeader = driver::AskDigitHeader(console);
  WriteDigitHeader(files.channels, digitHeader, corners);
  WriteSiteHeader(files.channels, driver::AskSiteHeader(console));
  LoopState state;
  testing::RunItemLoop(files, console, state);

  // The short-item messages from row 1 on, the counter once on row 25.
  const console::ScreenModel& screen = console.Screen();
  EXPECT_EQ(screen.RowText(1), std::string(" 22  CONTAINS LESS THAN 2 POINTS").append(48, ' '));
  EXPECT_EQ(screen.RowText(2), std::string(" 24  CONTAINS LESS THAN 2 POINTS").append(48, ' '));
  EXPECT_EQ(screen.RowText(3), std::string(80, ' '));
  EXPECT_EQ(screen.RowText(25), std::string(" 30 ").append(76, ' '));

  EXPECT_EQ(files.Read(".DIG"), ReadGolden("CLASSES.DIG"));
  EXPECT_EQ(files.Read(".ATT"), ReadGolden("CLASSES.ATT"));
  EXPECT_EQ(files.Read(".SIT"), ReadGolden("CLASSES.SIT"));
}

TEST(GoldenFiles, HeaderLimitsAndRefusedAnswers) {
  OutputFiles files("LIMITS");
  testsupport::ScriptedConsole console({
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123",
      "   12345678901234567890   ",
      "ABCDEFGHIJKLMNOPQRS",
      "0123456789012345678901234567890123456789X",
      "12/31/1999X",
      "ABC",   // not a number
      "1E39",  // too large for a 4-byte real
      "62.5",
      "1234567890123456789012345678901234567890123456789012345678901234567890ABCD",
      "-5",
      "A, B",  // a comma outside quotes
      "\"A, B\"",
      "\"X\" Y",  // text after the closing quote
      "  DESC WITH TRAILING  ",
  });
  MapCorners corners;
  corners.westEdge = 345.678;
  corners.eastEdge = -0.5;
  corners.southEdge = 1e10;
  corners.northEdge = 0;
  WriteDigitHeader(files.channels, driver::AskDigitHeader(console), corners);
  WriteSiteHeader(files.channels, driver::AskSiteHeader(console));
  EXPECT_EQ(console.LinesLeft(), 0u);
  EXPECT_EQ(files.Read(".DIG"), ReadGolden("LIMITS.DIG"));
  EXPECT_EQ(files.Read(".SIT"), ReadGolden("LIMITS.SIT"));
  EXPECT_EQ(files.Read(".ATT"), "");
}

// The dialogue's run of the database `base` with `answers` (after its
// name); its status.
int DialogueRun(const std::string& base, std::vector<std::string> answers) {
  answers.insert(answers.begin(), base);
  answers.push_back("");
  testsupport::ScriptedConsole console(answers, /*liveProgress=*/false);
  files::Channels channels;
  return driver::RunConverter(console, channels);
}

// quintaro --convert with `args`; its status.
int ConvertRun(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  const driver::ParsedConvert parsed = driver::ParseConvertArguments(argv);
  EXPECT_TRUE(parsed.request) << parsed.error;
  if (!parsed.request) return -1;
  files::Channels channels;
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const int status = driver::RunConversion(*parsed.request, channels, out, err);
  std::fclose(out);
  std::fclose(err);
  return status;
}

const char* const kKeys[] = {"organization", "digit_date", "digit_name", "map_name",
                             "map_date",     "map_scale",  "other_info", "zone",
                             "site_name",    "site_description"};

// Each answer as --set KEY=ANSWER, in the order of the questions.
std::vector<std::string> AsSets(const std::vector<std::string>& answers) {
  std::vector<std::string> args;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    args.push_back("--set");
    args.push_back(std::string(kKeys[i]) + "=" + answers[i]);
  }
  return args;
}

TEST(GoldenFiles, EveryClassOfItemWithoutTheDialogue) {
  const std::vector<std::string> answers = {"LAND OFFICE", "05/06/91", "J SMITH", "TEST MAP",
                                            "01/02/90",    "24000",    "NONE",    "13",
                                            "SITES",       "TEST SITES"};
  // Corners that give the golden files' edges (100, 3100, 0, 31).
  DorvaDatabase db = ClassesDatabase();
  db.corners = {{{100, 0}, {3100, 0}, {3100, 31}, {100, 31}}};
  testsupport::TempDir asked, set, file;
  for (const testsupport::TempDir* dir : {&asked, &set, &file}) db.Write(*dir / "CLASSES");
  EXPECT_EQ(DialogueRun(asked / "CLASSES", answers), driver::kExitNormal);
  std::vector<std::string> args = AsSets(answers);
  args.push_back(set / "CLASSES");
  EXPECT_EQ(ConvertRun(args), driver::kConvertClean);
  std::string header;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    header += std::string(kKeys[i]) + "=" + answers[i] + "\n";
  }
  testsupport::WriteFileBytes(file / "header", header);
  EXPECT_EQ(ConvertRun({"--header", file / "header", file / "CLASSES"}), driver::kConvertClean);
  for (const char* extension : {".DIG", ".ATT", ".SIT"}) {
    const std::string golden = ReadGolden(std::string("CLASSES") + extension);
    EXPECT_EQ(testsupport::ReadFileBytes(asked / "CLASSES" + extension), golden) << extension;
    EXPECT_EQ(testsupport::ReadFileBytes(set / "CLASSES" + extension), golden) << extension;
    EXPECT_EQ(testsupport::ReadFileBytes(file / "CLASSES" + extension), golden) << extension;
  }
}

TEST(GoldenFiles, HeaderLimitsWithoutTheDialogue) {
  // The dialogue's answers of HeaderLimitsAndRefusedAnswers, the refused
  // lines left out (they are refused without the dialogue too,
  // driver/convert_options_test.cpp).
  const std::vector<std::string> accepted = {
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123",
      "   12345678901234567890   ",
      "ABCDEFGHIJKLMNOPQRS",
      "0123456789012345678901234567890123456789X",
      "12/31/1999X",
      "62.5",
      "1234567890123456789012345678901234567890123456789012345678901234567890ABCD",
      "-5",
      "\"A, B\"",
      "  DESC WITH TRAILING  ",
  };
  std::vector<std::string> dialogueAnswers = accepted;
  dialogueAnswers.insert(dialogueAnswers.begin() + 5, {"ABC", "1E39"});
  dialogueAnswers.insert(dialogueAnswers.begin() + 10, "A, B");
  dialogueAnswers.insert(dialogueAnswers.begin() + 12, "\"X\" Y");
  testsupport::DorvaDatabase db('C');
  db.title = "LIMITS";
  db.corners = {{{345.678, 0}, {345.678, 0}, {345.678, 0}, {345.678, 0}}};
  testsupport::TempDir asked, set;
  db.Write(asked / "LIMITS");
  db.Write(set / "LIMITS");
  EXPECT_EQ(DialogueRun(asked / "LIMITS", dialogueAnswers), driver::kExitNormal);
  std::vector<std::string> args = AsSets(accepted);
  args.push_back(set / "LIMITS");
  EXPECT_EQ(ConvertRun(args), driver::kConvertClean);
  for (const char* extension : {".DIG", ".ATT", ".SIT"}) {
    EXPECT_EQ(testsupport::ReadFileBytes(set / "LIMITS" + extension),
              testsupport::ReadFileBytes(asked / "LIMITS" + extension))
        << extension;
  }
  // The header lines of the answers are the golden ones (the edges differ:
  // no map has the golden file's).
  const std::vector<std::string> lines =
      testsupport::SplitCrLf(testsupport::ReadFileBytes(set / "LIMITS.DIG"));
  const std::vector<std::string> golden = testsupport::SplitCrLf(ReadGolden("LIMITS.DIG"));
  ASSERT_GE(lines.size(), 8u);
  ASSERT_GE(golden.size(), 8u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 8),
            std::vector<std::string>(golden.begin(), golden.begin() + 8));
  EXPECT_EQ(testsupport::ReadFileBytes(set / "LIMITS.SIT"), ReadGolden("LIMITS.SIT"));
}

}  // namespace
}  // namespace quintaro::exporter
