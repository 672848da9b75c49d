// JSON lines with strings of bytes and numbers in their own text.
#include "app/json_line.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "format/real_text.h"

namespace quintaro::app {

namespace {

// A placeholder as the library writes it: its quote and mark, the number,
// the mark and the quote.
constexpr std::string_view kPlaceholderStart = "\"\xEE\x80\x80";
constexpr std::string_view kPlaceholderEnd = "\xEE\x80\x80\"";
// The most digits of a whole number that an integer of the library holds
// whatever they are.
constexpr std::size_t kWholeNumberDigits = 18;

// Whether the library writes `bytes` as a string the way
// AppendJsonStringOfBytes does: valid UTF-8 (its escapes are the same)
// without the mark.
bool WrittenAsItStands(std::string_view bytes) {
  // ASCII alone (most names) is valid UTF-8 and holds no mark.
  if (IsAscii(bytes)) return true;
  return IsUtf8(bytes) && bytes.find(kPlaceholderMark) == std::string_view::npos;
}

// Whether `text` is a whole number as the library writes an integer: no
// sign but a minus, no leading zero, no "-0", few enough digits.
bool WholeNumberText(std::string_view text) {
  const std::string_view digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
  if (digits.empty() || digits.size() > kWholeNumberDigits) return false;
  if (digits[0] == '0') return text == "0";
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

[[noreturn]] void MarkOutsideAPlaceholder() {
  throw std::logic_error("a JSON string holds the placeholders' mark");
}

}  // namespace

// The library's serializer, kept for every line, writing at the end of the
// string it is given for each.
class JsonLine::Serializer {
 public:
  Serializer() : sink_(std::make_shared<Sink>()), serializer_(sink_, ' ') {}
  // `value` appended to `out` as Json::dump() with its defaults writes it:
  // compact, UTF-8 as it stands, invalid UTF-8 refused.
  void Dump(const Json& value, std::string& out) {
    sink_->out = &out;
    serializer_.dump(value, false, false, 0);
    sink_->out = nullptr;
  }

