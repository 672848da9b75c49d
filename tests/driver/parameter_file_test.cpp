// Reading the projection-parameter file through a channel: items over
// lines, angle groups and hemisphere letters, the steps by code, the
// invalid-code report and the failures, with the channel closed afterwards.
#include "driver/parameter_file.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "console/answers.h"
#include "files/channels.h"
#include "tests/support/scripted_console.h"
#include "tests/support/temp_dir.h"

namespace quintaro::driver {
namespace {

using projlib::ParameterFileFailure;
using projlib::ProjectionParameters;

constexpr int kChannel = 5;
constexpr double kA = 6378.137;
constexpr double kB = 6356.7523141;

using Slots = std::array<double, 10>;  // [0] unused, [1]..[9]

// Writes `bytes` as the parameter file, opens it as the driver does and
// reads it. The file's channel must be closed afterwards, whatever happened.
class ParameterFile : public ::testing::Test {
 protected:
  void Read(std::string_view bytes, std::vector<std::string> keys = {}) {
    testsupport::WriteFileBytes(path_, bytes);
    console_ = std::make_unique<testsupport::ScriptedConsole>(std::move(keys));
    channels_.OpenForReading(kChannel, path_);
    try {
      ReadProjectionParameters(channels_, kChannel, p_, *console_);
    } catch (...) {
      EXPECT_FALSE(channels_.IsOpen(kChannel));
      throw;
    }
    EXPECT_FALSE(channels_.IsOpen(kChannel));
  }
  void ExpectSlots(std::int16_t code, const Slots& slots) {
    EXPECT_EQ(p_.code, code);
    for (int i = 1; i <= 9; ++i) EXPECT_NEAR(p_.param[i], slots[i], 1e-12) << "param[" << i << "]";
  }

  testsupport::TempDir dir_;
  std::string path_ = dir_ / "TM.PRJ";
  files::Channels channels_;
  std::unique_ptr<testsupport::ScriptedConsole> console_;
  ProjectionParameters p_;
};

struct FileCase {
  const char* what;
  const char* bytes;
  std::int16_t code;
  Slots slots;
};

// The layout of the items does not matter: lines, commas, blanks.
TEST_F(ParameterFile, ItemsOverLinesCommasAndBlanks) {
  const Slots tm = {0, kA, kB, -117.5, 0.9996};
  const FileCase cases[] = {
      {"the five-line example", "6\r\n6378.137\r\n6356.7523141\r\n117,30,0,W\r\n0.9996\r\n", 6, tm},
      {"the same on one line", "6,6378.137,6356.7523141,117,30,0,W,0.9996\r\n", 6, tm},
      {"blanks instead of commas", "6 6378.137  6356.7523141 117 30 0 W\r\n0.9996\r\n", 6, tm},
      {"tabs and blanks around commas", "6\t, 6378.137 ,6356.7523141\r\n 117 , 30,0 , W \r\n 0.9996", 6, tm},
      {"LF line ends", "6\n6378.137\n6356.7523141\n117,30,0,W\n0.9996\n", 6, tm},
      {"CR line ends", "6\r6378.137\r6356.7523141\r117,30,0,W\r0.9996\r", 6, tm},
      {"no line end at the end", "6\r\n6378.137\r\n6356.7523141\r\n117,30,0,W\r\n0.9996", 6, tm},
      {"Ctrl-Z ends the file", "6\r\n6378.137\r\n6356.7523141\r\n117,30,0,W\r\n0.9996\r\n\x1A" "garbage", 6, tm},
      {"more items than the code needs", "6,6378.137,6356.7523141,117,30,0,W,0.9996,1,2,3\r\n", 6, tm},
      {"code 1 as code 6", "1,6378.137,6356.7523141,117,30,0,W,0.9996", 1, tm},
      {"exponents with E and D", "6,6.378137E3,6356752.3141d-3,117,30,0,W,9.996e-1", 6, tm},
      {"signs and points", "+6.,6378.137,6356.7523141,117.,30,.0,W,0.9996", 6, tm},
      {"an empty numeric item is 0", "6,,6356.7523141,117,30,0,W,0.9996", 6, {0, 0, kB, -117.5, 0.9996}},
      {"an empty line is one empty item", "6\r\n6378.137\r\n\r\n117,30,0,W\r\n0.9996", 6, {0, kA, 0, -117.5, 0.9996}},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.what);
    Read(c.bytes);
    ExpectSlots(c.code, c.slots);
  }
}

// The sign of an angle comes from its hemisphere text alone: exactly "N" for
// a latitude or "E" for a longitude, after upper-casing, is positive.
TEST_F(ParameterFile, AngleGroupsAndHemisphereLetters) {
  const FileCase cases[] = {
      {"lower-case letters", "2,6378.137,6356.7523141,30,0,0,n,45,0,0,s,96,0,0,w", 2,
       {0, kA, kB, 30, -45, -96}},
      {"lower-case e", "4,6378.137,6356.7523141,117,30,0,e", 4, {0, kA, kB, 117.5}},
      {"the number's sign is ignored", "4,6378.137,6356.7523141,-117,-30,-36,E", 4,
       {0, kA, kB, 117.51}},
      {"blanks after the letter", "4,6378.137,6356.7523141,117,30,0,E    \r\n", 4, {0, kA, kB, 117.5}},
      {"blanks before the letter", "4,6378.137,6356.7523141,117,30,0,   E\r\n", 4, {0, kA, kB, 117.5}},
      {"an empty letter is west", "4,6378.137,6356.7523141,117,30,0,\r\n", 4, {0, kA, kB, -117.5}},
      {"a missing letter on an empty line is west", "4,6378.137,6356.7523141\r\n117,30,0\r\n\r\n", 4,
       {0, kA, kB, -117.5}},
      {"a word is not E", "5,6378.137,6356.7523141,10,0,0,EAST", 5, {0, kA, kB, -10}},
      {"N is no longitude letter", "5,6378.137,6356.7523141,10,0,0,N", 5, {0, kA, kB, -10}},
      {"E is no latitude letter", "8,6378.137,6356.7523141,10,0,0,E,20,0,0,N,5,0,0,E", 8,
       {0, kA, kB, -10, 20, 5}},
      {"minutes of 60 and more", "2,6378.137,6356.7523141,0,90,0,N,10,60,3600,N,0,0,0,E", 2,
       {0, kA, kB, 1.5, 12, 0}},
      {"seconds", "4,6378.137,6356.7523141,10,0,36,E", 4, {0, kA, kB, 10.01}},
      {"the text runs to the comma, blanks and all", "4,6378.137,6356.7523141,10,0,0,E 1,2", 4,
       {0, kA, kB, -10}},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.what);
    Read(c.bytes);
    ExpectSlots(c.code, c.slots);
  }
}

