// Bytes made printable for messages.
#include "gdal/printable.h"

#include "cpl_string.h"

namespace quintaro::gdal {

namespace {

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kLastPrintable = 0x7E;

bool Printable(unsigned char c) { return c >= kFirstPrintable && c <= kLastPrintable; }

}  // namespace

std::string PrintableBytes(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size());
  for (const char byte : bytes) {
    // The cast comes first because plain char may be signed: 0xE9 would then be negative and index
    // kHex out of bounds. As unsigned it gives the digits 14 and 9, written \xE9.
    const auto c = static_cast<unsigned char>(byte);
    if (Printable(c)) {
      text += byte;
    } else {
      text += "\\x";
      text += kHex[c >> 4];
      text += kHex[c & 0xF];
    }
  }
  return text;
}

std::string PrintableName(std::string_view name) {
  const std::string text(name);
  bool control = false;
  for (const char byte : name) {
    const auto c = static_cast<unsigned char>(byte);
    // Bytes of 0x80 and above pass here and are left to the UTF-8 check. 0x7F needs its own test:
    // it is valid UTF-8, yet a control character.
    if (c < kFirstPrintable || c == kLastPrintable + 1) control = true;
  }
  if (!control && CPLIsUTF8(text.c_str(), static_cast<int>(text.size()))) return text;
  return PrintableBytes(name);
}

}  // namespace quintaro::gdal
