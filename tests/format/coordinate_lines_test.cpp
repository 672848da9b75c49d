// The lines of two coordinate fields, many at once, must be the lines that
// FormatCoordinateField gives value by value, whatever the mix of values in
// a group of lines (map coordinates, halves of a cent and values near them,
// values too wide for the word, not finite), and must stop where the room
// for a line ends: on every path of their first pass that this processor
// can run (the others are skipped), and the run-time choice takes the
// widest.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "format/coordinate_lines.h"
#include "format/fast.h"

namespace quintaro::format {

// The name of a path in the test names and messages.
void PrintTo(LinesPath path, std::ostream* os) {
  switch (path) {
    case LinesPath::kPlain:
      *os << "Plain";
      return;
    case LinesPath::kAvx2:
      *os << "Avx2";
      return;
    case LinesPath::kAvx512:
      *os << "Avx512";
      return;
  }
  *os << "Unknown";
}

namespace {

constexpr std::string_view kCrLf = "\r\n";

// Takes the path of the test's parameter, and the one chosen at run time
// back at the end.
class OnEachLinesPath : public ::testing::TestWithParam<LinesPath> {
 protected:
  void SetUp() override {
    if (!CanRunLinesPath(GetParam())) GTEST_SKIP() << "this processor cannot run the path";
    before_ = ForceLinesPathForTesting(GetParam());
    forced_ = true;
  }
  void TearDown() override {
    if (forced_) ForceLinesPathForTesting(before_);
  }

