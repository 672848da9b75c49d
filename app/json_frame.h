// The lines of objects of one shape: the same keys in the same order on
// every line, only their values changing (the line of each database that
// --check --json writes). The library dumps the shape once, with a
// placeholder in place of each value, and the frame keeps the pieces of
// that text: before the first value, between two values, after the last.
// A line is the pieces with each value dumped between them by the
// library's serializer (JsonLine::AppendDump, placeholders and all), byte
// for byte the library's dump of the whole object (compact: a value is
// written the same inside the object and alone), without every key
// escaped again, and every brace and comma written again, for every line.
//
// The shape is an object whose objects and arrays are those of every line,
// keys and lengths alike; each of its other values (null, say) is a value
// of the line, which may be anything there, an array of any length among
// them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/json_line.h"

namespace quintaro::app {

class JsonFrame {
 public:
  JsonFrame() = default;
  // The frame of the objects of `shape`. A key that holds the
  // placeholders' mark is a fault of the program: std::logic_error.
  explicit JsonFrame(const Json& shape);

  // `object`, which has the frame's shape, appended to `out` as
  // line.AppendDump(object, out) appends it. An object of another shape
  // (other keys, another length of a list the shape holds) is a fault of
  // the program: std::logic_error.
  void Append(JsonLine& line, const Json& object, std::string& out) const;

 private:
  // The values of `value`, which has the shape `shape`, from the `place`th
  // on, each after its piece.
  void AppendValues(JsonLine& line, const Json& shape, const Json& value, std::size_t& place,
                    std::string& out) const;

  Json shape_;
  std::vector<std::string> pieces_;  // one more than the values
};

}  // namespace quintaro::app
