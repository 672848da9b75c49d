// The JSON lines of --check: strings of bytes in Python's surrogateescape
// form, numbers in their own text, and the placeholders that carry both
// through the library's dump.
#include "app/json_line.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "format/real_text.h"

namespace quintaro::app {
namespace {

TEST(JsonStringOfBytes, Utf8AsItStandsOtherBytesAsSurrogateEscapes) {
  const struct {
    std::string bytes;
    std::string json;
  } cases[] = {
      {"shelf/CARTE", "\"shelf/CARTE\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"\t\n\r\b\f", "\"\\t\\n\\r\\b\\f\""},
      {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\x7f\""},
      {"caf\xC3\xA9", "\"caf\xC3\xA9\""},                     // é, two bytes
      {"\xE2\x82\xAC \xF0\x9F\x97\xBA", "\"\xE2\x82\xAC \xF0\x9F\x97\xBA\""},  // € and 🗺
      {"CAF\x84", "\"CAF\\udc84\""},                          // code page 437 ä
      {"\xFF\xFE", "\"\\udcff\\udcfe\""},
      {"\xC3", "\"\\udcc3\""},                                // cut short
      {"\xE2\x82" "A", "\"\\udce2\\udc82A\""},                // cut short, then ASCII
      {"\xC0\xAF", "\"\\udcc0\\udcaf\""},                     // overlong "/"
      {"\xE0\x80\xAF", "\"\\udce0\\udc80\\udcaf\""},          // overlong
      {"\xED\xB2\x80", "\"\\udced\\udcb2\\udc80\""},          // a surrogate in UTF-8
      {"\xF4\x90\x80\x80", "\"\\udcf4\\udc90\\udc80\\udc80\""},  // above U+10FFFF
      {"\x80" "abc", "\"\\udc80abc\""},                       // a lone continuation
      {std::string("a\0b", 3), "\"a\\u0000b\""},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonStringOfBytes(c.bytes), c.json) << c.json;
}

TEST(JsonLine, RealsInTheirShortestTextThatReadBack) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {11.0f, "11"},      {2.5f, "2.5"},       {1e30f, "1e+30"},   {1e10f, "1e+10"},
      {500000.0f, "5e+05"}, {0.1f, "0.1"},     {-4.0f, "-4"},      {1e-4f, "1e-04"},
      {16777216.0f, "16777216"}, {0.0f, "0"},
  };
  for (const auto& c : cases) {
    JsonLine line;
    const std::string dumped = line.Dump(Json::object({{"n", line.Real(c.value)}}));
    EXPECT_EQ(dumped, std::string("{\"n\":") + c.text + "}");
    // The text reads back as the same 4-byte real.
    EXPECT_EQ(static_cast<float>(Json::parse(dumped)["n"].get<double>()), c.value) << c.text;
  }
  JsonLine line;
  EXPECT_TRUE(line.Real(std::numeric_limits<float>::quiet_NaN()).is_null());
  EXPECT_TRUE(line.Real(std::numeric_limits<float>::infinity()).is_null());
}

TEST(JsonLine, PlaceholdersKeepTheObjectsOrderAndTheLibrarysEscapes) {
  JsonLine line;
  Json object = Json::object();
  object["database"] = line.Bytes("CAF\x84");
  object["title"] = "ROADS \"1987\"";
  object["count"] = 3;
  object["corners"] = Json::array({Json::object({{"x", line.Real(1.5f)}}), nullptr});
  object["reason"] = line.Bytes("a\nb");
  EXPECT_EQ(line.Dump(object),
            "{\"database\":\"CAF\\udc84\",\"title\":\"ROADS \\\"1987\\\"\",\"count\":3,"
            "\"corners\":[{\"x\":1.5},null],\"reason\":\"a\\nb\"}");
  // More than ten placeholders: each number is its own.
  JsonLine many;
  Json list = Json::array();
  for (int i = 0; i < 12; ++i) list.push_back(many.Bytes(std::to_string(i)));
  EXPECT_EQ(many.Dump(list),
            "[\"0\",\"1\",\"2\",\"3\",\"4\",\"5\",\"6\",\"7\",\"8\",\"9\",\"10\",\"11\"]");
}

