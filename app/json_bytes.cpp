// JSON strings of bytes that need not be UTF-8.
#include "app/json_bytes.h"

#include <cstddef>

namespace quintaro::app {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

bool Continuation(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

// The length of the valid UTF-8 sequence at the start of `bytes` (no
// overlong form, no surrogate, nothing above U+10FFFF), or 0.
std::size_t Utf8Length(std::string_view bytes) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char c = at(0);
  if (c < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;   // the range of the second byte
  unsigned char high = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) low = 0xA0;   // no overlong form
    if (c == 0xED) high = 0x9F;  // no surrogate
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;   // no overlong form
    if (c == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (bytes.size() < length || at(1) < low || at(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!Continuation(at(i))) return 0;
  }
  return length;
}

void AppendEscape(std::string& out, unsigned char c, const char* prefix) {
  out += prefix;
  out += kHexDigits[c >> 4];
  out += kHexDigits[c & 0xF];
}

}  // namespace

bool IsAscii(std::string_view bytes) {
  unsigned char high = 0;
  for (const char c : bytes) high |= static_cast<unsigned char>(c);
  return high < 0x80;
}

bool IsUtf8(std::string_view bytes) {
  if (IsAscii(bytes)) return true;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = Utf8Length(bytes.substr(i));
    if (length == 0) return false;
    i += length;
  }
  return true;
}

void AppendJsonStringOfBytes(std::string& out, std::string_view bytes) {
  out += '"';
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    const std::size_t length = Utf8Length(bytes.substr(i));
    if (length == 0) {
      AppendEscape(out, c, "\\udc");  // a byte of no UTF-8 character
      ++i;
      continue;
    }
    if (length > 1) {
      out.append(bytes.substr(i, length));
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      switch (c) {
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: AppendEscape(out, c, "\\u00"); break;
      }
    } else {
      out += static_cast<char>(c);
    }
    i += length;
  }
  out += '"';
}

std::string JsonStringOfBytes(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 2);
  AppendJsonStringOfBytes(out, bytes);
  return out;
}

}  // namespace quintaro::app
