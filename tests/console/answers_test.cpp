/*
 * Turns typed lines into text, integer and single-precision answers and checks which lines are
 * refused. The table tests hand lines straight to the parsers, which report kOk, kRedo or
 * kOverflow. The Ask tests then put a scripted console under the same rules and compare its
 * transcript or screen: a refused line brings "Redo from start" and the question again, with
 * "Overflow" printed first when the number was too large. A script that runs out during a question
 * ends in InputEnded, which carries the question's text.
 */
#include "console/answers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/support/scripted_console.h"

namespace quintaro::console {
namespace {

using testsupport::ScriptedConsole;

// The expected answer counts for kOk rows alone; in the refused rows it is just a filler.
struct TextCase {
  const char* line;
  ParseStatus status;
  const char* answer;
};

// An unquoted answer loses its outer blanks and may not hold a comma. A double quote as the first
// nonblank character keeps blanks and commas up to the closing quote, after which nothing but
// blanks may follow; without a closing quote the answer runs to the end of the line. A quote
// further inside, as in SAY "HI", is an ordinary character.
TEST(ParseTextAnswer, Rules) {
  const std::vector<TextCase> cases = {
      {"ROADS", ParseStatus::kOk, "ROADS"},
      {"   ROADS  ", ParseStatus::kOk, "ROADS"},
      {"C:\\MAPS\\ROADS", ParseStatus::kOk, "C:\\MAPS\\ROADS"},
      {"", ParseStatus::kOk, ""},
      {"     ", ParseStatus::kOk, ""},
      {"A, B", ParseStatus::kRedo, ""},
      {",", ParseStatus::kRedo, ""},
      {"\"A, B\"", ParseStatus::kOk, "A, B"},
      {"  \" PADDED \"   ", ParseStatus::kOk, " PADDED "},
      {"\"A\"B", ParseStatus::kRedo, ""},
      {"\"A\",", ParseStatus::kRedo, ""},
      {"\"NEVER CLOSED, ", ParseStatus::kOk, "NEVER CLOSED, "},
      {"\"\"", ParseStatus::kOk, ""},
      {"SAY \"HI\"", ParseStatus::kOk, "SAY \"HI\""},
  };
  for (const TextCase& c : cases) {
    // The start value differs from every expected answer, so a parser that returned kOk without
    // storing anything would fail, even in the rows that expect an empty text.
    std::string answer = "unchanged";
    EXPECT_EQ(ParseTextAnswer(c.line, answer), c.status) << c.line;
    if (c.status == ParseStatus::kOk) {
      EXPECT_EQ(answer, c.answer) << c.line;
    }
  }
}

struct IntegerCase {
  const char* line;
  ParseStatus status;
  int value;
};

TEST(ParseIntegerAnswer, RoundsHalfToEvenThenChecksRange) {
  const std::vector<IntegerCase> cases = {
      {"", ParseStatus::kOk, 0},
      {"   ", ParseStatus::kOk, 0},
      {"17", ParseStatus::kOk, 17},
      {"  -5  ", ParseStatus::kOk, -5},
      {"+12", ParseStatus::kOk, 12},
      {"2.5", ParseStatus::kOk, 2},
      {"3.5", ParseStatus::kOk, 4},
      {"-2.5", ParseStatus::kOk, -2},
      {"2.5000001", ParseStatus::kOk, 3},
      {"2.4999999999999999999", ParseStatus::kOk, 2},
      {".5", ParseStatus::kOk, 0},
      {"0.05", ParseStatus::kOk, 0},
      {"1.5E1", ParseStatus::kOk, 15},
      {"25d-1", ParseStatus::kOk, 2},
      {"1e+2", ParseStatus::kOk, 100},
      {"0001", ParseStatus::kOk, 1},
      {"32767", ParseStatus::kOk, 32767},
      {"-32768", ParseStatus::kOk, -32768},
      {"32767.5", ParseStatus::kOverflow, 0},
      {"32768", ParseStatus::kOverflow, 0},
      {"-32768.6", ParseStatus::kOverflow, 0},
      {"1E10", ParseStatus::kOverflow, 0},
      {"1E99999999999", ParseStatus::kOverflow, 0},
      {"0E99999999999", ParseStatus::kOk, 0},
      {"1E-99999999999", ParseStatus::kOk, 0},
      {"12A", ParseStatus::kRedo, 0},
      {"1,2", ParseStatus::kRedo, 0},
      {"-", ParseStatus::kRedo, 0},
      {".", ParseStatus::kRedo, 0},
      {"1E", ParseStatus::kRedo, 0},
      {"1 2", ParseStatus::kRedo, 0},
      {"\"5\"", ParseStatus::kRedo, 0},
  };
  for (const IntegerCase& c : cases) {
    // No row expects 99, so a value left unset shows up as a mismatch.
    std::int16_t value = 99;
    EXPECT_EQ(ParseIntegerAnswer(c.line, value), c.status) << c.line;
    if (c.status == ParseStatus::kOk) {
      EXPECT_EQ(value, c.value) << c.line;
    }
  }
}

struct SingleCase {
  const char* line;
  ParseStatus status;
  float value;
};

// 16777217 is 2^24 + 1, midway between the floats 16777216 and 16777218, and the tie goes to the
// even one. The tail .000001 lifts the value above the midpoint, so the same digits then round up.
// Too large a number is an overflow, while too small a one, such as 1E-50, quietly becomes zero.
TEST(ParseSingleAnswer, CorrectlyRoundedFromTheDecimalText) {
  const float kMax = std::numeric_limits<float>::max();
  const std::vector<SingleCase> cases = {
      {"", ParseStatus::kOk, 0.0f},
      {"500", ParseStatus::kOk, 500.0f},
      {" 62.5 ", ParseStatus::kOk, 62.5f},
      {"-0.1", ParseStatus::kOk, -0.1f},
      {"2.4D4", ParseStatus::kOk, 24000.0f},
      {"1e-3", ParseStatus::kOk, 0.001f},
      // Halfway between two floats, decided by the digits far on.
      {"16777217", ParseStatus::kOk, 16777216.0f},
      {"16777217.000001", ParseStatus::kOk, 16777218.0f},
      {"3.4028234e38", ParseStatus::kOk, kMax},
      {"3.5E38", ParseStatus::kOverflow, 0.0f},
      {"-1D39", ParseStatus::kOverflow, 0.0f},
      {"1E-50", ParseStatus::kOk, 0.0f},
      {"-0", ParseStatus::kOk, 0.0f},
      {"1.2.3", ParseStatus::kRedo, 0.0f},
      {"ONE", ParseStatus::kRedo, 0.0f},
      {"5,", ParseStatus::kRedo, 0.0f},
  };
  for (const SingleCase& c : cases) {
    float value = 99.0f;
    EXPECT_EQ(ParseSingleAnswer(c.line, value), c.status) << c.line;
    if (c.status == ParseStatus::kOk) {
      EXPECT_EQ(value, c.value) << c.line;
      // Negative zero compares equal to 0.0f, so the line above cannot tell them apart; the sign
      // bit shows that "-0" is stored as plain zero.
      EXPECT_FALSE(std::signbit(value) && value == 0.0f) << c.line;
    }
  }
}

// The same words are refused bare and accepted in quotes. The transcript shows the line as typed,
// so the quotes appear there although the answer lacks them.
TEST(AskAnswers, RefusedLinesAreAskedAgain) {
  ScriptedConsole console({"A, B", "\"A, B\""});
  EXPECT_EQ(AskText(console, "ENTER NAME: "), "A, B");
  EXPECT_EQ(console.Transcript(),
            "ENTER NAME: A, B\n"
            "Redo from start\n"
            "ENTER NAME: \"A, B\"\n");
}

// 40000 exceeds 32767 and overflows, X is not a number, and -7.5 is a tie between -7 and -8 that
// goes to the even -8.
TEST(AskAnswers, OverflowThenRedoFromStart) {
  ScriptedConsole console({"40000", "X", "-7.5"});
  EXPECT_EQ(AskInteger(console, "ENTER ZONE(INTEGER): "), -8);
  EXPECT_EQ(console.Transcript(),
            "ENTER ZONE(INTEGER): 40000\nOverflow\nRedo from start\n"
            "ENTER ZONE(INTEGER): X\nRedo from start\n"
            "ENTER ZONE(INTEGER): -7.5\n");
  ScriptedConsole single({"1E39", "62.5"});
  EXPECT_EQ(AskSingle(single, "ENTER MAP SCALE(INTEGER): "), 62.5f);
  EXPECT_EQ(single.Transcript(),
            "ENTER MAP SCALE(INTEGER): 1E39\nOverflow\nRedo from start\n"
            "ENTER MAP SCALE(INTEGER): 62.5\n");
}

TEST(AskAnswers, AnswerWithoutLineEndStaysOnItsRow) {
  ScriptedConsole console({"N,O", "Y"});
  console.Locate(23, 1);
  // The question is 30 characters long, so Y lands in column 31 and the cursor stays in column 32.
  // The refused N,O stood on row 23 and the message on row 24; the message's line end scrolled
  // both up by one, which leaves the repeated question on row 24.
  EXPECT_EQ(AskText(console, "DO YOU WANT TO CONTINUE(Y/N)? ", false), "Y");
  // The refused answer is followed by the message on a line of its own.
  EXPECT_EQ(console.Screen().RowText(22).substr(0, 33), "DO YOU WANT TO CONTINUE(Y/N)? N,O");
  EXPECT_EQ(console.Screen().RowText(23).substr(0, 15), "Redo from start");
  EXPECT_EQ(console.Screen().RowText(24).substr(0, 31), "DO YOU WANT TO CONTINUE(Y/N)? Y");
  EXPECT_EQ(console.Screen().Row(), 24);
  EXPECT_EQ(console.Screen().Column(), 32);
}

TEST(AskAnswers, EndOfInputNamesTheQuestion) {
  // The one scripted line is refused as a number, so the input runs out when the question is
  // repeated, not at its first showing.
  ScriptedConsole console({"X"});
  try {
    AskInteger(console, "ENTER ZONE(INTEGER): ");
    FAIL() << "no InputEnded";
  } catch (const InputEnded& e) {
    EXPECT_EQ(e.question, "ENTER ZONE(INTEGER): ");
  }
  try {
    WaitForKey(console, "HIT ANY KEY TO RETRY");
    FAIL() << "no InputEnded";
  } catch (const InputEnded& e) {
    EXPECT_EQ(e.question, "HIT ANY KEY TO RETRY");
  }
}

}  // namespace
}  // namespace quintaro::console
