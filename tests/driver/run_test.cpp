// Whole runs of the converter against the screen model: the title, the
// database prompt, the corners, the output-file questions, the error trap and
// the ways a run ends.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/driver.h"
#include "driver/title_screen.h"
#include "tests/driver/run_support.h"
#include "tests/support/scripted_console.h"

namespace quintaro::drivertest {
namespace {

using testsupport::DorvaDatabase;
using testsupport::SplitCrLf;

// The prompt is 28 characters long with its closing blank. RowTrimmed drops that blank, so tests
// that expect a bare prompt through it spell the text without the blank.
constexpr const char* kPrompt = "ENTER DORVA DATA BASE NAME: ";


std::string Blanks(std::size_t n) { return std::string(n, ' '); }

TEST(TitleScreen, RowsColumnsAndColours) {
  testsupport::ScriptedConsole console({});
  driver::ShowTitleScreen(console);
  const console::ScreenModel& screen = console.Screen();

  // Row and column count from 1. The text keeps its own leading blanks, so column is where the
  // string starts, not where its first letter stands.
  struct Expected {
    int row;
    int column;
    std::string text;
  };
  const Expected expected[] = {
      {4, 29, "   Q U I N T A R O"},
      {6, 29, "    Version X.XX      "},
      {7, 29, "  Open File XX-XXXX"},
      {10, 23, "   Ruth O. Baxley"},
      {11, 29, "Northfield Mapping Unit"},
      {14, 29, "     DISCLAIMER          "},
      {16, 10, "Although program tests have been made, no guarantee (expressed"},
      {17, 10, "or implied) is made by the author regarding program correctness,"},
      {18, 10, "accuracy, or proper execution on all computer systems."},
  };
  // Each row is rebuilt from blanks with the expected text laid over it, so stray text on a row
  // without an entry fails as well. Column 29 becomes offset 28.
  for (int row = 1; row <= console::kRows; ++row) {
    std::string want = Blanks(console::kColumns);
    for (const Expected& e : expected) {
      if (e.row == row) want.replace(static_cast<std::size_t>(e.column - 1), e.text.size(), e.text);
    }
    EXPECT_EQ(screen.RowText(row), want) << "row " << row;
    for (int column = 1; column <= console::kColumns; ++column) {
      const console::Cell& cell = screen.At(row, column);
      // ASSERT ends the test at the first wrong cell; a wrong screen colour would otherwise be
      // reported once per cell.
      ASSERT_EQ(cell.fg, console::kBrightWhite) << row << "," << column;
      ASSERT_EQ(cell.bg, console::kBlue) << row << "," << column;
    }
  }
  // The last disclaimer row has no line end after it.
  EXPECT_EQ(screen.Row(), 18);
  // The last line has 54 characters and starts at column 10, so it fills columns 10 to 63 and
  // leaves the cursor at 64.
  EXPECT_EQ(screen.Column(), 10 + 54);
  EXPECT_EQ(console.LinesLeft(), 0u);
}

TEST_F(DriverRun, EmptyNameEndsTheRunAndCreatesNothing) {
  // An empty line, a line of blanks, and no input at all. Input that ends at this first prompt is
  // a normal end; at the later questions it gives kExitInputEnded instead.
  const std::vector<std::vector<std::string>> scripts = {{""}, {"    "}, {}};
  for (const auto& script : scripts) {
    SCOPED_TRACE(script.empty() ? "<end of input>" : "'" + script[0] + "'");
    const RunResult r = Run(script);
    EXPECT_EQ(r.status, driver::kExitNormal);
    // The untrimmed row is compared because the prompt's closing blank is part of what is checked.
    EXPECT_EQ(r.Row(1).substr(0, 28), kPrompt);
    EXPECT_EQ(r.RowTrimmed(2), "");
    EXPECT_EQ(r.console->Screen().At(1, 1).bg, console::kBlue);
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(r.stderrText, "");
  }
}

TEST_F(DriverRun, MissingDatabaseAsksAgainOnTheNextRow) {
  struct Case {
    const char* label;
    bool writeIndex;
    bool writeCoordinates;
    const char* missing;
  };
  // With both files gone the index is the one reported, so the first case also fixes which file is
  // named first.
  const Case cases[] = {
      {"nothing", false, false, ".NDX"},
      {"no index", false, true, ".NDX"},
      {"no coordinates", true, false, ".LSF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    testsupport::TempDir here;
    const std::string base = here / "MAP";
    // Both files are written and the unwanted ones removed, so the file that stays is a valid one
    // and only the absence is tested.
    SmallCartesianMap().Write(base);
    if (!c.writeIndex) std::remove((base + ".NDX").c_str());
    if (!c.writeCoordinates) std::remove((base + ".LSF").c_str());

    // The first answer fails and the prompt returns on row 3, below the message; the empty second
    // answer then ends the run.
    const RunResult r = Run({base, ""});
    EXPECT_EQ(r.status, driver::kExitNormal);
    EXPECT_EQ(r.RowTrimmed(1), kPrompt + base);
    EXPECT_EQ(r.RowTrimmed(2), "FILE NOT FOUND: " + base + c.missing);
    EXPECT_EQ(r.RowTrimmed(3), "ENTER DORVA DATA BASE NAME:");
    EXPECT_FALSE(testsupport::FileExists(base + ".DIG"));
    // Looking for a missing file must not create it. The second operand limits the check to the
    // file that was removed, since the other one is still there.
    EXPECT_FALSE(testsupport::FileExists(base + ".NDX") && !c.writeIndex);
    EXPECT_FALSE(testsupport::FileExists(base + ".LSF") && !c.writeCoordinates);
  }
}

TEST_F(DriverRun, CartesianDatabaseConvertsWithCornersAndExtent) {
  SmallCartesianMap().Write(Base("MAP"));
  // The script is the database name, the ten header answers, and an empty name for the prompt that
  // comes back after the conversion.
  const RunResult r = Run(Concat({WithHeaders({Base("MAP")}), {""}}));
  ASSERT_EQ(r.status, driver::kExitNormal) << r.Transcript();

  // No projection prompt: the corner lines follow the database answer.
  const std::string field100 = "     100.00";
  // The corners are expected in stored order, each number right-aligned in 11 characters with
  // three blanks between the two fields.
  const std::string expectedCorners = std::string(kPrompt) + Base("MAP") + "\n" +
      "CORNERS(METERS) = " + field100 + "   " + "     200.00\n" +
      "CORNERS(METERS) = " + "     300.50" + "   " + "     200.00\n" +
      "CORNERS(METERS) = " + "     300.50" + "   " + "     400.00\n" +
      "CORNERS(METERS) = " + field100 + "   " + "     400.00\n";
  EXPECT_NE(r.Transcript().find(expectedCorners), std::string::npos) << r.Transcript();

  const std::vector<std::string> dig = SplitCrLf(Read("MAP.DIG"));
  // The lines are indexed below, so a short file has to end the test here.
  ASSERT_GE(dig.size(), 14u);
  // The edges are the smallest and largest corner coordinates: x runs from 100 to 300.5 and y from
  // 200 to 400. Each value is right-aligned in 12 characters and followed by a blank.
  EXPECT_EQ(dig[8], "WEST EDGE:    " + Blanks(6) + "100.00 ");
  EXPECT_EQ(dig[9], "EAST EDGE:    " + Blanks(6) + "300.50 ");
  EXPECT_EQ(dig[10], "SOUTH EDGE:   " + Blanks(6) + "200.00 ");
  EXPECT_EQ(dig[11], "NORTH EDGE:   " + Blanks(6) + "400.00 ");
  EXPECT_EQ(dig[13], "VERTI:");
  EXPECT_EQ(dig.size(), 14u + 3u);  // the line: header and two points
  EXPECT_EQ(SplitCrLf(Read("MAP.ATT")).size(), 1u);
  // Two header lines, for the name and the description, and one line for the map's single site.
  EXPECT_EQ(SplitCrLf(Read("MAP.SIT")).size(), 3u);

  // Back at a cleared screen with the prompt for the next database.
  EXPECT_EQ(r.RowTrimmed(1), "ENTER DORVA DATA BASE NAME:");
  EXPECT_EQ(r.RowTrimmed(2), "");
}

TEST_F(DriverRun, CornerTooWideForItsFieldIsMarked) {
  DorvaDatabase db = SmallCartesianMap();
  // 123456784.00 and -12345678.00 both take 12 characters, one more than the field holds, so each
  // is printed whole after a percent sign and pushes the second number to the right. 123456784 is
  // a multiple of 8 and therefore exact even as a float.
  db.corners = {{{123456784, -2.25}, {-12345678, 50}, {0, 0}, {0, 0}}};
  db.Write(Base("WIDE"));
  testsupport::WriteFileBytes(File("WIDE.DIG"), "OLD\r\n");  // stop at the question
  // Declining ends the run without clearing the screen, which is why the corner rows can still be
  // read.
  const RunResult r = Run({Base("WIDE"), "N"});
  ASSERT_EQ(r.status, driver::kExitNormal);
  EXPECT_EQ(r.RowTrimmed(2), "CORNERS(METERS) = %123456784.00         -2.25");
  EXPECT_EQ(r.RowTrimmed(3), "CORNERS(METERS) = %-12345678.00         50.00");
  EXPECT_EQ(r.RowTrimmed(4), "CORNERS(METERS) =        0.00          0.00");
}

TEST_F(DriverRun, FourEqualCornersGiveAnEmptyExtent) {
  DorvaDatabase db = SmallCartesianMap();
  // Smallest and largest coincide here. The signs matter: an east edge that started from zero
  // would stay above -7.5, and a south edge that started from zero would stay below 3.
  db.corners = {{{-7.5, 3}, {-7.5, 3}, {-7.5, 3}, {-7.5, 3}}};
  db.Write(Base("DOT"));
  ASSERT_EQ(Run(Concat({WithHeaders({Base("DOT")}), {""}})).status, 0);
  const std::vector<std::string> dig = SplitCrLf(Read("DOT.DIG"));
  ASSERT_GE(dig.size(), 12u);
  EXPECT_EQ(dig[8], "WEST EDGE:    " + Blanks(7) + "-7.50 ");
  EXPECT_EQ(dig[9], "EAST EDGE:    " + Blanks(7) + "-7.50 ");
  EXPECT_EQ(dig[10], "SOUTH EDGE:   " + Blanks(8) + "3.00 ");
  EXPECT_EQ(dig[11], "NORTH EDGE:   " + Blanks(8) + "3.00 ");
}

// The database is stored in lower case and asked for in upper case, which needs a case-sensitive
// file system to mean anything. The outputs take the typed spelling and the database files keep
// theirs.
TEST_F(DriverRun, NamesAreMatchedIgnoringCaseAndOutputsNamedAsTyped) {
  DorvaDatabase db = SmallCartesianMap();
  db.indexExtension = ".ndx";
  db.coordinateExtension = ".lsf";
  db.Write(Base("roads"));
  const RunResult r = Run(Concat({WithHeaders({Base("ROADS")}), {""}}));
  ASSERT_EQ(r.status, driver::kExitNormal) << r.Transcript();
  // Entries sorts by byte value, so the upper-case names come before the lower-case ones.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"ROADS.ATT", "ROADS.DIG",
                                                 "ROADS.SIT", "roads.lsf",
                                                 "roads.ndx"}));
}