// What the line writes without a placeholder (a valid UTF-8 string, a real
// whose shortest text is a whole number) and what it writes with one come
// out the same: the text of JsonStringOfBytes and of the shortest real.
TEST(JsonLine, ValuesWrittenByTheLibraryAsTheyWouldBeByPlaceholders) {
  const std::string strings[] = {
      "shelf/CARTE", "a\"b\\c", "\t\n\r\b\f", std::string("\x01\x1f\x7f", 3), "caf\xC3\xA9",
      "\xE2\x82\xAC \xF0\x9F\x97\xBA", "CAF\x84", "\xC3", "\xED\xB2\x80", "\xEE\x80\x80",
      "x\xEE\x80\x81y", std::string("a\0b", 3), ""};
  JsonLine line;
  for (const std::string& bytes : strings) {
    EXPECT_EQ(line.Dump(Json::array({line.Bytes(bytes)})), "[" + JsonStringOfBytes(bytes) + "]")
        << bytes;
  }
  // Reals of every size and form, whole numbers among them.
  std::mt19937 random(7);
  std::vector<float> reals = {-0.0f, 123456792.0f, 9.999999e17f, 1e18f, -16777217.0f, 3.0f};
  while (reals.size() < 2000) {
    const std::uint32_t bits = random();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    if (std::isfinite(value)) reals.push_back(value);
    reals.push_back(static_cast<float>(static_cast<std::int32_t>(random()) >> (random() % 31)));
  }
  // The same slots for every value, whatever form the one before took.
  Json object = Json::object();
  for (const float value : reals) {
    line.SetReal(object["n"], value);
    line.SetReal(object["m"], value);  // a slot filled twice for one line
    line.SetReal(object["m"], value);
    const std::string text = format::ShortestRealText(value);
    EXPECT_EQ(line.Dump(object), "{\"n\":" + text + ",\"m\":" + text + "}") << text;
    line.Clear();
  }
}

// Lines appended one after another, each with its own placeholders.
TEST(JsonLine, LinesAppendedOneAfterAnother) {
  JsonLine line;
  std::string out = "before ";
  line.AppendDump(Json::array({line.Bytes("CAF\x84"), line.Real(1.5f)}), out);
  line.Clear();
  out += '\n';
  line.AppendDump(Json::array({line.Real(2.5f), 7}), out);
  EXPECT_EQ(out, "before [\"CAF\\udc84\",1.5]\n[2.5,7]");
  // Values on their own, as a frame appends them (app/json_frame.h).
  line.Clear();
  out.clear();
  for (const Json& value : {line.Bytes("CAF\x84"), line.Real(1e30f), Json("plain"), Json(3),
                            Json(nullptr), line.Bytes("\xEE\x80\x80")}) {
    line.AppendDump(value, out);
    out += ' ';
  }
  EXPECT_EQ(out, "\"CAF\\udc84\" 1e+30 \"plain\" 3 null \"\xEE\x80\x80\" ");
}

// A string that holds the placeholders' mark is a fault of the program,
// never a line that names the wrong text.
TEST(JsonLine, TheMarkOutsideAPlaceholderIsAFault) {
  JsonLine line;
  EXPECT_THROW(line.Dump(Json::object({{"t", "\xEE\x80\x80" "0\xEE\x80\x80"}})), std::logic_error);
  EXPECT_THROW(line.Dump(Json::object({{"t", "x\xEE\x80\x80"}})), std::logic_error);
  // On its own too, a placeholder of no placeholder of the line among them.
  std::string out;
  EXPECT_THROW(line.AppendDump(Json("\xEE\x80\x80" "0\xEE\x80\x80"), out), std::logic_error);
  // A byte string may hold it: it is written as its own text.
  JsonLine bytes;
  EXPECT_EQ(bytes.Dump(Json::array({bytes.Bytes("\xEE\x80\x80")})), "[\"\xEE\x80\x80\"]");
}

}  // namespace
}  // namespace quintaro::app
