/*
 * Checks the backend that turns screen calls into plain lines on a stream and reads answers as
 * whole lines. The fixture puts the console between two temporary files: Start fills the input and
 * builds the console, so it has to run first, and Output reads back what the console has written
 * so far. The last test holds the transcript of ScriptedConsole to the same line rules.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "console/answers.h"
#include "console/backends.h"
#include "tests/support/scripted_console.h"

namespace quintaro::console {
namespace {

using testsupport::ScriptedConsole;

// A line console between an input text and a captured output.
class LineConsoleTest : public ::testing::Test {
 protected:
  void Start(const std::string& input) {
    in_ = std::tmpfile();
    out_ = std::tmpfile();
    ASSERT_TRUE(in_ && out_);
    std::fputs(input.c_str(), in_);
    // Writing the input leaves the position at its end; without the rewind the console would meet
    // the end of input at once.
    std::rewind(in_);
    console_ = MakeLineConsole(in_, out_);
  }
  // The flush brings pending text into the file before it is read. Reading starts at the first
  // byte and stops at the end, so a repeated call returns the whole text again.
  std::string Output() {
    console_->Flush();
    std::rewind(out_);
    std::string text;
    for (int c; (c = std::fgetc(out_)) != EOF;) text.push_back(static_cast<char>(c));
    return text;
  }
  // The console was built on these two streams, so it goes before they are closed. The null checks
  // cover a test in which a file could not be created.
  void TearDown() override {
    console_.reset();
    if (in_) std::fclose(in_);
    if (out_) std::fclose(out_);
  }
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
  std::unique_ptr<Console> console_;
};

// Moving forward on a row leaves no blanks in the output: SECOND ends in column 15 and MORE starts
// in column 30, yet they come out as SECONDMORE. Clear erases nothing already written; it ends the
// open line OVER, while the screen model starts again at row 1.
TEST_F(LineConsoleTest, WritesPlainLinesInTheOrderWritten) {
  Start("");
  Console& c = *console_;
  c.SetColours(15, 1);
  c.Clear();
  c.Locate(4, 29);
  c.Write("   Q U I N T A R O");
  c.LineEnd();
  c.Locate(16, 10);
  c.Write("FIRST");
  c.Locate(17, 10);  // another row ends the open line
  c.Write("SECOND");
  c.Locate(17, 30);  // forward on the same row continues it
  c.Write("MORE");
  c.Locate(17, 1);  // back on the same row: a new line
  c.Write("OVER");
  c.Clear();
  c.WriteLine("AFTER CLEAR");
  c.Pause(1000);  // does not wait for input
  EXPECT_FALSE(c.LiveProgress());
  EXPECT_EQ(Output(),
            "   Q U I N T A R O\n"
            "FIRST\n"
            "SECONDMORE\n"
            "OVER\n"
            "AFTER CLEAR\n");
  EXPECT_EQ(c.Screen().RowText(1).substr(0, 11), "AFTER CLEAR");
  const std::string escape(1, '\x1b');
  EXPECT_EQ(Output().find(escape), std::string::npos);
}

// The echo repeats the line as it was read, with its blanks and quotes, while the answer is the
// parsed text. The line taken by WaitKey is not echoed at all.
TEST_F(LineConsoleTest, AnswersAreLinesWithLfOrCrLf) {
  Start("ROADS\r\n  \"A, B\"  \nany key text\nN");
  Console& c = *console_;
  EXPECT_EQ(AskText(c, "ENTER DORVA DATA BASE NAME: "), "ROADS");
  EXPECT_EQ(AskText(c, "ENTER NAME: "), "A, B");
  EXPECT_TRUE(c.WaitKey());  // takes one whole line
  c.Locate(23, 1);
  EXPECT_EQ(AskText(c, "DO YOU WANT TO CONTINUE(Y/N)? ", false), "N");  // no final LF
  EXPECT_EQ(c.ReadLine(true), std::nullopt);
  EXPECT_FALSE(c.WaitKey());
  EXPECT_EQ(Output(),
            "ENTER DORVA DATA BASE NAME: ROADS\n"
            "ENTER NAME:   \"A, B\"  \n"
            "DO YOU WANT TO CONTINUE(Y/N)? N");
  EXPECT_EQ(c.Screen().Row(), 23);
}

TEST_F(LineConsoleTest, ControlBytesOfAnAnswerAreNotPassedOn) {
  // The literal is split after \x01 because C is a hexadecimal digit and would otherwise become
  // part of the escape.
  Start("A\x1b[2JB\x01" "C\x7f\n");
  // The answer keeps its control bytes; in the echo each of the three, ESC, 0x01 and 0x7F, becomes
  // a question mark.
  EXPECT_EQ(AskText(*console_, "ENTER NAME: "), "A\x1b[2JB\x01" "C\x7f");
  EXPECT_EQ(Output(), "ENTER NAME: A?[2JB?C?\n");
}

TEST_F(LineConsoleTest, EndOfInputAtAPromptThrows) {
  Start("X\n");
  try {
    AskInteger(*console_, "ENTER ZONE(INTEGER): ");
    FAIL() << "no InputEnded";
  } catch (const InputEnded& e) {
    EXPECT_EQ(e.question, "ENTER ZONE(INTEGER): ");
  }
  EXPECT_EQ(Output(), "ENTER ZONE(INTEGER): X\nRedo from start\nENTER ZONE(INTEGER): ");
}

TEST(ScriptedConsoleTranscript, MatchesTheLineBackend) {
  ScriptedConsole console({"DB"});
  console.Locate(25, 1);
  console.Write(" 1 ");
  // Going back to column 1 of the same row overwrites " 1 " on the screen but opens a new line in
  // the transcript, so both texts remain there.
  console.Locate(25, 1);
  console.Write(" 2 ");
  console.Locate(1, 1);
  EXPECT_EQ(AskText(console, "NAME: "), "DB");
  EXPECT_EQ(console.Transcript(), " 1 \n 2 \nNAME: DB\n");
  EXPECT_EQ(console.LinesLeft(), 0u);
}

}  // namespace
}  // namespace quintaro::console