 private:
  struct Sink final : nlohmann::detail::output_adapter_protocol<char> {
    void write_character(char c) override { out->push_back(c); }
    void write_characters(const char* s, std::size_t length) override { out->append(s, length); }
    std::string* out = nullptr;
  };
  std::shared_ptr<Sink> sink_;
  nlohmann::detail::serializer<Json> serializer_;
};

JsonLine::JsonLine() : serializer_(std::make_unique<Serializer>()) {}

JsonLine::~JsonLine() = default;

void JsonLine::SetPlaceholder(Json& slot) {
  ends_.push_back(texts_.size());
  char number[3 * sizeof(std::size_t)];
  char* end = std::to_chars(number, number + sizeof number, ends_.size() - 1).ptr;
  if (!slot.is_string()) slot = std::string();
  std::string& placeholder = slot.get_ref<std::string&>();
  placeholder = kPlaceholderMark;
  placeholder.append(number, end);
  placeholder += kPlaceholderMark;
}

std::string_view JsonLine::Text(std::size_t index) const {
  const std::size_t from = index == 0 ? 0 : ends_[index - 1];
  return std::string_view(texts_).substr(from, ends_[index] - from);
}

Json JsonLine::Bytes(std::string_view bytes) {
  Json value;
  SetBytes(value, bytes);
  return value;
}

Json JsonLine::Number(std::string text) {
  texts_ += text;
  Json value;
  SetPlaceholder(value);
  return value;
}

Json JsonLine::Real(float value) {
  Json slot;
  SetReal(slot, value);
  return slot;
}

void SetText(Json& slot, std::string_view text) {
  if (slot.is_string()) {
    slot.get_ref<std::string&>() = text;
  } else {
    slot = std::string(text);
  }
}

void JsonLine::SetBytes(Json& slot, std::string_view bytes) {
  if (WrittenAsItStands(bytes)) return SetText(slot, bytes);
  AppendJsonStringOfBytes(texts_, bytes);
  SetPlaceholder(slot);
}

void JsonLine::SetReal(Json& slot, float value) {
  if (!std::isfinite(value)) {
    slot = nullptr;
    return;
  }
  char text[32];
  const char* end = std::to_chars(text, text + sizeof text, value).ptr;
  const std::string_view shortest(text, static_cast<std::size_t>(end - text));
  if (WholeNumberText(shortest)) {
    std::int64_t whole = 0;
    std::from_chars(shortest.data(), shortest.data() + shortest.size(), whole);
    slot = whole;
    return;
  }
  texts_ += shortest;
  SetPlaceholder(slot);
}

std::string JsonLine::Dump(const Json& value) {
  std::string line;
  AppendDump(value, line);
  return line;
}

std::optional<std::size_t> JsonLine::PlaceholderIndex(const std::string& text) const {
  const std::size_t marks = 2 * kPlaceholderMark.size();
  if (text.size() <= marks || text.compare(0, kPlaceholderMark.size(), kPlaceholderMark) != 0 ||
      text.compare(text.size() - kPlaceholderMark.size(), kPlaceholderMark.size(),
                   kPlaceholderMark) != 0) {
    return std::nullopt;
  }
  std::size_t index = 0;
  for (std::size_t i = kPlaceholderMark.size(); i < text.size() - kPlaceholderMark.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    index = index * 10 + static_cast<std::size_t>(text[i] - '0');
  }
  if (index >= ends_.size()) return std::nullopt;
  return index;
}

void JsonLine::AppendDump(const Json& value, std::string& out) {
  // A placeholder on its own is its text.
  if (value.is_string()) {
    const std::optional<std::size_t> index =
        PlaceholderIndex(value.get_ref<const std::string&>());
    if (index) {
      out += Text(*index);
      return;
    }
  }
  const std::size_t start = out.size();
  serializer_->Dump(value, out);
  // A number, a truth value or null holds no mark.
  if (value.is_primitive() && !value.is_string()) return;
  // One pass over the library's text: each mark found starts a
  // placeholder, "\uE000N\uE000" with its quotes, or is a fault. A line
  // without a placeholder stands as the library wrote it; one with them is
  // written again from a copy.
  const void* mark = std::memchr(out.data() + start, kPlaceholderMark[0], out.size() - start);
  if (mark == nullptr) return;
  std::size_t at = static_cast<std::size_t>(static_cast<const char*>(mark) - out.data()) - start;
  dumped_.assign(out, start);
  out.resize(start);
  const char* const text = dumped_.data();
  const std::size_t size = dumped_.size();
  std::size_t from = 0;  // the library's text not yet appended
  while (const void* hit = std::memchr(text + at, kPlaceholderMark[0], size - at)) {
    at = static_cast<std::size_t>(static_cast<const char*>(hit) - text);
    if (dumped_.compare(at, kPlaceholderMark.size(), kPlaceholderMark) != 0) {
      ++at;  // another character of the private use area
      continue;
    }
    if (at == 0 || text[at - 1] != kPlaceholderStart[0]) MarkOutsideAPlaceholder();
    std::size_t digits = at + kPlaceholderMark.size();
    const std::size_t first = digits;
    std::size_t index = 0;
    while (digits < size && text[digits] >= '0' && text[digits] <= '9') {
      index = index * 10 + static_cast<std::size_t>(text[digits] - '0');
      ++digits;
    }
    if (digits == first || index >= ends_.size() ||
        dumped_.compare(digits, kPlaceholderEnd.size(), kPlaceholderEnd) != 0) {
      MarkOutsideAPlaceholder();
    }
    out.append(text + from, at - 1 - from);
    out += Text(index);
    at = from = digits + kPlaceholderEnd.size();
  }
  out.append(text + from, size - from);
}

}  // namespace quintaro::app
