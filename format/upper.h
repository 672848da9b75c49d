// Upper-casing of the operator's letters and of the letters in files: ASCII
// a to z only, whatever the locale; every other byte is kept.
#pragma once

#include <string>
#include <string_view>

namespace quintaro::format {

inline char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperAscii(c);
  return upper;
}

}  // namespace quintaro::format
