// The built program on a real terminal (tmux at 80x25): the title screen in
// bright white on blue, the database prompt on row 1, Enter ends the run.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"

namespace {

using quintaro::testsupport::CellColour;
using quintaro::testsupport::TempDir;
using quintaro::testsupport::TmuxSession;

constexpr int kBrightWhite = 15;
constexpr int kBlue = 1;

struct TitleText {
  int row;
  int column;
  std::string text;
};

const TitleText kTitle[] = {
    {4, 29, "   Q U I N T A R O"},
    {6, 29, "    Version X.XX"},
    {7, 29, "  Open File XX-XXXX"},
    {10, 23, "   Ruth O. Baxley"},
    {11, 29, "Northfield Mapping Unit"},
    {14, 29, "     DISCLAIMER"},
    {16, 10, "Although program tests have been made, no guarantee (expressed"},
    {17, 10, "or implied) is made by the author regarding program correctness,"},
    {18, 10, "accuracy, or proper execution on all computer systems."},
};

TEST(Screen, TitleThenDatabasePromptThenEnterEndsTheRun) {
  TempDir dir;
  TmuxSession session("cd '" + dir.Path() + "' && exec '" + QUINTARO_BINARY + "'");
  ASSERT_TRUE(session.Started());

  // The title stays for a second; it is captured as soon as it shows.
  ASSERT_TRUE(session.WaitForText("accuracy, or proper execution"));
  const std::vector<std::string> rows = session.Capture();
  const std::vector<std::vector<CellColour>> colours = session.CaptureColours();
  ASSERT_EQ(rows.size(), 25u);
  ASSERT_EQ(colours.size(), 25u);
  if (rows[0].find("ENTER DORVA") == std::string::npos) {
    for (const TitleText& t : kTitle) {
      const std::string& row = rows[static_cast<std::size_t>(t.row - 1)];
      EXPECT_EQ(row.substr(static_cast<std::size_t>(t.column - 1), t.text.size()), t.text)
          << "row " << t.row;
      EXPECT_EQ(row.substr(0, static_cast<std::size_t>(t.column - 1)),
                std::string(static_cast<std::size_t>(t.column - 1), ' '))
          << "row " << t.row;
      for (std::size_t i = 0; i < t.text.size(); ++i) {
        const CellColour cell =
            colours[static_cast<std::size_t>(t.row - 1)][static_cast<std::size_t>(t.column - 1) + i];
        ASSERT_EQ(cell, (CellColour{kBrightWhite, kBlue})) << "row " << t.row << " +" << i;
      }
    }
    // The blank screen around the text is blue too.
    EXPECT_EQ(colours[0][0].bg, kBlue);
    EXPECT_EQ(colours[24][79].bg, kBlue);
  } else {
    ADD_FAILURE() << "the title was gone before it could be captured";
  }

  ASSERT_TRUE(session.WaitForText("ENTER DORVA DATA BASE NAME:"));
  const std::vector<std::string> prompt = session.Capture();
  EXPECT_EQ(prompt[0].substr(0, 28), "ENTER DORVA DATA BASE NAME: ");
  EXPECT_EQ(prompt[3].find("Q U I N T A R O"), std::string::npos);  // cleared
  EXPECT_EQ(session.Cursor(), std::make_pair(1, 29));
  EXPECT_EQ(session.CaptureColours()[0][0], (CellColour{kBrightWhite, kBlue}));

  session.SendKeys({"Enter"});
  EXPECT_EQ(session.WaitForExit(), 0);
}
// The shell command that prepares `dir` with `setup` (shell commands run
// in it) and then runs the program there.
std::string ProgramIn(const TempDir& dir, const std::string& setup) {
  return "cd '" + dir.Path() + "' && " + setup + " && exec '" + QUINTARO_BINARY + "'";
}

// Copies the sample CARTE into the current folder.
const std::string kCopyCarte =
    "cp '" + std::string(QUINTARO_SOURCE_DIR) + "/samples'/CARTE.* .";

// Waits for the program's database prompt on the 80x25 terminal.
void StartAtPrompt(TmuxSession& session) {
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(session.WaitForText("ENTER DORVA DATA BASE NAME:"));
}

TEST(Screen, OverwriteQuestionOnRows22And23) {
  TempDir dir;
  TmuxSession session(ProgramIn(dir, kCopyCarte + " && printf 'KEEP\\r\\n' > CARTE.DIG"));
  ASSERT_NO_FATAL_FAILURE(StartAtPrompt(session));
  session.SendText("CARTE");
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("DO YOU WANT TO CONTINUE(Y/N)?"));
  const std::vector<std::string> rows = session.Capture();
  EXPECT_EQ(rows[21].rfind("A FILE WITH THE NAME OF CARTE.DIG ALREADY EXISTS", 0), 0u) << rows[21];
  EXPECT_EQ(rows[22].rfind("DO YOU WANT TO CONTINUE(Y/N)? ", 0), 0u) << rows[22];
  EXPECT_EQ(rows[1].rfind("CORNERS(METERS) =   500000.00    4400000.00", 0), 0u) << rows[1];
  EXPECT_EQ(session.Cursor(), std::make_pair(23, 31));
  session.SendText("no");
  session.SendKeys({"Enter"});
  EXPECT_EQ(session.WaitForExit(), 0);
  EXPECT_EQ(quintaro::testsupport::ReadFileBytes(dir / "CARTE.DIG"), "KEEP\r\n");
}

