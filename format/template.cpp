// The template reader: finds the fields of a template and fills them.
#include "format/template.h"

#include <algorithm>

#include "format/fast.h"
#include "format/plain.h"

namespace quintaro::format {

namespace {

// Copies a template to the output, replacing its fields from left to right by the values.
// FormatTemplate asks FieldAt what starts at the current position, copies a character that starts
// no field, and otherwise takes the next value. Numbers in number fields go through the string
// overload of FormatNumberField, everything else through AppendText.
enum class FieldKind { kNone, kChar, kText, kNumber };

struct Field {
  FieldKind kind = FieldKind::kNone;
  std::size_t length = 0;  // characters of the template
  int decimals = 0;
};

Field FieldAt(std::string_view templ, std::size_t i) {
  Field f;
  const char c = templ[i];
  if (c == '!') {
    f.kind = FieldKind::kChar;
    f.length = 1;
  } else if (c == '\\') {
    // Only blanks may stand between the two backslashes. Otherwise the kind stays kNone and the
    // first backslash is copied as literal text.
    std::size_t j = i + 1;
    while (j < templ.size() && templ[j] == ' ') ++j;
    if (j < templ.size() && templ[j] == '\\') {
      f.kind = FieldKind::kText;
      f.length = j - i + 1;
    }
  } else if (c == '#' || (c == '.' && i + 1 < templ.size() && templ[i + 1] == '#')) {
    std::size_t j = i;
    bool point = false;
    // "##.##" gives length 5 and 2 decimals. A point counts only with a "#" after it, so "##." is
    // a field of 2 and a literal point; a second point ends the field.
    while (j < templ.size()) {
      if (templ[j] == '#') {
        if (point) ++f.decimals;
        ++j;
      } else if (templ[j] == '.' && !point && j + 1 < templ.size() && templ[j + 1] == '#') {
        point = true;
        ++j;
      } else {
        break;
      }
    }
    f.kind = FieldKind::kNumber;
    f.length = j - i;
  }
  return f;
}

void AppendText(std::string& out, std::string_view text, std::size_t width) {
  // n never exceeds width, so the unsigned width - n below cannot wrap.
  const std::size_t n = std::min(text.size(), width);
  out.append(text.substr(0, n));
  out.append(width - n, ' ');
}

}  // namespace

std::size_t FormatNumberField(std::string& out, double value, bool isSingle,
                              int width, int decimals, Overflow overflow) {
  const std::size_t start = out.size();
  // Resizing may move the characters, so the pointer into the string is taken only afterwards. The
  // final resize drops the room that was not written.
  out.resize(start + static_cast<std::size_t>(std::max(width, 0)) + kNumberFieldSlack);
  char* end = FormatNumberField(out.data() + start, value, isSingle, width, decimals, overflow);
  out.resize(static_cast<std::size_t>(end - out.data()));
  return out.size() - start;
}

void FormatTemplate(std::string& out, std::string_view templ,
                    std::span<const FieldValue> values, Overflow overflow) {
  std::size_t next = 0;
  std::size_t i = 0;
  while (i < templ.size()) {
    const Field field = FieldAt(templ, i);
    if (field.kind == FieldKind::kNone) {
      out.push_back(templ[i++]);
      continue;
    }
    // After the last value the line stops at the next field; values beyond
    // the template's fields are not used.
    if (next == values.size()) break;
    const FieldValue& v = values[next++];
    i += field.length;
    if (field.kind == FieldKind::kNumber) {
      if (v.kind() == FieldValue::kText) {
        AppendText(out, v.text(), field.length);
      } else {
        FormatNumberField(out, v.number(), v.kind() == FieldValue::kSingle,
                          static_cast<int>(field.length), field.decimals, overflow);
      }
      continue;
    }
    // Declared outside the branch because text may view it until AppendText has copied the
    // characters.
    std::string plain;
    std::string_view text = v.text();
    if (v.kind() != FieldValue::kText) {
      plain = PlainNumberText(v.number(), v.kind() == FieldValue::kSingle);
      text = plain;
    }
    AppendText(out, text, field.length);
  }
}

}  // namespace quintaro::format
