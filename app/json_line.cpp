// JSON lines with strings of bytes and numbers in their own text.
#include "app/json_line.h"

#include <cmath>
#include <stdexcept>

#include "format/real_text.h"

namespace quintaro::app {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
// The mark around a placeholder's number: U+E000, the first character of
// Unicode's private use area, which the library writes as it stands.
constexpr std::string_view kPlaceholderMark = "\xEE\x80\x80";
// A placeholder as the library writes it: its quote and mark, the number,
// the mark and the quote.
constexpr std::string_view kPlaceholderStart = "\"\xEE\x80\x80";
constexpr std::string_view kPlaceholderEnd = "\xEE\x80\x80\"";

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

std::string JsonStringOfBytes(std::string_view bytes) {
  std::string out = "\"";
  out.reserve(bytes.size() + 2);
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
  return out + "\"";
}

std::string JsonLine::Placeholder(std::string text) {
  texts_.push_back(std::move(text));
  std::string placeholder(kPlaceholderMark);
  placeholder += std::to_string(texts_.size() - 1);
  placeholder += kPlaceholderMark;
  return placeholder;
}

Json JsonLine::Bytes(std::string_view bytes) { return Placeholder(JsonStringOfBytes(bytes)); }

Json JsonLine::Number(std::string text) { return Placeholder(std::move(text)); }

Json JsonLine::Real(float value) {
  if (!std::isfinite(value)) return nullptr;
  return Number(format::ShortestRealText(value));
}

void SetText(Json& slot, std::string_view text) {
  if (slot.is_string()) {
    slot.get_ref<std::string&>() = text;
  } else {
    slot = std::string(text);
  }
}

void JsonLine::SetBytes(Json& slot, std::string_view bytes) {
  SetText(slot, Placeholder(JsonStringOfBytes(bytes)));
}

void JsonLine::SetReal(Json& slot, float value) {
  if (!std::isfinite(value)) {
    slot = nullptr;
  } else {
    SetText(slot, Placeholder(format::ShortestRealText(value)));
  }
}

std::string JsonLine::Dump(const Json& value) const {
  const std::string dumped = value.dump();
  std::string line;
  line.reserve(dumped.size());
  // The library's text between placeholders, which holds no mark.
  const auto append = [&](std::size_t from, std::size_t to) {
    const std::string_view part = std::string_view(dumped).substr(from, to - from);
    if (part.find(kPlaceholderMark) != std::string_view::npos) {
      throw std::logic_error("a JSON string holds the placeholders' mark");
    }
    line.append(part);
  };
  std::size_t from = 0;
  for (std::size_t at; (at = dumped.find(kPlaceholderStart, from)) != std::string::npos;) {
    std::size_t digits = at + kPlaceholderStart.size();
    std::size_t index = 0;
    const std::size_t first = digits;
    while (digits < dumped.size() && dumped[digits] >= '0' && dumped[digits] <= '9') {
      index = index * 10 + static_cast<std::size_t>(dumped[digits] - '0');
      ++digits;
    }
    if (digits == first || index >= texts_.size() ||
        dumped.compare(digits, kPlaceholderEnd.size(), kPlaceholderEnd) != 0) {
      throw std::logic_error("a JSON string holds the placeholders' mark");
    }
    append(from, at);
    line += texts_[index];
    from = digits + kPlaceholderEnd.size();
  }
  append(from, dumped.size());
  return line;
}

}  // namespace quintaro::app
