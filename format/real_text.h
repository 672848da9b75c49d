// A 4-byte real as the text of a count or a value read from a file: the
// shortest decimal text that reads back as the same 4-byte real ("11",
// "2.5", "1e+30"), one form wherever such a value is shown.
#pragma once

#include <charconv>
#include <string>

namespace quintaro::format {

inline std::string ShortestRealText(float value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

}  // namespace quintaro::format
