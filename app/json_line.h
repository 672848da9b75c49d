// JSON lines built with nlohmann-json, with two kinds of value whose text
// the program writes itself, since the library cannot:
//   - a string of bytes that need not be UTF-8 (app/json_bytes.h);
//   - a number whose text is given (a 4-byte real in its one shortest form,
//     "1e+30", format/real_text.h), where the library would print a double
//     its own way ("1e+30" as 1e+30, but 11 as 11.0 and 1e+10 as
//     10000000000.0).
//
// Each such value stands in the object as a placeholder string: its number
// between two marks, U+E000 (the first character of Unicode's private use
// area), which the library writes as they stand; Dump() replaces each
// placeholder, with its quotes, by its own text. No other string of the
// object may hold the mark (the others are the words of the program,
// hexadecimal digits and titles converted from code page 437, which has
// no such character): a mark outside a placeholder is a fault of the
// program, and Dump() throws std::logic_error.
//
// A value that the library writes the same way itself needs no
// placeholder: a string of bytes that is valid UTF-8 without the mark (the
// library's escapes are those of app/json_bytes.h) and a real whose shortest
// text is a whole number ("11", "-4", "4400000") are put in as a string and
// an integer. A line is dumped by one serializer of the library, kept with
// its buffer for every line, and read once for placeholders.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/json_bytes.h"

namespace quintaro::app {

using Json = nlohmann::ordered_json;

// The mark around a placeholder's number: U+E000, the first character of
// Unicode's private use area, which the library writes as it stands.
inline constexpr std::string_view kPlaceholderMark = "\xEE\x80\x80";

// Puts the string `text` (UTF-8 without the placeholders' mark) into
// `slot`; a slot that holds a string keeps its storage.
void SetText(Json& slot, std::string_view text);

class JsonLine {
 public:
  // A value for the string of bytes `bytes`.
  Json Bytes(std::string_view bytes);
  // A value whose JSON text is `text`, which must be a JSON number.
  Json Number(std::string text);
  // A 4-byte real as its shortest text; null when it is no finite number.
  Json Real(float value);

  // The same as Bytes and Real, put into `slot` in place: a slot that
  // holds a string keeps its storage (a line written again and again
  // allocates nothing for it).
  void SetBytes(Json& slot, std::string_view bytes);
  void SetReal(Json& slot, float value);

  JsonLine();
  ~JsonLine();
  JsonLine(const JsonLine&) = delete;
  JsonLine& operator=(const JsonLine&) = delete;

  // `value` as one line of JSON, without a line end: the library's dump
  // with every placeholder replaced by its text.
  std::string Dump(const Json& value);
  // The same line, appended to `out`.
  void AppendDump(const Json& value, std::string& out);

  // Forgets every placeholder, for the next line.
  void Clear() {
    texts_.clear();
    ends_.clear();
  }

 private:
  class Serializer;
  // The placeholder of the text just appended to texts_, into `slot`.
  void SetPlaceholder(Json& slot);
  // The number of the placeholder that `text` is, when it is one of this
  // line's.
  std::optional<std::size_t> PlaceholderIndex(const std::string& text) const;
  // The text of placeholder `index`.
  std::string_view Text(std::size_t index) const;

  std::string texts_;              // the placeholders' texts, one after another
  std::vector<std::size_t> ends_;  // where each of them ends in texts_
  std::string dumped_;             // the library's text of a line with placeholders
  std::unique_ptr<Serializer> serializer_;
};

}  // namespace quintaro::app
