// The full-screen backend on a real terminal (tmux). This test program runs
// itself in the session as the terminal's user when QUINTARO_CONSOLE_PROBE
// names a scenario; the probe runs before the tests and ends the process.
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "console/answers.h"
#include "console/backends.h"
#include "console/terminal.h"
#include "tests/support/tmux_session.h"

namespace quintaro::console {
namespace {

constexpr const char* kProbeVariable = "QUINTARO_CONSOLE_PROBE";

// Draws a title, asks one question, shows the answer in brackets and waits for a key. Each step
// leaves a known text on the screen, which the tests wait for before they send more keys.
int RunProbe(const std::string& scenario) {
  auto console = MakeConsole();
  console->SetColours(kBrightWhite, kBlue);
  console->Clear();
  console->Locate(4, 29);
  console->Write("   Q U I N T A R O");
  console->Locate(10, 1);
  if (scenario == "crash") {
    // The flush puts the screen on the terminal before the abort, so the crash strikes while the
    // display is in use.
    console->Flush();
    std::abort();
  }
  const std::string answer = AskText(*console, "NAME: ");
  console->WriteLine("GOT [" + answer + "]");
  console->Locate(25, 1);
  console->Write(" 12 ");
  WaitForKey(*console, "END");
  RestoreTerminal();
  return 0;
}

// The initializer of this constant runs before main, so in a probe process the tests never start
// and std::exit passes on the probe's status. Without the variable it merely yields false and the
// tests run as usual.
const bool kProbeRan = [] {
  if (const char* scenario = std::getenv(kProbeVariable)) std::exit(RunProbe(scenario));
  return false;
}();

std::string SelfPath() {
  char path[PATH_MAX];
  // readlink adds no terminating zero, so the string is built from the returned length. On failure
  // the path is empty.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

// The assignment in front of the command sets the variable for that one process, not for the shell
// commands that follow it.
std::string ProbeCommand(const std::string& scenario) {
  return std::string(kProbeVariable) + "=" + scenario + " '" + SelfPath() + "'";
}

using testsupport::CellColour;
using testsupport::TmuxSession;

TEST(TerminalConsole, ScreenColoursAndLineEditing) {
  for (const char* term : {"tmux-256color", "screen"}) {
    SCOPED_TRACE(term);
    TmuxSession tmux(ProbeCommand("edit"), {80, 25, term});
    ASSERT_TRUE(tmux.Started());
    ASSERT_TRUE(tmux.WaitForText("NAME: "));
    const auto rows = tmux.Capture();
    EXPECT_EQ(rows[3].substr(28, 18), "   Q U I N T A R O");
    const auto colours = tmux.CaptureColours();
    // These positions count from 0: two opposite corners, a cell inside the title and the start of
    // the question.
    for (auto [r, c] : {std::pair{0, 0}, {3, 31}, {24, 79}, {9, 0}}) {
      EXPECT_EQ(colours[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)],
                (CellColour{15, 1}))
          << r << "," << c;
    }
    // The cursor counts from 1: the question starts in column 1 of row 10 and takes six columns.
    EXPECT_EQ(tmux.Cursor(), (std::pair<int, int>{10, 7}));
    // Escape discards junk. In abcd two steps left put the cursor before c, so the backspace
    // removes b and X takes its place: aXcd. Home and Z give ZaXcd, End and ! give ZaXcd!.
    tmux.SendText("junk");
    tmux.SendKeys({"Escape"});
    tmux.SendText("abcd");
    tmux.SendKeys({"Left", "Left", "BSpace"});
    tmux.SendText("X");
    tmux.SendKeys({"Home"});
    tmux.SendText("Z");
    tmux.SendKeys({"End"});
    tmux.SendText("!");
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForText("GOT [ZaXcd!]"));
    const auto after = tmux.Capture();
    EXPECT_EQ(after[9].substr(0, 13), "NAME: ZaXcd! ");
    EXPECT_EQ(after[10].substr(0, 13), "GOT [ZaXcd!] ");
    EXPECT_EQ(after[24].substr(0, 4), " 12 ");
    tmux.SendText("k");
    EXPECT_EQ(tmux.WaitForExit(), 0);
  }
}

// A shell reports a process ended by a signal as 128 plus the signal number, so an abort, signal
// 6, shows as 134; the interrupt gives 130 by the same count. The stty output that follows tells
// whether line input and echo are on again.
TEST(TerminalConsole, InterruptAndCrashRestoreTheTerminal) {
  {
    // The shell around the probe outlives the interrupt to run stty.
    TmuxSession tmux("trap : INT; " + ProbeCommand("edit") + "; echo \"STATUS $?\"; stty -a",
                     {80, 25, ""});
    ASSERT_TRUE(tmux.WaitForText("NAME: "));
    tmux.SendKeys({"C-c"});
    ASSERT_TRUE(tmux.WaitForText("icanon"));  // the shell's stty ran
    std::string all;
    // The rows are joined without a separator, so a word split at the right edge would still be
    // found.
    for (const auto& r : tmux.Capture()) all += r;
    EXPECT_NE(all.find("STATUS 130"), std::string::npos);
    // stty prints a minus before a setting that is off. The wait above matches both forms, so this
    // check is the one that proves line input is on.
    EXPECT_EQ(all.find("-icanon"), std::string::npos);  // line mode is back
    // The blank after -echo keeps other settings, such as -echonl, from matching.
    EXPECT_EQ(all.find("-echo "), std::string::npos);
  }
  {
    TmuxSession tmux(ProbeCommand("crash") + "; echo \"STATUS $?\"; stty -a", {80, 25, ""});
    ASSERT_TRUE(tmux.WaitForText("icanon"));
    std::string all;
    for (const auto& r : tmux.Capture()) all += r;
    EXPECT_NE(all.find("STATUS 134"), std::string::npos);
    EXPECT_EQ(all.find("-icanon"), std::string::npos);
  }
}

TEST(TerminalConsole, SmallTerminalFallsBackToLines) {
  TmuxSession tmux(ProbeCommand("edit"), {60, 20, ""});
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitForText("NAME: "));
  tmux.SendText("abc");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("GOT [abc]"));
  // In line mode the wait for a key takes a whole line, so it needs Enter; on the full screen a
  // single k was enough.
  tmux.SendKeys({"Enter"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
  const auto rows = tmux.Capture();
  EXPECT_EQ(rows[0].substr(0, 39), "QUINTARO: THE TERMINAL IS SMALLER THAN ");
  // The notice about the size takes the first two rows, so the title comes on the third. Its
  // position on row 4 has no effect in line mode.
  EXPECT_EQ(rows[2].substr(0, 19), "   Q U I N T A R O ");
  EXPECT_EQ(rows[3].substr(0, 10), "NAME: abc ");  // the terminal's echo only
  EXPECT_EQ(rows[4].substr(0, 10), "GOT [abc] ");
}

}  // namespace
}  // namespace quintaro::console
