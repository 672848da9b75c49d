// The parameter-file reader on bytes from any source (no channels, no
// console): the code's items, an invalid code that stops after the axes, a
// short file and an item that is not a number, and the angle conversion.
#include "projlib/parameters.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace quintaro::projlib {
namespace {

// The bytes of a string, counting how many were taken.
class TextSource : public ParameterSource {
 public:
  explicit TextSource(std::string_view text) : text_(text) {}
  int ReadByte() override {
    if (taken_ == text_.size()) return -1;
    return static_cast<unsigned char>(text_[taken_++]);
  }
  const std::string& Name() const override { return name_; }
  std::size_t taken() const { return taken_; }

 private:
  std::string text_;
  std::string name_ = "GEO.PRJ";
  std::size_t taken_ = 0;
};

TEST(ParameterItems, ReadsTheItemsOfTheCode) {
  TextSource source("6\r\n6378.137\r\n6356.7523141\r\n117,30,0,W\r\n0.9996\r\n");
  ProjectionParameters p;
  p.param[9] = 42.0;
  ASSERT_EQ(ReadParameterItems(source, p), ParameterRead::kRead);
  EXPECT_EQ(p.code, 6);
  EXPECT_EQ(p.param[1], 6378.137);
  EXPECT_EQ(p.param[2], 6356.7523141);
  EXPECT_EQ(p.param[3], -117.5);
  EXPECT_EQ(p.param[4], 0.9996);
  EXPECT_EQ(p.param[9], 42.0);
}

// An invalid code: the code and the axes are read, not one byte after the
// line end that follows the semi-minor axis.
TEST(ParameterItems, InvalidCodeStopsAfterTheAxes) {
  const std::string head = "9\r\n6378.137\r\n6356.7523141\r\n";
  TextSource source(head + "117,30,0,W\r\n");
  ProjectionParameters p;
  p.param[3] = 5.0;
  EXPECT_EQ(ReadParameterItems(source, p), ParameterRead::kInvalidCode);
  EXPECT_EQ(p.code, 9);
  EXPECT_EQ(p.param[1], 6378.137);
  EXPECT_EQ(p.param[2], 6356.7523141);
  EXPECT_EQ(p.param[3], 0.0);
  EXPECT_LE(source.taken(), head.size() + 1);  // at most one byte looked at
}

TEST(ParameterItems, FailuresNameTheSourceAndTheItem) {
  const struct {
    const char* bytes;
    const char* item;
    const char* text;
  } cases[] = {
      {"6\r\n6378.137\r\n", "THE SEMI-MINOR AXIS", "Input past end of file"},
      {"9\r\n6378.137\r\n", "THE SEMI-MINOR AXIS", "Input past end of file"},
      {"6,6378.137km", "THE SEMI-MAJOR AXIS", "NOT A NUMBER: 6378.137km"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    TextSource source(c.bytes);
    ProjectionParameters p;
    try {
      ReadParameterItems(source, p);
      ADD_FAILURE() << "no failure";
    } catch (const ParameterFileFailure& failure) {
      EXPECT_EQ(failure.fileName, "GEO.PRJ");
      EXPECT_EQ(failure.item, c.item);
      EXPECT_EQ(failure.text, c.text);
    }
  }
}

TEST(DmsToDegrees, SignTimesTheSumOfMagnitudes) {
  const struct {
    double sign, degrees, minutes, seconds, expected;
  } cases[] = {
      {-1, 117, 30, 0, -117.5}, {1, -117, 30, 0, 117.5}, {1, 117, -30, -0, 117.5},
      {1, 0, 90, 0, 1.5},       {-1, 10, 0, 36, -10.01}, {1, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(DmsToDegrees(c.sign, c.degrees, c.minutes, c.seconds), c.expected, 1e-13);
  }
}
}  // namespace
}  // namespace quintaro::projlib