// Code 7: a plain scale factor, then seven angle groups alternating latitude
// and longitude. A later read of another code clears param[1] to param[8]
// only; param[9] keeps its value.
TEST_F(ParameterFile, ObliqueMercatorFillsAllNineSlots) {
  Read("7\r\n6378.137\r\n6356.7523141\r\n0.9996\r\n40,0,0,N\r\n105,0,0,W\r\n"
       "38,30,0,N\r\n110,0,0,W\r\n42,0,0,s\r\n100,15,0,e\r\n");
  ExpectSlots(7, {0, kA, kB, 0.9996, 40, -105, 38.5, -110, -42, 100.25});
  Read("4,6378.137,6356.7523141,3,0,0,E");
  ExpectSlots(4, {0, kA, kB, 3, 0, 0, 0, 0, 0, 100.25});
}

// An integer item is rounded to the nearest integer, a half to the even one;
// beyond 16 bits it stays an invalid code.
TEST_F(ParameterFile, CodeIsRoundedHalfToEven) {
  const struct {
    const char* code;
    std::int16_t expected;
  } cases[] = {
      {"2.5", 2}, {"5.5", 6}, {"4.6", 5}, {"6.4999", 6}, {"7.5", 8}, {"3.5", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Read(std::string(c.code) + ",6378.137,6356.7523141,10,0,0,N,20,0,0,N,30,0,0,E,1,1,1,N,1,1,1,E,1,1,1,N,1,1,1,E");
    EXPECT_EQ(p_.code, c.expected);
  }
}

// Any code outside 1 to 8: the axes are read, the report stands on row 25 at
// column 1 without a line end, the cursor waits at column 78 for one key, and
// the file is closed.
TEST_F(ParameterFile, InvalidCodeIsReportedOnRow25) {
  const struct {
    const char* code;
    std::int16_t expected;
  } cases[] = {
      {"9", 9}, {"0", 0}, {"-3", -3}, {"0.5", 0}, {"1e6", 32767}, {"-1e6", -32768},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Read(std::string(c.code) + "\r\n6378.137\r\n6356.7523141\r\nnot read", {"", "left"});
    ExpectSlots(c.expected, {0, kA, kB});
    const console::ScreenModel& screen = console_->Screen();
    EXPECT_EQ(screen.RowText(25),
              "INVALID PROJECTION - HIT ANY KEY TO CONTINUE" + std::string(36, ' '));
    EXPECT_EQ(screen.Row(), 25);
    EXPECT_EQ(screen.Column(), 78);
    EXPECT_EQ(console_->LinesLeft(), 1u);  // one key taken
  }
}

TEST_F(ParameterFile, InputEndingAtTheKeyWaitStillClosesTheFile) {
  EXPECT_THROW(Read("9,6378.137,6356.7523141"), console::InputEnded);
}

// A file that ends before its code's items: "Input past end of file", with
// the item that was wanted.
TEST_F(ParameterFile, ShortFileEndsPastItsEnd) {
  const struct {
    const char* bytes;
    const char* item;
  } cases[] = {
      {"", "THE PROJECTION CODE"},
      {"\x1A" "6,6378.137,6356.7523141,117,30,0,W,0.9996", "THE PROJECTION CODE"},
      {"6\r\n6378.137\r\n", "THE SEMI-MINOR AXIS"},
      {"6\r\n6378.137\r\n6356.7523141\r\n117,30,0,W\r\n", "THE SCALE FACTOR"},
      {"6\r\n6378.137\r\n6356.7523141\r\n117,30,0,W\r\n\x1A" "0.9996", "THE SCALE FACTOR"},
      {"4,6378.137,6356.7523141\r\n117,30,0\r\n", "THE HEMISPHERE OF THE CENTRAL MERIDIAN"},
      {"7,6378.137,6356.7523141,1,40,0,0,N,105,0,0,W,38,0,0,N,110,0,0,W,42,0,0,N,100,0,0",
       "THE HEMISPHERE OF THE LONGITUDE OF THE SECOND POINT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    try {
      Read(c.bytes);
      ADD_FAILURE() << "no failure";
    } catch (const ParameterFileFailure& failure) {
      EXPECT_EQ(failure.text, "Input past end of file");
      EXPECT_EQ(failure.fileName, path_);
      EXPECT_EQ(failure.item, c.item);
    }
  }
}

// A numeric item that is not a number names the file and the item.
TEST_F(ParameterFile, ItemThatIsNotANumber) {
  const struct {
    const char* bytes;
    const char* item;
  } cases[] = {
      {"SIX,6378.137,6356.7523141,117,30,0,W,0.9996", "THE PROJECTION CODE"},
      {"6,6378.137km,6356.7523141,117,30,0,W,0.9996", "THE SEMI-MAJOR AXIS"},
      {"6,6378.137,0x10,117,30,0,W,0.9996", "THE SEMI-MINOR AXIS"},
      {"6,6378.137,6356.7523141,W,117,30,0,0.9996", "DEGREES OF THE CENTRAL MERIDIAN"},
      {"6,6378.137,6356.7523141,117,30',0,W,0.9996", "MINUTES OF THE CENTRAL MERIDIAN"},
      {"6,6378.137,6356.7523141,117,30,1e,W,0.9996", "SECONDS OF THE CENTRAL MERIDIAN"},
      {"6,6378.137,6356.7523141,117,30,0,W,inf", "THE SCALE FACTOR"},
      {"6,6378.137,6356.7523141,117,30,0,W,nan", "THE SCALE FACTOR"},
      {"6,6378.137,6356.7523141,117,30,0,W,1.2.3", "THE SCALE FACTOR"},
      {"6,6378.137,6356.7523141,117,30,0,W,1e999", "THE SCALE FACTOR"},
      {"2,6378.137,6356.7523141,30,0,0,N,--45,0,0,N", "DEGREES OF THE SECOND STANDARD PARALLEL"},
      {"7,6378.137,6356.7523141,1,40,0,0,N,105,0,0,W,38,0,0,N,110,0,0,W,42,0,0,N,x,0,0,W",
       "DEGREES OF THE LONGITUDE OF THE SECOND POINT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    try {
      Read(c.bytes);
      ADD_FAILURE() << "no failure";
    } catch (const ParameterFileFailure& failure) {
      EXPECT_EQ(failure.fileName, path_);
      EXPECT_EQ(failure.item, c.item);
      EXPECT_FALSE(failure.text.empty());
    }
  }
}

}  // namespace
}  // namespace quintaro::driver
