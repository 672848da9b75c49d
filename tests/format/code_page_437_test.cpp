// Titles from DOS media: code page 437 to UTF-8, the one table of every
// view (the GDAL driver checks all 128 high bytes against Python's codec).
#include "format/code_page_437.h"

#include <string>

#include <gtest/gtest.h>

namespace quintaro::format {
namespace {

TEST(CodePage437, AsciiStaysHighBytesAndControlsAreThePcsSigns) {
  EXPECT_EQ(CodePage437ToUtf8("ROADS 1987"), "ROADS 1987");
  EXPECT_EQ(CodePage437ToUtf8("CAF\x82"), "CAF\xC3\xA9");            // é
  EXPECT_EQ(CodePage437ToUtf8("\x84\x94\x81"), "\xC3\xA4\xC3\xB6\xC3\xBC");  // äöü
  EXPECT_EQ(CodePage437ToUtf8("\xB0\xDB"), "\xE2\x96\x91\xE2\x96\x88");   // ░█
  EXPECT_EQ(CodePage437ToUtf8("\xFF"), "\xC2\xA0");                   // no-break space
  EXPECT_EQ(CodePage437ToUtf8("\x01\x7F"), "\xE2\x98\xBA\xE2\x8C\x82");   // ☺⌂
  EXPECT_EQ(CodePage437ToUtf8(std::string("A\0B", 3)), "A B");        // NUL a blank
  // No control character is left in any title.
  std::string every;
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  for (const char c : CodePage437ToUtf8(every)) {
    EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << int(c);
  }
}

}  // namespace
}  // namespace quintaro::format
