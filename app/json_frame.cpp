// Objects of one shape, their frame dumped once.
#include "app/json_frame.h"

#include <stdexcept>
#include <string_view>

namespace quintaro::app {

namespace {

// The mark around the number of a value's place in the frame's text: the
// placeholders' mark, which no key holds.
constexpr std::string_view kMark = kPlaceholderMark;

std::string Marked(std::size_t place) {
  return std::string(kMark) + std::to_string(place) + std::string(kMark);
}

// `shape` with each of its values (neither object nor array) the string
// of its place, from the `place`th on.
void MarkValues(Json& shape, std::size_t& place) {
  if (shape.is_object()) {
    for (auto it = shape.begin(); it != shape.end(); ++it) {
      if (it.key().find(kMark) != std::string::npos) {
        throw std::logic_error("a JSON key holds the placeholders' mark");
      }
      MarkValues(it.value(), place);
    }
  } else if (shape.is_array()) {
    for (Json& element : shape) MarkValues(element, place);
  } else {
    shape = Marked(place++);
  }
}

[[noreturn]] void NotTheFramesShape() {
  throw std::logic_error("a JSON object dumped in the frame of another shape");
}

}  // namespace

JsonFrame::JsonFrame(const Json& shape) : shape_(shape) {
  if (!shape.is_object()) NotTheFramesShape();
  Json marked = shape;
  std::size_t values = 0;
  MarkValues(marked, values);
  const std::string dumped = marked.dump();
  std::size_t from = 0;
  for (std::size_t place = 0; place < values; ++place) {
    const std::string value = '"' + Marked(place) + '"';
    const std::size_t at = dumped.find(value, from);
    if (at == std::string::npos) throw std::logic_error("a JSON frame without its value");
    pieces_.push_back(dumped.substr(from, at - from));
    from = at + value.size();
  }
  pieces_.push_back(dumped.substr(from));
}

void JsonFrame::AppendValues(JsonLine& line, const Json& shape, const Json& value,
                             std::size_t& place, std::string& out) const {
  if (shape.is_object()) {
    if (!value.is_object() || value.size() != shape.size()) NotTheFramesShape();
    auto it = value.begin();
    for (auto s = shape.begin(); s != shape.end(); ++s, ++it) {
      if (it.key() != s.key()) NotTheFramesShape();
      AppendValues(line, s.value(), it.value(), place, out);
    }
  } else if (shape.is_array()) {
    if (!value.is_array() || value.size() != shape.size()) NotTheFramesShape();
    auto it = value.begin();
    for (auto s = shape.begin(); s != shape.end(); ++s, ++it) {
      AppendValues(line, *s, *it, place, out);
    }
  } else {
    out += pieces_[place++];
    line.AppendDump(value, out);
  }
}

void JsonFrame::Append(JsonLine& line, const Json& object, std::string& out) const {
  std::size_t place = 0;
  AppendValues(line, shape_, object, place, out);
  out += pieces_.back();
}

}  // namespace quintaro::app
