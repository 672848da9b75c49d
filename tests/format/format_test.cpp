/*
 * Pins down the exact text that numbers and strings take in fixed-width fields and in
 * free-standing form. Template lines run through a small helper against a table of expected
 * output. The number field is then compared with a second, string-based rounding over random
 * values, and its buffer and string forms are checked directly. A last table covers numbers
 * written without a field.
 */
#include "format/fast.h"
#include "format/plain.h"
#include "format/template.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace quintaro::format {
namespace {

std::string Format(std::string_view templ, std::vector<FieldValue> values,
                   Overflow overflow = Overflow::kMarked) {
  std::string out;
  FormatTemplate(out, templ, values, overflow);
  return out;
}

std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// Values go to the fields from left to right; overflow stands last with a default so that a row
// can leave it out.
struct TemplateCase {
  const char* name;
  const char* templ;
  std::vector<FieldValue> values;
  std::string expected;
  Overflow overflow = Overflow::kMarked;
};

constexpr const char* kCorner = "CORNERS(METERS) = ########.##   ########.##";
constexpr const char* kEdge = "\\         \\   #########.## #########.##";
constexpr const char* kPointLine = " #########.## #########.##";
constexpr const char* kLabel = "!  #########.##  #########.##       ###    ######";
constexpr const char* kSite = "######.##|#######.##|#### ######";
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(FormatTemplate, LinesOfTheProgram) {
  // An overflowing value is written in full behind a % when it is up to four columns too long, and
  // in exponent form beyond that: in ### the 7 digits of 1234567 stay, the 8 of 12345678 become
  // 1.2345678E+07. Halves go away from zero on the shortest decimal digits, so 2.675 gives 2.68
  // although the double lies slightly below it. The zero before the point is dropped when it alone
  // would overflow: -0.5 in #.## is -.50.
  const std::vector<TemplateCase> cases = {
      {"corner line", kCorner, {FieldValue::Real(123.456), FieldValue::Real(-7.5)},
       "CORNERS(METERS) = " + Blanks(5) + "123.46" + Blanks(3) + Blanks(6) + "-7.50"},
      {"corner of 9 whole digits", kCorner,
       {FieldValue::Real(123456789.0), FieldValue::Real(12345678.0)},
       "CORNERS(METERS) = %123456789.00   12345678.00"},
      {"negative corner of 8 whole digits", kCorner,
       {FieldValue::Real(-12345678.0), FieldValue::Real(-1234567.0)},
       "CORNERS(METERS) = %-12345678.00   -1234567.00"},
      {"extent seed far beyond the field", kCorner,
       {FieldValue::Real(1e23), FieldValue::Real(-1e23)},
       "CORNERS(METERS) = %1E+23   %-1E+23"},
      {"organization padded", "ORGANIZATION: \\                            \\",
       {FieldValue::Text("NMU")}, "ORGANIZATION: NMU" + Blanks(27)},
      {"text cut to its field", "MAP DATE:     \\         \\",
       {FieldValue::Text("01/02/1993-X")}, "MAP DATE:     01/02/1993-"},
      {"map scale", "MAP SCALE:             ###########", {FieldValue::Single(500)},
       "MAP SCALE:" + Blanks(21) + "500"},
      {"map scale half up", "MAP SCALE:             ###########", {FieldValue::Single(62.5f)},
       "MAP SCALE:" + Blanks(22) + "63"},
      {"zone", "ZONE:      ####", {FieldValue::Real(17)}, "ZONE:" + Blanks(8) + "17"},
      {"negative zone", "ZONE:      ####", {FieldValue::Real(-5)}, "ZONE:" + Blanks(8) + "-5"},
      {"west edge, text after the last value", kEdge,
       {FieldValue::Text("WEST EDGE: "), FieldValue::Real(345.678)},
       "WEST EDGE: " + Blanks(9) + "345.68 "},
      {"edge of -0.5 keeps its zero", kEdge,
       {FieldValue::Text("SOUTH EDGE:"), FieldValue::Real(-0.5)},
       "SOUTH EDGE:" + Blanks(3) + Blanks(7) + "-0.50 "},
      {"record header", "! ###", {FieldValue::Text("A"), FieldValue::Real(3)}, "A   3"},
      {"record header of 1234 points unmarked", "! ###",
       {FieldValue::Text("A"), FieldValue::Real(1234)}, "A 1234", Overflow::kUnmarked},
      {"record header of 5000 points unmarked", "! ###",
       {FieldValue::Text("A"), FieldValue::Real(5000)}, "A 5000", Overflow::kUnmarked},
      {"point line, northing first, half away from zero", kPointLine,
       {FieldValue::Real(41.125), FieldValue::Real(500)},
       " " + Blanks(7) + "41.13 " + Blanks(6) + "500.00"},
      {"label line", kLabel,
       {FieldValue::Text("L"), FieldValue::Real(1.5), FieldValue::Real(-2.25),
        FieldValue::Single(42), FieldValue::Single(7)},
       "L  " + Blanks(8) + "1.50  " + Blanks(7) + "-2.25" + Blanks(8) + "42" + Blanks(9) + "7"},
      {"site line", kSite,
       {FieldValue::Real(500), FieldValue::Real(410), FieldValue::Single(150),
        FieldValue::Single(12)},
       "   500.00|    410.00| 150     12"},
      {"site item value overflows by one", kSite,
       {FieldValue::Real(1), FieldValue::Real(2), FieldValue::Single(1),
        FieldValue::Single(1234567)},
       "     1.00|      2.00|   1 %1234567"},
      {"one-character field, empty text", "!|", {FieldValue::Text("")}, " |"},
      {"one-character field takes the first character", "!|", {FieldValue::Text("XYZ")}, "X|"},
      {"two-column text field", "<\\\\>", {FieldValue::Text("ABC")}, "<AB>"},
      {"no values: text up to the first field", "NAME: \\  \\ END", {}, "NAME: "},
      {"extra values are not used", "#", {FieldValue::Real(1), FieldValue::Real(2)}, "1"},
      {"a lone point is text", "A. #", {FieldValue::Real(4)}, "A. 4"},
      {"field without whole columns", "[.##]", {FieldValue::Real(0.5)}, "[.50]"},
      {"zero only when a column is free", "[#.##]", {FieldValue::Real(-0.5)}, "[-.50]"},
      {"zero before the point", "[#.##]", {FieldValue::Real(0.5)}, "[0.50]"},
      {"full form of an overflow keeps the zero", "[.##]", {FieldValue::Real(-0.5)}, "[%-0.50]"},
      {"2.675 from its decimal form", "#.##", {FieldValue::Real(2.675)}, "2.68"},
      {"sign of a value rounding to zero", "##.##", {FieldValue::Real(-0.004)}, "-0.00"},
      {"negative zero has no sign", "##.##", {FieldValue::Real(-0.0)}, " 0.00"},
      {"integer field rounds halves away", "###", {FieldValue::Real(-2.5)}, " -3"},
      {"not a number fills the field", "[###.#]", {FieldValue::Real(kNaN)}, "[*****]"},
      {"infinity fills the field", "[##]", {FieldValue::Real(-kInf)}, "[**]"},
      {"single infinity", "[##]", {FieldValue::Single(std::numeric_limits<float>::infinity())},
       "[**]"},
      {"four columns over: in full", "###", {FieldValue::Real(1234567)}, "%1234567"},
      {"five columns over: exponent form", "###", {FieldValue::Real(12345678)},
       "%1.2345678E+07"},
      {"carry adds a digit", "##.#", {FieldValue::Real(99.96)}, "%100.0"},
      {"unmarked overflow with decimals", "#.#", {FieldValue::Real(-1234.25)}, "-1234.3",
       Overflow::kUnmarked},
      {"single rounded from the float's own digits", "#.##", {FieldValue::Single(2.675f)},
       "2.68"},
      {"single shortest form", "#.########", {FieldValue::Single(0.1f)}, "0.10000000"},
      {"the same float as a double", "#.##########", {FieldValue::Real(0.1f)},
       "0.1000000015"},
      {"text into a number field", "[###]", {FieldValue::Text("ABCDE")}, "[ABC]"},
      {"number into a text field", "[\\   \\]", {FieldValue::Real(-12)}, "[-12  ]"},
  };
  for (const TemplateCase& c : cases) {
    EXPECT_EQ(Format(c.templ, c.values, c.overflow), c.expected) << c.name;
  }
}

TEST(FormatTemplate, EdgeAndDigitHeaderLineLengths) {
  // The backslashes count as columns, so the text field is 11 wide. Output stops at the first
  // field with no value, which gives 11 + 3 + 12 + 1 = 27, the blank before the second number
  // field included.
  EXPECT_EQ(Format(kEdge, {FieldValue::Text("NORTH EDGE:"), FieldValue::Real(1)}).size(), 27u);
  EXPECT_EQ(Format("ORGANIZATION: \\                            \\",
                   {FieldValue::Text(std::string(29, 'X'))})
                .size(),
            44u);
  const std::string other = Format(
      "OTHER INFO:   \\" + Blanks(81) + "\\", {FieldValue::Text("X")});
  EXPECT_EQ(other.size(), 97u);
}

// Independent reference: the shortest fixed form, rounded on its digits.
std::string Reference(double v, int decimals) {
  // The largest double has 309 whole digits in fixed form, which 512 bytes hold; v must be finite,
  // as the steps below work on digits.
  char buf[512];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed);
  std::string s(buf, r.ptr);
  if (s.find('.') == std::string::npos) s += '.';
  // One zero more than the decimals kept guarantees a digit to decide the rounding, even when the
  // value has fewer.
  s += std::string(static_cast<std::size_t>(decimals) + 1, '0');
  const std::size_t point = s.find('.');
  // Leaving out the point lets a carry run from the decimals into the whole part. For 99.96 at one
  // decimal the digits are 999 and the next digit is 6; they turn to 000, a 1 goes in front, and
  // 1000 is split into 100 and 0.
  std::string digits = s.substr(0, point) + s.substr(point + 1, static_cast<std::size_t>(decimals));
  const bool up = s[point + 1 + static_cast<std::size_t>(decimals)] >= '5';
  if (up) {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) digits.insert(digits.begin(), '1');
    else ++digits[i - 1];
  }
  // The split counts from the right because a carry may have made the digits one longer.
  std::string whole = digits.substr(0, digits.size() - static_cast<std::size_t>(decimals));
  while (whole.size() > 1 && whole[0] == '0') whole.erase(0, 1);
  // The sign comes from v and not from the rounded digits: -0.004 keeps its minus as -0.00, while
  // negative zero has none.
  std::string out = (std::signbit(v) && v != 0 ? "-" : "") + whole;
  if (decimals > 0) out += "." + digits.substr(digits.size() - static_cast<std::size_t>(decimals));
  return out;
}

