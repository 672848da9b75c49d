// The input ending at every prompt and key wait of a run: the program stops
// with exit status 2 (0 at the database prompt, where the end of the input
// is the end of the run), says where on standard error, and leaves the
// output files as far as the run had got: created files stay, untouched
// ones keep their old contents, and no file ends in a partial line.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/faults/fault_support.h"

namespace quintaro::faulttest {
namespace {

using testsupport::FileExists;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

constexpr const char* kOld = "OLD CONTENTS\r\n";

// What an output file holds when the input ends.
enum : int { kAbsent = -1, kUntouched = -2, kLink = -3 };  // >= 0: that many lines

struct Step {
  std::string question;  // where the input ends, as standard error names it
  std::string screen;    // the text standard output ends with there
  std::string answer;    // the answer to it in the full script
  int dig, att, sit;     // the output files if the input ends here
  int status = 2;        // the exit status then (0 at the database prompt)
};

struct Scenario {
  const char* name;
  std::string base;  // the database name, and of its output files
  std::function<void(const TempDir&)> setUp;
  std::vector<Step> steps;
};

const char* const kHeaderPrompts[] = {
    "ENTER ORGANIZATION(30 CHAR MAX.): ", "ENTER DIGIT DATE(20 CHARS MAX): ",
    "ENTER DIGIT NAME(20 CHARS MAX):",    "ENTER MAP NAME(40 CHARS MAX):",
    "ENTER MAP DATE(MM/DD/YY): ",         "ENTER MAP SCALE(INTEGER): ",
    "ENTER OTHER INFO (73 CHARACTERS MAX):", "ENTER ZONE(INTEGER): ",
    "ENTER NAME: ",                       "ENTER DESCRIPTION: ",
};
constexpr const char* kDatabasePrompt = "ENTER DORVA DATA BASE NAME: ";
constexpr const char* kContinue = "DO YOU WANT TO CONTINUE(Y/N)? ";
constexpr int kDigitHeaderLines = 14;

// The header dialogue's steps; the digit header is written after the 8th.
void AddHeaderSteps(std::vector<Step>& steps, int dig, int att, int sit) {
  const std::vector<std::string> answers = HeaderAnswers();
  for (int i = 0; i < 10; ++i) {
    steps.push_back({kHeaderPrompts[i], kHeaderPrompts[i], answers[static_cast<std::size_t>(i)],
                     i < 8 ? dig : kDigitHeaderLines, att, sit});
  }
}

std::vector<Scenario> Scenarios() {
  std::vector<Scenario> all;
  {
    // Cartesian, the kind asked, every output file there before.
    Scenario s{"KindQuestionAndOverwrites", "MAP",
               [](const TempDir& dir) {
                 SmallMap('g').Write(dir / "MAP");
                 for (const char* ext : {".DIG", ".ATT", ".SIT"}) WriteFileBytes(dir / ("MAP" + std::string(ext)), kOld);
               },
               {}};
    const int u = kUntouched;
    s.steps = {
        {kDatabasePrompt, kDatabasePrompt, "MAP", u, u, u},
        {"IS THIS A GEODETIC OR CARTESIAN DATA BASE?(G/C): ",
         "IS THIS A GEODETIC OR CARTESIAN DATA BASE?(G/C): ", "C", u, u, u},
        {kContinue, kContinue, "Y", u, u, u},
        {kContinue, kContinue, "YES", 0, u, u},
        {kContinue, kContinue, "y", 0, 0, u},
    };
    AddHeaderSteps(s.steps, 0, 0, 0);
    // The whole database converted: a 3-point line, two labels, one site.
    s.steps.push_back({kDatabasePrompt, kDatabasePrompt, "", kDigitHeaderLines + 4, 2, 3});
    all.push_back(std::move(s));
  }
  {
    // Geodetic: a parameter file that is missing, then one with an invalid
    // code (its key wait), with which no corner can be projected: the
    // prompt comes again, and a good file converts the map.
    Scenario s{"ParameterFileAndInvalidCodeKey", "GEO",
               [](const TempDir& dir) {
                 SmallGeodeticMap().Write(dir / "GEO");
                 WriteFileBytes(dir / "BAD.PRJ", "9\r\n6378.206\r\n6356.584\r\n");
                 WriteFileBytes(dir / "GOOD.PRJ", "4\r\n6370.997\r\n6370.997\r\n105,0,0,W\r\n");
               },
               {}};
    const int a = kAbsent;
    const std::string prompt = "ENTER FILENAME OF PROJECTION PARAMETERS: ";
    s.steps = {
        {kDatabasePrompt, kDatabasePrompt, "GEO", a, a, a},
        {prompt, prompt, "NOPE.PRJ", a, a, a},
        {prompt, prompt, "BAD.PRJ", a, a, a},
        {"", "INVALID PROJECTION - HIT ANY KEY TO CONTINUE", "", a, a, a},
        {prompt, "NO MAP CORNER CAN BE PROJECTED WITH THESE PARAMETERS\n"
                 "RETURNING TO ALLOW RE-ENTRY.\n" + prompt, "GOOD.PRJ", a, a, a},
    };
    AddHeaderSteps(s.steps, 0, 0, 0);
    // A 3-point line and its label, a site and a site series of two.
    s.steps.push_back({kDatabasePrompt, kDatabasePrompt, "", kDigitHeaderLines + 4, 1, 2 + 3});
    all.push_back(std::move(s));
  }
  {
    // The digit file a symbolic link to itself: its probe fails and is
    // retried after every key, for ever.
    Scenario s{"ProbeRetryKeys", "MAP",
               [](const TempDir& dir) {
                 SmallMap().Write(dir / "MAP");
                 ASSERT_EQ(::symlink("MAP.DIG", (dir / "MAP.DIG").c_str()), 0);
               },
               {}};
    const int a = kAbsent;
    s.steps = {
        {kDatabasePrompt, kDatabasePrompt, "MAP", kLink, a, a},
        {"", "HIT ANY KEY TO RETRY", "", kLink, a, a},
        {"", "HIT ANY KEY TO RETRY", "", kLink, a, a},
    };
    all.push_back(std::move(s));
  }
  {
    // The stop on a failure that nothing traps waits for its key; the run
    // has failed either way, so the status stays 1.
    Scenario s{"FailureStopKey", "MAP",
               [](const TempDir& dir) {
                 SmallMap().Write(dir / "MAP");
                 ASSERT_EQ(::unlink((dir / "MAP.LSF").c_str()), 0);
                 ASSERT_EQ(::mkdir((dir / "MAP.LSF").c_str(), 0755), 0);
               },
               {}};
    const int a = kAbsent;
    s.steps = {
        {kDatabasePrompt, kDatabasePrompt, "MAP", a, a, a},
        {"", "Hit any key to return to system", "", a, a, a, 1},
    };
    all.push_back(std::move(s));
  }
  return all;
}

std::string TrimRight(std::string s) {
  s.erase(s.find_last_not_of(" \r\n") + 1);
  return s;
}

void ExpectFile(const TempDir& dir, const std::string& name, int expected) {
  SCOPED_TRACE(name);
  const std::string path = dir / name;
  struct stat st {};
  const bool exists = ::lstat(path.c_str(), &st) == 0;
  switch (expected) {
    case kAbsent: EXPECT_FALSE(exists); return;
    case kLink: EXPECT_TRUE(exists && S_ISLNK(st.st_mode)); return;
    default: break;
  }
  ASSERT_TRUE(exists);
  const std::string text = ReadFileBytes(path);
  if (expected == kUntouched) {
    EXPECT_EQ(text, kOld);
    return;
  }
  EXPECT_EQ(OutputFault(text), "");
  EXPECT_EQ(CountLines(text), static_cast<std::size_t>(expected));
}

TEST(InputEnds, AtEveryPromptAndKeyWait) {
  for (const Scenario& scenario : Scenarios()) {
    std::vector<std::string> answers;
    for (const Step& step : scenario.steps) answers.push_back(step.answer);
    // The input ends before the answer of step k.
    for (std::size_t k = 0; k < scenario.steps.size(); ++k) {
      const Step& step = scenario.steps[k];
      SCOPED_TRACE(std::string(scenario.name) + ", input ends at step " + std::to_string(k) +
                   " (" + (step.question.empty() ? step.screen : step.question) + ")");
      TempDir dir;
      scenario.setUp(dir);
      const ProgramRun run = RunProgram(
          dir.Path(), Script(std::vector<std::string>(answers.begin(), answers.begin() +
                                                                          static_cast<long>(k))));
      if (step.question == kDatabasePrompt) {
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
      } else if (step.status != 2) {
        EXPECT_EQ(run.status, step.status);
      } else {
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("input ended"), std::string::npos) << run.err;
        if (!step.question.empty()) {
          EXPECT_NE(run.err.find(TrimRight(step.question)), std::string::npos) << run.err;
        }
      }
      const std::string out = TrimRight(run.out);
      const std::string tail = TrimRight(step.screen);
      EXPECT_EQ(out.substr(out.size() - std::min(out.size(), tail.size())), tail)
          << "standard output ends:\n" << out.substr(out.size() - std::min<std::size_t>(out.size(), 300));
      const std::string& base = scenario.base;
      ExpectFile(dir, base + ".DIG", step.dig);
      ExpectFile(dir, base + ".ATT", step.att);
      ExpectFile(dir, base + ".SIT", step.sit);
    }
  }
}

}  // namespace
}  // namespace quintaro::faulttest
