// Template formatting of console lines and output-file lines.
//
// A template holds literal text, text fields ("!" one character; a backslash,
// n blanks and a backslash: n + 2 characters) and number fields (a run of "#"
// with at most one "."). Values fill the fields from left to right.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "format/field.h"

namespace quintaro::format {

class FieldValue {
 public:
  static FieldValue Real(double v) { return FieldValue(kReal, v, {}); }
  // A 4-byte real is rounded from its own shortest decimal form.
  static FieldValue Single(float v) { return FieldValue(kSingle, v, {}); }
  static FieldValue Text(std::string_view t) { return FieldValue(kText, 0, t); }

  enum Kind { kReal, kSingle, kText };
  Kind kind() const { return kind_; }
  double number() const { return number_; }
  std::string_view text() const { return text_; }

 private:
  FieldValue(Kind k, double n, std::string_view t) : kind_(k), number_(n), text_(t) {}
  Kind kind_;
  double number_;
  std::string_view text_;
};

// Appends the formatted line (without a line end) to `out`. A number in a
// text field takes its plain form; a text in a number field is cut or padded
// to the field's width.
void FormatTemplate(std::string& out, std::string_view templ,
                    std::span<const FieldValue> values,
                    Overflow overflow = Overflow::kMarked);

}  // namespace quintaro::format
