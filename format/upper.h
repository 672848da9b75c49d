// Upper- and lower-casing of the operator's letters, of the letters in files
// and of the program's own texts: ASCII letters only, whatever the locale;
// every other byte is kept.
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

inline std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace quintaro::format
