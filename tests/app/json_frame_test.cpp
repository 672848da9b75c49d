// Objects dumped in a frame of their shape come out as the library's dump
// of the whole object, placeholders and all; an object of another shape is
// a fault.
#include "app/json_frame.h"

#include <functional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace quintaro::app {
namespace {

// A shape like a checked database's: strings, numbers, a list of objects,
// a value that a line may fill with a list of any length.
Json Shape() {
  Json corner = Json::object({{"x", nullptr}, {"y", nullptr}});
  return Json::object({{"database", nullptr},
                       {"key \"quoted\"\n", nullptr},
                       {"corners", Json::array({corner, corner})},
                       {"damaged", nullptr},
                       {"status", nullptr}});
}

TEST(JsonFrame, LinesAsTheLibraryDumpsTheWholeObject) {
  const JsonFrame frame(Shape());
  JsonLine line;
  // Each case fills the shape's values its own way.
  const struct {
    const char* what;
    std::function<void(Json&)> fill;
  } cases[] = {
      {"nulls", [](Json&) {}},
      {"plain values",
       [](Json& o) {
         o["database"] = "shelf/CARTE";
         o["key \"quoted\"\n"] = 3;
         o["corners"][0] = Json::object({{"x", 1.5}, {"y", -2}});
         o["corners"][1] = Json::object({{"x", true}, {"y", "a\"b\\c\t"}});
         o["status"] = "clean";
       }},
      {"placeholders",
       [&](Json& o) {
         line.SetBytes(o["database"], "CAF\x84");
         line.SetReal(o["corners"][0]["x"], 500000.0f);
         line.SetReal(o["corners"][1]["y"], 2.5f);
         o["status"] = line.Bytes("\xFF");
       }},
      {"lists of any length where the shape has a value",
       [&](Json& o) {
         o["damaged"] = Json::array({Json::object({{"item", 2}, {"points", line.Real(1e30f)}})});
         o["key \"quoted\"\n"] = Json::array();
       }},
      {"an empty list",
       [](Json& o) { o["damaged"] = Json::array(); }},
  };
  std::string out = "before\n";
  std::string expected = out;
  for (const auto& c : cases) {
    line.Clear();
    Json object = Shape();
    c.fill(object);
    expected += line.Dump(object) + "\n";
    frame.Append(line, object, out);
    out += '\n';
    EXPECT_EQ(out, expected) << c.what;
  }
  // An object without values of its own: its frame is the whole line.
  const Json listOnly = Json::object({{"list", Json::array()}});
  JsonLine empty;
  std::string whole;
  JsonFrame(listOnly).Append(empty, listOnly, whole);
  EXPECT_EQ(whole, "{\"list\":[]}");
}

TEST(JsonFrame, AnObjectOfAnotherShapeIsAFault) {
  const JsonFrame frame(Shape());
  JsonLine line;
  std::string out;
  const struct {
    const char* what;
    std::function<void(Json&)> change;
  } cases[] = {
      {"a key left out", [](Json& o) { o.erase("status"); }},
      {"a key added", [](Json& o) { o["reason"] = "why"; }},
      {"a key renamed",
       [](Json& o) {
         o.erase("status");
         o["state"] = nullptr;
       }},
      {"a list of the shape shorter", [](Json& o) { o["corners"].erase(1); }},
      {"a key of a list's object",
       [](Json& o) { o["corners"][1] = Json::object({{"x", 1}, {"z", 2}}); }},
      {"a list of the shape as a value", [](Json& o) { o["corners"] = nullptr; }},
  };
  for (const auto& c : cases) {
    Json object = Shape();
    c.change(object);
    EXPECT_THROW(frame.Append(line, object, out), std::logic_error) << c.what;
  }
  EXPECT_THROW(JsonFrame{Json::object({{"k\xEE\x80\x80", nullptr}})}, std::logic_error);
  EXPECT_THROW(JsonFrame{Json::array()}, std::logic_error);
}

}  // namespace
}  // namespace quintaro::app