TEST_F(DriverRun, UnknownKindIsAskedFor) {
  DorvaDatabase db = SmallCartesianMap();
  db.kindLetter = 'c';  // lower case is not recognised in the file
  db.Write(Base("ASK"));
  // GC is refused although it begins with a valid letter, and the question is asked again. The
  // lower-case c is accepted from the operator, unlike the same letter in the file.
  const RunResult r = Run(Concat({{Base("ASK"), "GC", "c"}, HeaderAnswers(), {""}}));
  ASSERT_EQ(r.status, driver::kExitNormal) << r.Transcript();
  EXPECT_TRUE(r.TranscriptHasLine("INVALID RESPONSE-USE G OR C")) << r.Transcript();
  // Cartesian after all: no projection prompt, the corner lines come next.
  EXPECT_EQ(r.Transcript().find("PROJECTION PARAMETERS"), std::string::npos);
  EXPECT_TRUE(r.TranscriptHasLine("CORNERS(METERS) =      100.00        200.00"));
  EXPECT_EQ(SplitCrLf(Read("ASK.SIT")).size(), 3u);
}

TEST_F(DriverRun, OverwriteQuestionAnswers) {
  struct Case {
    std::optional<std::string> answer;  // nullopt: no file there before
    bool replaced;
  };
  // An empty answer, or one that begins with N or n, declines. The other answers replace the file,
  // even X, which is neither yes nor no.
  const Case cases[] = {
      {std::nullopt, true}, {"Y", true},    {"y", true},  {"YES", true},
      {"X", true},          {"", false},    {"N", false}, {"n", false},
      {"NO", false},        {"no", false},  {"Nope", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer ? "answer '" + *c.answer + "'" : "no file");
    testsupport::TempDir here;
    const std::string base = here / "MAP";
    SmallCartesianMap().Write(base);
    std::vector<std::string> script = {base};
    if (c.answer) {
      testsupport::WriteFileBytes(base + ".DIG", "OLD\r\n");
      script.push_back(*c.answer);
    }
    // The header questions are reached only when the file may be written; a declined run ends at
    // once, so its script stops at the answer.
    if (c.replaced) script = Concat({WithHeaders(script), {""}});

    const RunResult r = Run(script);
    EXPECT_EQ(r.status, driver::kExitNormal);
    // No line may be left over. This also shows that the question is skipped when no file was
    // there, since it would otherwise have taken a header answer.
    EXPECT_EQ(r.console->LinesLeft(), 0u);
    const std::string dig = testsupport::ReadFileBytes(base + ".DIG");
    if (c.replaced) {
      // rfind with position 0 can match only at the start, so this tests the file's first
      // characters.
      EXPECT_EQ(dig.rfind("ORGANIZATION: NORTHFIELD", 0), 0u);
      EXPECT_TRUE(testsupport::FileExists(base + ".SIT"));
      EXPECT_EQ(r.Transcript().find("ALREADY EXISTS") != std::string::npos,
                c.answer.has_value());
    } else {
      EXPECT_EQ(dig, "OLD\r\n");
      // The digit file's question comes first, so declining it means the other two files are never
      // created.
      EXPECT_FALSE(testsupport::FileExists(base + ".ATT"));
      EXPECT_FALSE(testsupport::FileExists(base + ".SIT"));
      EXPECT_EQ(r.RowTrimmed(22), "A FILE WITH THE NAME OF " + base + ".DIG ALREADY EXISTS");
      // The answer can be dereferenced here because the case without one has replaced set and
      // takes the other branch.
      const std::string question = "DO YOU WANT TO CONTINUE(Y/N)? " + *c.answer;
      // Only a prefix is compared: trimming the row would drop the blank after the question mark
      // when the answer is empty.
      EXPECT_EQ(r.Row(23).substr(0, question.size()), question);
      // The cursor stays on the question's row.
      EXPECT_EQ(r.console->Screen().Row(), 23);
    }
  }
}