// Gives the number without padding, to compare with Reference. The callers pass a width of 1, so
// that a value with decimals overflows and keeps its zero before the point; in a field where only
// -.50 fits, the two texts would differ.
std::string Field(double v, bool isSingle, int width, int decimals) {
  char buf[64 + kNumberFieldSlack];
  char* end = FormatNumberField(buf, v, isSingle, width, decimals, Overflow::kUnmarked);
  std::string s(buf, end);
  s.erase(0, s.find_first_not_of(' '));
  return s;
}

TEST(FormatNumberField, MatchesDecimalRoundingOnManyValues) {
  std::mt19937_64 random(12345);
  std::uniform_real_distribution<double> magnitude(-6, 9);
  // The number drawn gets a 5 appended and is scaled by 1e-3: 1234 becomes 12345e-3, or 12.345, a
  // tie at two decimals.
  std::uniform_int_distribution<int> cents(-99999999, 99999999);
  for (int i = 0; i < 40000; ++i) {
    // Values near ties (x.xx5 typed as decimals) and arbitrary ones.
    const double tie = std::strtod((std::to_string(cents(random)) + "5e-3").c_str(), nullptr);
    const double any = std::pow(10.0, magnitude(random)) * (i % 2 ? 1 : -1);
    for (double v : {tie, any}) {
      for (int d : {0, 2, 3}) {
        ASSERT_EQ(Field(v, false, 1, d), Reference(v, d)) << v << " at " << d;
      }
    }
    const float f = static_cast<float>(any);
    char buf[64];
    // The float's shortest digits (fewest significant digits).
    auto r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific);
    // Parsing the float's shortest digits as a double gives Reference the same decimals to round.
    // Widening f itself would bring in the digits of its binary value, such as 0.1000000015 for
    // 0.1f.
    const double viaFloat = std::strtod(std::string(buf, r.ptr).c_str(), nullptr);
    ASSERT_EQ(Field(f, true, 1, 2), Reference(viaFloat, 2)) << f;
  }
}

