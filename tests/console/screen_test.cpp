/*
 * Checks the model of a 25 by 80 text screen: its colours, cursor, wrapping, scrolling and
 * clipping. Rows and columns count from 1; rows 1 to 24 scroll and row 25 stands still as a status
 * row. Most tests drive a ScreenModel directly and read cells or row texts back, and the last one
 * reaches it through a console to check the print zones.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "format/plain.h"
#include "tests/support/scripted_console.h"

namespace quintaro::console {
namespace {

using testsupport::ScriptedConsole;

std::string Trimmed(const ScreenModel& s, int row) {
  std::string t = s.RowText(row);
  // On a blank row the search returns npos, and npos + 1 wraps to 0, so the whole text is erased.
  t.erase(t.find_last_not_of(' ') + 1);
  return t;
}

TEST(ScreenModel, ClearUsesTheCurrentColours) {
  ScreenModel s;
  s.Write("OLD");
  s.SetColours(kBrightWhite, kBlue);
  s.Clear();
  EXPECT_EQ(s.Row(), 1);
  EXPECT_EQ(s.Column(), 1);
  for (int r : {1, 25}) {
    for (int c : {1, 80}) EXPECT_EQ(s.At(r, c), (Cell{' ', kBrightWhite, kBlue}));
  }
  s.Locate(4, 29);
  s.Write("Q");
  EXPECT_EQ(s.At(4, 29), (Cell{'Q', kBrightWhite, kBlue}));
}

// After 80 characters the cursor still counts as on row 1, and the wrap waits for the next
// character. The line end therefore moves to row 2, not row 3; 85 more characters fill row 2 and
// put five on row 3.
TEST(ScreenModel, WrapsAtColumn80WithoutAnExtraRow) {
  ScreenModel s;
  s.Write(std::string(80, 'A'));
  EXPECT_EQ(s.Row(), 1);
  s.LineEnd();
  EXPECT_EQ(s.Row(), 2);  // a full row and its line end make one row
  s.Write(std::string(85, 'B'));
  EXPECT_EQ(Trimmed(s, 3), "BBBBB");
  EXPECT_EQ(s.Row(), 3);
  EXPECT_EQ(s.Column(), 6);
}

TEST(ScreenModel, ScrollsRows1To24AndKeepsTheStatusRow) {
  ScreenModel s;
  s.Locate(25, 1);
  s.Write(" 7 ");
  for (int i = 1; i <= 30; ++i) {
    if (i == 1) s.Locate(1, 1);
    s.Write("LINE " + std::to_string(i));
    s.LineEnd();
  }
  EXPECT_EQ(s.ScrollCount(), 7u);
  EXPECT_EQ(Trimmed(s, 1), "LINE 8");
  EXPECT_EQ(Trimmed(s, 23), "LINE 30");
  EXPECT_EQ(Trimmed(s, 24), "");
  EXPECT_EQ(Trimmed(s, 25), " 7");
  EXPECT_EQ(s.Row(), 24);
}

// Six cells remain from column 75, so 6789 is dropped instead of wrapping. The line end scrolls
// the rows above, which lifts ABOVE from row 24 to 23, and leaves the cursor on row 24.
TEST(ScreenModel, StatusRowClipsAndItsLineEndScrollsAbove) {
  ScreenModel s;
  s.Locate(24, 1);
  s.Write("ABOVE");
  s.Locate(25, 75);
  s.Write("0123456789");
  EXPECT_EQ(s.RowText(25).substr(74), "012345");
  EXPECT_EQ(s.Row(), 25);
  EXPECT_EQ(s.Column(), 80);
  s.LineEnd();
  EXPECT_EQ(s.Row(), 24);
  EXPECT_EQ(Trimmed(s, 23), "ABOVE");
  EXPECT_EQ(s.RowText(25).substr(74), "012345");
}

TEST(ScreenModel, LocateClampsAndNoInputBreaksIt) {
  ScreenModel s;
  s.Locate(0, 0);
  EXPECT_EQ(s.Row(), 1);
  EXPECT_EQ(s.Column(), 1);
  s.Locate(99, -5);
  EXPECT_EQ(s.Row(), 25);
  EXPECT_EQ(s.Column(), 1);
  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  s.Locate(1, 1);
  // This writes 5120 characters, control bytes included, onto a screen of 2000 cells, so wrapping
  // and scrolling run many times.
  for (int i = 0; i < 20; ++i) s.Write(all);
  EXPECT_EQ(s.At(-3, 1000).ch, s.At(1, 80).ch);
}

// With zones of 14 columns the three texts start in columns 1, 15 and 29. Indexes into the row
// count from 0, and the last text begins with a blank, so HAS is found at index 29.
TEST(Console, PrintZonesOfTheProbeMessage) {
  ScriptedConsole console({});
  console.Locate(22, 1);
  console.Write("AN ERROR ");
  console.NextPrintZone();
  console.Write(format::PlainNumber(71.0));
  console.NextPrintZone();
  console.Write(" HAS OCCURRED(SEE BASICA MANUAL");
  const std::string row = console.Screen().RowText(22);
  EXPECT_EQ(row.substr(0, 15), "AN ERROR       ");
  EXPECT_EQ(row.substr(15, 2), "71");
  EXPECT_EQ(row.substr(17, 12), std::string(12, ' '));
  EXPECT_EQ(row.substr(29, 30), "HAS OCCURRED(SEE BASICA MANUAL");
  EXPECT_EQ(row.substr(59), std::string(21, ' '));
}

}  // namespace
}  // namespace quintaro::console