// The outputs are settled one by one in the order .DIG, .ATT, .SIT, and a file is emptied as soon
// as its own question is accepted. A later refusal therefore does not bring back the stale
// contents of the files before it.
TEST_F(DriverRun, DecliningALaterFileLeavesTheEarlierOnesEmpty) {
  struct Case {
    const char* existing;
    std::vector<const char*> leftEmpty;
    std::vector<const char*> absent;
  };
  const Case cases[] = {
      {".ATT", {".DIG"}, {".SIT"}},
      {".SIT", {".DIG", ".ATT"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.existing);
    testsupport::TempDir here;
    const std::string base = here / "MAP";
    SmallCartesianMap().Write(base);
    // Stale output from an earlier conversion.
    testsupport::WriteFileBytes(base + ".DIG", "STALE\r\n");
    testsupport::WriteFileBytes(base + c.existing, "OLD\r\n");
    // The .ATT case meets two questions and the .SIT case three, each script ending with the
    // refusal. The comparison goes through std::string because == on two char pointers would
    // compare addresses.
    const std::vector<std::string> script =
        c.existing == std::string(".ATT")
            ? std::vector<std::string>{base, "Y", "N"}
            : std::vector<std::string>{base, "Y", "Y", "n"};
    if (c.existing == std::string(".SIT")) {
      testsupport::WriteFileBytes(base + ".ATT", "STALE\r\n");
    }
    const RunResult r = Run(script);
    EXPECT_EQ(r.status, driver::kExitNormal);
    EXPECT_EQ(r.console->LinesLeft(), 0u);
    EXPECT_EQ(testsupport::ReadFileBytes(base + c.existing), "OLD\r\n");
    for (const char* ext : c.leftEmpty) {
      EXPECT_EQ(testsupport::ReadFileBytes(base + ext), "") << ext;
    }
    for (const char* ext : c.absent) {
      EXPECT_FALSE(testsupport::FileExists(base + ext)) << ext;
    }
    EXPECT_EQ(r.RowTrimmed(22),
              "A FILE WITH THE NAME OF " + base + c.existing + " ALREADY EXISTS");
  }
}

TEST_F(DriverRun, SeveralDatabasesInOneRun) {
  SmallCartesianMap().Write(Base("ONE"));
  DorvaDatabase two = SmallCartesianMap();
  // The corners lie on a slope, so the west edge (1) comes from the first corner and the north
  // edge (8) from the last.
  two.corners = {{{1, 2}, {3, 4}, {5, 6}, {7, 8}}};
  two.AddItem(310, 9, {{1, 1}, {2, 2}, {3, 3}});
  two.Write(Base("TWO"));
  const RunResult r = Run(
      Concat({WithHeaders({Base("ONE")}), WithHeaders({Base("TWO")}), {""}}));
  ASSERT_EQ(r.status, driver::kExitNormal) << r.Transcript();
  EXPECT_EQ(SplitCrLf(Read("ONE.SIT")).size(), 3u);
  // Two header lines, the site of item 150, and one line for each of the three points of item 310.
  EXPECT_EQ(SplitCrLf(Read("TWO.SIT")).size(), 6u);
  const std::vector<std::string> dig = SplitCrLf(Read("TWO.DIG"));
  ASSERT_GE(dig.size(), 12u);
  EXPECT_EQ(dig[8], "WEST EDGE:    " + Blanks(8) + "1.00 ");
  EXPECT_EQ(dig[11], "NORTH EDGE:   " + Blanks(8) + "8.00 ");
  // The title is shown once: the second cycle begins at a cleared screen.
  EXPECT_EQ(r.Transcript().find("Q U I N T A R O"),
            r.Transcript().rfind("Q U I N T A R O"));
}

// The probe row for a failure code, as the error trap writes it.
std::string ProbeErrorRow(const std::string& code) {
  // "AN ERROR " ends at column 9; the code stands in the zone at column 15
  // with its sign blank; the message starts in the zone at column 29.
  std::string row = "AN ERROR " + Blanks(5) + " " + code + " ";
  // The row holds 16 characters besides the code, so 71 gives 18 and ten blanks are added. The
  // code may have at most 12 characters; a longer one would make the unsigned subtraction wrap.
  row += Blanks(28 - row.size());
  return row + " HAS OCCURRED(SEE BASICA MANUAL";
}

TEST_F(DriverRun, ProbeFailureIsShownAndRetriedAfterAKey) {
  SmallCartesianMap().Write(Base("MAP"));
  int probes = 0;
  // A code other than 0 makes the operation fail and 0 lets it go ahead. Channel and name are both
  // tested so that the opens of other files are neither failed nor counted.
  faultHook = [&](files::Operation op, int channel, const std::string& name,
                  std::uint64_t) -> std::int16_t {
    if (op == files::Operation::kOpen && channel == 1 && name == Base("MAP.DIG")) {
      return ++probes == 1 ? files::kDiskNotReady : 0;
    }
    return 0;
  };
  // The key line is taken by the wait after the failed probe. No Y follows, because the second
  // probe finds no file and the overwrite question is not asked.
  const RunResult r = Run(Concat({{Base("MAP"), "<key>"}, HeaderAnswers(), {""}}));
  ASSERT_EQ(r.status, driver::kExitNormal) << r.Transcript();
  EXPECT_EQ(probes, 3);  // the failed probe, the probe again, the creation
  EXPECT_TRUE(r.TranscriptHasLine(ProbeErrorRow("71"))) << r.Transcript();
  EXPECT_TRUE(r.TranscriptHasLine("HIT ANY KEY TO RETRY"));
  EXPECT_EQ(ProbeErrorRow("71").find("71"), 15u);  // columns 16 and 17
  EXPECT_EQ(ProbeErrorRow("71").find("HAS"), 29u);
  EXPECT_EQ(SplitCrLf(Read("MAP.SIT")).size(), 3u);
}

TEST_F(DriverRun, ProbeOfALinkLoopIsRetriedUntilTheOperatorFixesIt) {
  SmallCartesianMap().Write(Base("LOOP"));
  // A link that points to itself makes the system's own open fail, so this test needs no fault
  // hook.
  ASSERT_EQ(::symlink(Base("LOOP.DIG").c_str(), Base("LOOP.DIG").c_str()), 0);
  int keys = 0;
  // This runs before each key wait. The link is removed only at the second one, so the first retry
  // fails again and the second succeeds. It must be set before Run, which copies it into the
  // console.
  beforeKey = [&] {
    if (++keys == 2) std::remove(Base("LOOP.DIG").c_str());
  };
  const RunResult r =
      Run(Concat({{Base("LOOP"), "<key>", "<key>"}, HeaderAnswers(), {""}}));
  ASSERT_EQ(r.status, driver::kExitNormal) << r.Transcript();
  EXPECT_EQ(keys, 2);
  EXPECT_TRUE(r.TranscriptHasLine(ProbeErrorRow("75"))) << r.Transcript();
  EXPECT_EQ(Read("LOOP.DIG").rfind("ORGANIZATION: ", 0), 0u);
}

TEST_F(DriverRun, ProbeErrorRowsOnTheScreen) {
  // The input ends at the key wait, so the screen keeps rows 22 and 23.
  SmallCartesianMap().Write(Base("MAP"));
  faultHook = [&](files::Operation op, int channel, const std::string&,
                  std::uint64_t) -> std::int16_t {
    // Unlike the single failure above, this one hits each open of channel 1, so the run cannot get
    // past the probe.
    return op == files::Operation::kOpen && channel == 1 ? files::kDiskNotReady : 0;
  };
  const RunResult r = Run({Base("MAP")});
  EXPECT_EQ(r.status, driver::kExitInputEnded);
  EXPECT_EQ(r.RowTrimmed(22), ProbeErrorRow("71"));
  EXPECT_EQ(r.RowTrimmed(23), "HIT ANY KEY TO RETRY");
  EXPECT_NE(r.stderrText.find("HIT ANY KEY TO RETRY"), std::string::npos) << r.stderrText;
  EXPECT_EQ(r.stderrText.find('\n'), r.stderrText.size() - 1);  // one line
}

TEST_F(DriverRun, FailedWriteStopsTheRunWithItsReport) {
  struct Case {
    const char* label;
    std::size_t linePoints;  // points of the map's one line
    std::uint64_t failAfterBytes;
    bool keyGiven;
  };
  // With 0 the first write on channel 1 fails. With 1 the first write passes and a later one
  // fails, which takes a file too large for one write: 5000 points at 28 bytes a line come to
  // about 140000 bytes.
  const Case cases[] = {
      {"at the close", 2, 0, true},
      {"part-way, no key left", 5000, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    testsupport::TempDir here;
    const std::string base = here / "FULL";
    DorvaDatabase db = SmallCartesianMap();
    // Item 0 is the line. resize keeps its two points and fills only the added places, so the
    // first case leaves the map as it was.
    db.items[0].points.resize(c.linePoints, {1, 2});
    db.Write(base);
    // The hook refers to the current case and is therefore set again on each pass, before Run
    // hands it to the channels.
    faultHook = [&](files::Operation op, int channel, const std::string&,
                    std::uint64_t written) -> std::int16_t {
      return op == files::Operation::kWrite && channel == 1 &&
                     written >= c.failAfterBytes
                 ? files::kDiskFull
                 : 0;
    };
    std::vector<std::string> script = WithHeaders({base});
    if (c.keyGiven) script.push_back("<key>");
    const RunResult r = Run(script);
    // The status is the same with and without a key: input that ends at the closing key wait does
    // not turn the file failure into kExitInputEnded.
    EXPECT_EQ(r.status, driver::kExitFileFailure);
    EXPECT_EQ(r.console->LinesLeft(), 0u);
    EXPECT_TRUE(r.TranscriptHasLine("Disk full")) << r.Transcript();
    EXPECT_TRUE(r.TranscriptHasLine("WHILE WRITING " + base + ".DIG")) << r.Transcript();
    EXPECT_NE(r.Transcript().find("Hit any key to return to system"), std::string::npos);
    // The other files were closed whole.
    EXPECT_EQ(SplitCrLf(testsupport::ReadFileBytes(base + ".SIT")).back(),
              "   150.00|    250.00| 150      3");
  }
}

TEST_F(DriverRun, DatabaseThatCannotBeReadStopsTheRun) {
  // A directory under the index's name is found but cannot be read as a file. This separates a
  // read failure, which stops the run, from a missing file, which only brings the prompt back.
  ASSERT_EQ(::mkdir(Base("DIR.NDX").c_str(), 0755), 0);
  testsupport::WriteFileBytes(Base("DIR.LSF"), "");
  const RunResult r = Run({Base("DIR"), "<key>"});
  EXPECT_EQ(r.status, driver::kExitFileFailure) << r.Transcript();
  EXPECT_NE(r.Transcript().find(Base("DIR.NDX")), std::string::npos) << r.Transcript();
  EXPECT_NE(r.Transcript().find("Hit any key to return to system"), std::string::npos);
  // The failure comes before the first output file is created.
  EXPECT_FALSE(Exists("DIR.DIG"));
}

TEST_F(DriverRun, NameWithANulByteStopsTheRunAndLeavesTheDatabaseWhole) {
  SmallCartesianMap().Write(Base("MAP"));
  const std::string index = Read("MAP.NDX");
  const std::string coordinates = Read("MAP.LSF");
  // Cut at the NUL, every name of the run would be MAP.NDX itself.
  const std::string name = Base("MAP.NDX") + std::string(1, '\0');
  // The script holds answers for the kind, three overwrite questions and the headers. A run that
  // wrongly went on with the shortened name would thus get far enough to damage the database,
  // which the last two comparisons would show.
  const RunResult r = Run(Concat({{name, "C", "Y", "Y", "Y"}, HeaderAnswers(), {"", "<key>"}}));
  EXPECT_EQ(r.status, driver::kExitFileFailure) << r.Transcript();
  EXPECT_TRUE(r.TranscriptHasLine("Bad file name")) << r.Transcript();
  EXPECT_EQ(Read("MAP.NDX"), index);
  EXPECT_EQ(Read("MAP.LSF"), coordinates);
}

TEST_F(DriverRun, InputEndingAtALaterQuestionStopsWithStatus2) {
  struct Case {
    std::size_t answersGiven;  // of the database name and the headers
    const char* question;      // part of the stderr line
    bool digHeaderWritten;
  };
  // The counts include the database name. Six answers reach up to the second date, so the scale is
  // the next question; nine complete the digit-file dialogue, so the site file's name is next.
  const Case cases[] = {
      {1, "ENTER ORGANIZATION", false},
      {6, "ENTER MAP SCALE", false},
      {9, "ENTER NAME", true},
      {10, "ENTER DESCRIPTION", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    testsupport::TempDir here;
    const std::string base = here / "MAP";
    SmallCartesianMap().Write(base);
    std::vector<std::string> script = WithHeaders({base});
    // This cuts the eleven-line script down to the answers the case allows.
    script.resize(c.answersGiven);
    const RunResult r = Run(script);
    EXPECT_EQ(r.status, driver::kExitInputEnded);
    EXPECT_NE(r.stderrText.find(c.question), std::string::npos) << r.stderrText;
    const std::string dig = testsupport::ReadFileBytes(base + ".DIG");
    if (c.digHeaderWritten) {
      EXPECT_EQ(SplitCrLf(dig).size(), 14u);
      // The closing line with its CR and LF is 8 bytes long, so the header was written to its end
      // although the run stopped later.
      EXPECT_EQ(dig.substr(dig.size() - 8), "VERTI:\r\n");
    } else {
      // The file exists but is empty even after five header answers: the header is not written
      // line by line as the answers come in.
      EXPECT_EQ(dig, "");
    }
    // The same holds for the site file, which stays empty when its name was given and only the
    // description is missing.
    EXPECT_EQ(testsupport::ReadFileBytes(base + ".SIT"), "");
  }
}

TEST_F(DriverRun, InputEndingAtTheOverwriteQuestionKeepsTheFile) {
  SmallCartesianMap().Write(Base("MAP"));
  testsupport::WriteFileBytes(File("MAP.DIG"), "OLD\r\n");
  const RunResult r = Run({Base("MAP")});
  // An empty answer to this question also keeps the file but ends the run normally; the end of
  // input has a status of its own.
  EXPECT_EQ(r.status, driver::kExitInputEnded);
  EXPECT_NE(r.stderrText.find("DO YOU WANT TO CONTINUE"), std::string::npos);
  EXPECT_EQ(Read("MAP.DIG"), "OLD\r\n");
}

}  // namespace
}  // namespace quintaro::drivertest