 private:
  LinesPath before_ = LinesPath::kPlain;
  bool forced_ = false;
};

std::string PathName(const ::testing::TestParamInfo<LinesPath>& path) {
  return ::testing::PrintToString(path.param);
}

INSTANTIATE_TEST_SUITE_P(Paths, OnEachLinesPath,
                         ::testing::Values(LinesPath::kPlain, LinesPath::kAvx2,
                                           LinesPath::kAvx512),
                         PathName);

std::string FieldByField(const std::vector<double>& first, const std::vector<double>& second,
                         std::size_t from, std::size_t count, std::string_view lineEnd) {
  std::string text;
  char buf[64 + kNumberFieldSlack];
  for (std::size_t i = from; i < from + count; ++i) {
    text += ' ';
    text.append(buf, FormatCoordinateField(buf, first[i], kCoordinateLineFieldWidth));
    text += ' ';
    text.append(buf, FormatCoordinateField(buf, second[i], kCoordinateLineFieldWidth));
    text += lineEnd;
  }
  return text;
}

// All the lines into one buffer with room for every one of them.
std::string AllLines(const std::vector<double>& first, const std::vector<double>& second,
                     std::string_view lineEnd) {
  std::vector<char> buffer((first.size() + 1) * kCoordinateLineRoom);
  char* out = buffer.data();
  const int n = static_cast<int>(first.size());
  EXPECT_EQ(FormatCoordinateLines(out, buffer.data() + buffer.size(), first.data(),
                                  second.data(), n, lineEnd),
            n);
  return std::string(buffer.data(), out);
}

// Northings and eastings as projections leave them and as Cartesian
// databases hold them (floats, many on halves of a cent), with, here and
// there in a group, values that only the general formatter writes.
TEST_P(OnEachLinesPath, TheLinesOfTheFieldsOneByOne) {
  std::mt19937_64 random(17);
  std::uniform_real_distribution<double> northing(-1e7, 1e7);
  std::uniform_real_distribution<double> easting(-7e5, 7e5);
  std::uniform_real_distribution<double> exponent(-4, 11);
  const double special[] = {0.0, -0.0, 0.005, -0.005, 0.0049999999999999, 41.125, -41.125,
                            99999999.994, 99999999.995, 99999999.996, -99999999.99,
                            123456789.0, 1e300, -1e300, double{NAN}, double{INFINITY},
                            -double{INFINITY}, 0.125 + 1e-17, 1e-300, -1e-300,
                            // a unit in the last place from a half, times 100, whose
                            // shortest forms end in the half: 0.15, -0.29, 1.01, 0.57
                            0.145, -0.285, 1.005, 0.565};
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    std::vector<double> first, second;
    const int n = 1 + static_cast<int>(random() % 300);
    for (int i = 0; i < n; ++i) {
      double y = northing(random);
      double x = easting(random);
      if (round % 4 == 1) {  // a Cartesian database
        y = static_cast<float>(y);
        x = static_cast<float>(x);
      } else if (round % 4 == 2) {  // halves and near halves at the third decimal
        y = std::round(y * 1000) / 1000;
        x = std::round(x * 8) / 8;
      } else if (round % 4 == 3) {  // every magnitude
        y = std::pow(10.0, exponent(random)) * (i % 2 ? -1 : 1);
        x = std::pow(10.0, exponent(random)) * (i % 3 ? 1 : -1);
      }
      first.push_back(y);
      second.push_back(x);
    }
    if (round % 5 == 0) first[random() % first.size()] = special[random() % std::size(special)];
    ASSERT_EQ(AllLines(first, second, kCrLf), FieldByField(first, second, 0, first.size(), kCrLf));
  }
  std::vector<double> first(std::begin(special), std::end(special));
  std::vector<double> second(first.rbegin(), first.rend());
  EXPECT_EQ(AllLines(first, second, kCrLf), FieldByField(first, second, 0, first.size(), kCrLf));
  EXPECT_EQ(AllLines(first, second, "\n"), FieldByField(first, second, 0, first.size(), "\n"));
  EXPECT_EQ(AllLines(first, second, ""), FieldByField(first, second, 0, first.size(), ""));
}

// Lines are written while the room left at the start of a line holds the
// longest line: the lines written are the first ones, whole, and nothing is
// written beyond the limit.
TEST_P(OnEachLinesPath, StopWhereTheRoomForALineEnds) {
  std::vector<double> first, second;
  for (int i = 0; i < 200; ++i) {
    first.push_back(4372453.25 + 0.37 * i);
    second.push_back(i == 150 ? 1e300 : -42972.03 + 1.1 * i);  // one long line
  }
  const std::string whole = FieldByField(first, second, 0, first.size(), kCrLf);
  for (std::size_t room : {std::size_t{0}, kCoordinateLineRoom - 1, kCoordinateLineRoom,
                           kCoordinateLineRoom + 27, kCoordinateLineRoom + 28,
                           kCoordinateLineRoom + 5000, std::size_t{200 * 28 + 400}}) {
    SCOPED_TRACE(room);
    std::vector<char> buffer(room + 64, '#');
    char* out = buffer.data();
    const int lines = FormatCoordinateLines(out, buffer.data() + room, first.data(),
                                            second.data(), 200, kCrLf);
    const std::string expected = FieldByField(first, second, 0, static_cast<std::size_t>(lines),
                                              kCrLf);
    EXPECT_EQ(std::string(buffer.data(), out), expected);
    EXPECT_LE(static_cast<std::size_t>(out - buffer.data()), room);
    for (std::size_t i = room; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], '#') << i;
    // The next line would not have had its room.
    if (lines < 200) {
      EXPECT_LT(room - static_cast<std::size_t>(out - buffer.data()), kCoordinateLineRoom);
    }
    EXPECT_EQ(whole.compare(0, expected.size(), expected), 0);
  }
}

// The widest path this processor can run is the one taken; a path it
// cannot run is refused.
TEST(LinesPath, TheWidestPathTheProcessorCanRun) {
  EXPECT_TRUE(CanRunLinesPath(LinesPath::kPlain));
  LinesPath widest = LinesPath::kPlain;
  for (LinesPath path : {LinesPath::kAvx2, LinesPath::kAvx512}) {
    if (CanRunLinesPath(path)) widest = path;
  }
  EXPECT_EQ(ActiveLinesPath(), widest);
#if defined(__x86_64__)
  // The vector paths are built on x86-64: what the processor has decides.
  EXPECT_EQ(CanRunLinesPath(LinesPath::kAvx2), __builtin_cpu_supports("avx2") != 0);
  EXPECT_EQ(CanRunLinesPath(LinesPath::kAvx512),
            __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f"));
#endif
  for (LinesPath path : {LinesPath::kPlain, LinesPath::kAvx2, LinesPath::kAvx512}) {
    if (CanRunLinesPath(path)) continue;
    EXPECT_THROW(ForceLinesPathForTesting(path), std::invalid_argument);
    EXPECT_EQ(ActiveLinesPath(), widest);
  }
}

}  // namespace
}  // namespace quintaro::format