TEST(FormatNumberField, CharAndStringFormsAgree) {
  // The X shows that the string form appends and leaves earlier text alone; the result 12 counts
  // the characters added, not the 13 in the string.
  std::string s = "X";
  EXPECT_EQ(FormatNumberField(s, 41.125, false, 12, 2, Overflow::kMarked), 12u);
  EXPECT_EQ(s, "X" + Blanks(7) + "41.13");
  char buf[16 + kNumberFieldSlack];
  // Without the mark, even a value hundreds of columns too long is written out rather than turned
  // into exponent form.
  char* end = FormatNumberField(buf, 1e300, false, 5, 2, Overflow::kUnmarked);
  EXPECT_EQ(end - buf, 304);  // every digit, the point and two decimals
}

struct PlainCase {
  double value;
  bool isSingle;
  const char* expected;
};

TEST(PlainNumber, ConsoleForms) {
  // A blank stands where a minus would, and one blank follows the number. Sixteen whole digits are
  // still written out, 1E+16 is not; 1.5e-5 stays in fixed form, 1.5e-7 does not. 1e15f is stored
  // as 999999986991104 but shows the float's shortest digits, filled up with zeros.
  const std::vector<PlainCase> cases = {
      {12, false, " 12 "},
      {-3, false, "-3 "},
      {0, false, " 0 "},
      {-0.0, false, " 0 "},
      {2.5, false, " 2.5 "},
      {-0.25, false, "-0.25 "},
      {1e23, false, " 1E+23 "},
      {-1.5e20, false, "-1.5E+20 "},
      {1.5e-7, false, " 1.5E-07 "},
      {1.5e-5, false, " 0.000015 "},
      {123456789012345.0, false, " 123456789012345 "},
      {9999999999999998.0, false, " 9999999999999998 "},
      {1e16, false, " 1E+16 "},
      {0.1f, true, " 0.1 "},
      {0.1f, false, " 0.10000000149011612 "},
      {16777216.0f, true, " 16777216 "},
      {1e15f, true, " 1000000000000000 "},
      {kNaN, false, " NAN "},
      {-kInf, false, "-INF "},
  };
  for (const PlainCase& c : cases) {
    // The single rows hold values that began as floats, so the cast back loses nothing.
    const std::string got =
        c.isSingle ? PlainNumber(static_cast<float>(c.value)) : PlainNumber(c.value);
    EXPECT_EQ(got, c.expected) << c.value;
  }
}

}  // namespace
}  // namespace quintaro::format