TEST(Screen, FileFailureWaitsForAKeyThenEndsWithStatus1) {
  TempDir dir;
  TmuxSession session(ProgramIn(dir, "mkdir BAD.NDX && : > BAD.LSF"));
  ASSERT_NO_FATAL_FAILURE(StartAtPrompt(session));
  session.SendText("BAD");
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("Hit any key to return to system"));
  const std::vector<std::string> rows = session.Capture();
  EXPECT_EQ(rows[1].rfind("Path/File access error", 0), 0u) << rows[1];
  EXPECT_EQ(rows[2].rfind("WHILE OPENING BAD.NDX", 0), 0u) << rows[2];
  session.SendKeys({"Space"});
  EXPECT_EQ(session.WaitForExit(), 1);
}

// On the terminal the screen is cleared after the corner lines and after
// every database, so the lines of damage would go unseen: when the run
// ends they are written to the restored terminal, with one summary line per
// database, and the status says that the run met damage.
TEST(Screen, DamageIsToldOnTheRestoredTerminalAfterTheRun) {
  TempDir dir;
  // CUT: the index ends inside its header; CARTE: its coordinate file ends
  // after item 1's four points (records 1 to 9 of 8 bytes are left).
  TmuxSession session(ProgramIn(dir, kCopyCarte +
                                         " && head -c 19 CARTE.NDX > CUT.NDX && cp CARTE.LSF "
                                         "CUT.LSF && truncate -s 72 CARTE.LSF"));
  ASSERT_NO_FATAL_FAILURE(StartAtPrompt(session));
  session.SendText("CUT");
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("RETURNING TO ALLOW RE-ENTRY."));
  const std::vector<std::string> answers = {
      "CARTE", "NORTHFIELD MAPPING UNIT", "12/01/90", "SAMPLE", "CARTE SAMPLE SHEET",
      "11/15/90", "24000", "CUT SHORT", "13", "CARTE", "SITES"};
  for (const std::string& answer : answers) {
    session.SendText(answer);
    session.SendKeys({"Enter"});
  }
  ASSERT_TRUE(session.WaitForText("ENTER DORVA DATA BASE NAME:"));
  session.SendKeys({"Enter"});
  EXPECT_EQ(session.WaitForExit(), 3);
  const std::vector<std::string> rows = session.Capture();
  std::string text;
  for (const std::string& row : rows) text += row.substr(0, row.find_last_not_of(' ') + 1) + "\n";
  for (const char* line : {
           "THE INDEX FILE ENDS BEFORE ITS HEADER\nCUT: CANNOT BE READ\n",
           "CORNERS(METERS) =   500000.00    4400000.00\n",
           " 2  CONTAINS LESS THAN 2 POINTS\n 2  HAS 0 OF ITS 5 POINTS IN THE COORDINATE FILE\n",
           " 10  HAS 0 OF ITS 1 POINTS IN THE COORDINATE FILE\n",
           "CARTE: 10 ITEMS, 4 POINTS WRITTEN, 0 POINTS REFUSED, DAMAGE: 9 ITEMS MISSING 21"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
}

}  // namespace
