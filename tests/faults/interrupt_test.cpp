// Ctrl-C at every prompt and key wait of a full-screen run, in tmux: the
// program ends with exit status 130 and leaves the terminal's modes as it
// found them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/faults/fault_support.h"
#include "tests/support/tmux_session.h"

namespace quintaro::faulttest {
namespace {

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::TmuxSession;

// Typed at `waitFor` to get on.
struct Keystroke {
  std::string waitFor;
  std::string text;  // then Enter; "" with key: a single key press
};

struct Case {
  std::string name;
  std::vector<Keystroke> before;  // what gets the run to the prompt
  std::string prompt;             // Ctrl-C is pressed once this shows
};

std::vector<Case> Cases() {
  const std::string db = "ENTER DORVA DATA BASE NAME:";
  const std::vector<std::string> headerPrompts = {
      "ENTER ORGANIZATION(30 CHAR MAX.):", "ENTER DIGIT DATE(20 CHARS MAX):",
      "ENTER DIGIT NAME(20 CHARS MAX):",   "ENTER MAP NAME(40 CHARS MAX):",
      "ENTER MAP DATE(MM/DD/YY):",         "ENTER MAP SCALE(INTEGER):",
      "ENTER OTHER INFO (73 CHARACTERS MAX):", "ENTER ZONE(INTEGER):",
      "ENTER NAME:",                       "ENTER DESCRIPTION:"};
  std::vector<Case> cases = {
      {"database prompt", {}, db},
      {"kind question", {{db, "KIND"}}, "IS THIS A GEODETIC OR CARTESIAN DATA BASE?(G/C):"},
      {"overwrite question", {{db, "OLD"}}, "DO YOU WANT TO CONTINUE(Y/N)?"},
      {"projection file prompt", {{db, "GEO"}}, "ENTER FILENAME OF PROJECTION PARAMETERS:"},
      {"invalid projection key",
       {{db, "GEO"}, {"ENTER FILENAME OF PROJECTION PARAMETERS:", "BAD.PRJ"}},
       "INVALID PROJECTION - HIT ANY KEY TO CONTINUE"},
      {"probe retry key", {{db, "LOOP"}}, "HIT ANY KEY TO RETRY"},
      {"failure stop key", {{db, "DIR"}}, "Hit any key to return to system"},
  };
  const std::vector<std::string> answers = HeaderAnswers();
  std::vector<Keystroke> soFar = {{db, "MAP"}};
  for (std::size_t i = 0; i < headerPrompts.size(); ++i) {
    cases.push_back({"header question " + std::to_string(i + 1), soFar, headerPrompts[i]});
    soFar.push_back({headerPrompts[i], answers[i]});
  }
  return cases;
}

TEST(Interrupt, CtrlCAtEveryPromptEndsWith130AndRestoresTheTerminal) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    SmallMap().Write(dir / "MAP");
    SmallMap().Write(dir / "OLD");
    testsupport::WriteFileBytes(dir / "OLD.DIG", "KEEP\r\n");
    SmallMap('k').Write(dir / "KIND");
    SmallMap().Write(dir / "LOOP");
    SmallMap().Write(dir / "DIR");
    testsupport::WriteFileBytes(dir / "BAD.PRJ", "9\r\n6378.206\r\n6356.584\r\n");
    SmallGeodeticMap().Write(dir / "GEO");
    // The shell survives the interrupt (its trap is reset in the program,
    // which sees the default action) and records the terminal modes around
    // the run.
    const std::string command = "cd '" + dir.Path() +
                                "' && ln -s LOOP.DIG LOOP.DIG && rm DIR.LSF && mkdir DIR.LSF && "
                                "trap : INT; stty -g > before.stty; '" +
                                QUINTARO_BINARY +
                                "'; s=$?; stty -g > after.stty; echo \"STATUS $s\"; exit $s";
    TmuxSession session(command);
    ASSERT_TRUE(session.Started());
    for (const Keystroke& k : c.before) {
      ASSERT_TRUE(session.WaitForText(k.waitFor)) << "waiting for " << k.waitFor;
      session.SendText(k.text);
      session.SendKeys({"Enter"});
    }
    ASSERT_TRUE(session.WaitForText(c.prompt)) << "waiting for " << c.prompt;
    session.SendKeys({"C-c"});
    EXPECT_EQ(session.WaitForExit(), 130);
    EXPECT_TRUE(session.WaitForText("STATUS 130"));
    const std::string before = ReadFileBytes(dir / "before.stty");
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(ReadFileBytes(dir / "after.stty"), before) << "terminal modes not restored";
    if (c.name == "overwrite question") {
      EXPECT_EQ(ReadFileBytes(dir / "OLD.DIG"), "KEEP\r\n");
    }
  }
}

}  // namespace
}  // namespace quintaro::faulttest
