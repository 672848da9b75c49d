// Titles stored on DOS media are in code page 437, the character set of the
// IBM PC: their bytes as UTF-8, one table for every view that shows a title
// (the GDAL driver's metadata, the JSON lines of --check).
#pragma once

#include <string>
#include <string_view>

namespace quintaro::format {

// The name this code page goes by (GDAL's metadata names it so).
constexpr const char* kCodePage437Name = "CP437";

// `bytes` read as code page 437, in UTF-8. Bytes 0x20 to 0x7E are ASCII;
// 0x80 to 0xFF, 0x01 to 0x1F and 0x7F are the characters the IBM PC showed
// for them (so a title stays as it looked on the screen, with no control
// character in it); 0x00, which the PC showed as a blank, is a blank.
std::string CodePage437ToUtf8(std::string_view bytes);

}  // namespace quintaro::format
