// JSON lines built with nlohmann-json, with two kinds of value whose text
// the program writes itself, since the library cannot:
//   - a string of bytes that need not be UTF-8 (a file name from an old
//     medium): every byte that is not part of valid UTF-8 is written as the
//     escape \udcXX (XX the byte in lower-case hexadecimal), Python's
//     "surrogateescape" convention (PEP 383), so that json.loads and then
//     os.fsencode(), or open() directly, name the file again; valid UTF-8
//     is written as it stands, with the library's escapes for quotes,
//     backslashes and control characters;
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
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace quintaro::app {

using Json = nlohmann::ordered_json;

// The JSON string (with its quotes) of `bytes` by the rules above.
std::string JsonStringOfBytes(std::string_view bytes);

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

  // `value` as one line of JSON, without a line end: the library's dump
  // with every placeholder replaced by its text.
  std::string Dump(const Json& value) const;

  // Forgets every placeholder, for the next line.
  void Clear() { texts_.clear(); }

 private:
  // The placeholder of `text`.
  std::string Placeholder(std::string text);
  std::vector<std::string> texts_;
};

}  // namespace quintaro::app
