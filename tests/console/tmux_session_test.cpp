/*
 * Checks the terminal helper that the screen tests rely on. The colour parser gets a hand-written
 * capture, and the sessions run small shell commands whose text, colours, cursor position and exit
 * status are known beforehand.
 */
#include "tests/support/tmux_session.h"

#include <gtest/gtest.h>

namespace quintaro::testsupport {
namespace {

// ANSI and the PC palette number red and blue the other way round: code 44 is ANSI blue 4 and
// becomes 1, code 31 is ANSI red 1 and becomes 4. Bold adds 8 to the white 7, giving 15.
TEST(ParseCapturedColours, SgrToPcPalette) {
  const std::string captured =
      "\x1b[1m\x1b[37m\x1b[44mAB\x1b[0mC\x1b[31;102mD\x1b[38;5;200mE\n"
      "\x1b[97;44m\n";
  // The capture holds two lines, the first with five characters. Cells after a line's text take
  // the colours last set, and the third row keeps the default cell.
  const auto cells = ParseCapturedColours(captured, 6, 3);
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0][0], (CellColour{15, 1}));  // bold white on blue
  EXPECT_EQ(cells[0][1], (CellColour{15, 1}));
  EXPECT_EQ(cells[0][2], (CellColour{kDefaultColour, kDefaultColour}));
  EXPECT_EQ(cells[0][3], (CellColour{4, 10}));  // ANSI red, bright green
  EXPECT_EQ(cells[0][4], (CellColour{kOtherColour, 10}));
  EXPECT_EQ(cells[0][5], (CellColour{kOtherColour, 10}));  // trailing cells
  EXPECT_EQ(cells[1][5], (CellColour{15, 1}));
  EXPECT_EQ(cells[2][0], (CellColour{}));
}

TEST(TmuxSession, CapturesTextColoursAndExitStatus) {
  TmuxSession tmux("printf '\\033[1;37;44mHELLO\\033[0m PLAIN\\n'; exit 3");
  ASSERT_TRUE(tmux.Started());
  EXPECT_EQ(tmux.WaitForExit(), 3);
  const auto rows = tmux.Capture();
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[0].size(), 80u);
  EXPECT_EQ(rows[0].substr(0, 12), "HELLO PLAIN ");
  const auto colours = tmux.CaptureColours();
  EXPECT_EQ(colours[0][0], (CellColour{15, 1}));
  EXPECT_EQ(colours[0][4], (CellColour{15, 1}));
  EXPECT_EQ(colours[0][6], (CellColour{}));
}

TEST(TmuxSession, SendsKeysAndWaitsForText) {
  TmuxSession tmux("printf 'NAME? '; read x; echo \"GOT $x\"; read y");
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitForText("NAME? "));
  EXPECT_EQ(tmux.Cursor(), (std::pair<int, int>{1, 7}));
  tmux.SendText("a b'c");
  tmux.SendKeys({"Enter"});
  EXPECT_TRUE(tmux.WaitForText("GOT a b'c"));
  // A wait of zero just looks: the shell is still in its second read, so there is no status yet.
  EXPECT_EQ(tmux.WaitForExit(std::chrono::milliseconds(0)), std::nullopt);
  tmux.SendKeys({"C-c"});
  EXPECT_EQ(tmux.WaitForExit(), 130);
}

}  // namespace
}  // namespace quintaro::testsupport
