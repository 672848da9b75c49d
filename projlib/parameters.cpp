// Reading the projection-parameter file.
//
// The file is one sequence of items, spread over lines as the operator
// likes:
//   - blanks (spaces and tabs) before an item are skipped;
//   - a numeric item ends at a blank, a comma or the line end;
//   - a text item ends at a comma or the line end and loses its trailing
//     blanks;
//   - after an item, blanks are skipped and one comma or one line end is
//     consumed;
//   - an empty line is one empty item.
// Lines end with CR LF, a bare LF or a bare CR. A Ctrl-Z byte ends the file
// as the physical end does.
//
// Numbers are decimal: an optional sign, digits with an optional decimal
// point, an optional exponent introduced by E or D. An empty numeric item
// reads as 0. An integer item is rounded to the nearest integer, a half to
// the even neighbour; a value outside the 16-bit range becomes the nearest
// 16-bit value, which is never a valid code.
#include "projlib/parameters.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include <locale.h>  // newlocale, strtod_l

#include "format/decimal.h"
#include "format/upper.h"
#include "projlib/codes.h"

namespace quintaro::projlib {
namespace {

constexpr int kEndOfFile = -1;
constexpr int kCtrlZ = 0x1A;
constexpr double kSecondsPerDegree = 3600.0;
constexpr double kMinutesPerDegree = 60.0;

// The report of a file that ends before an item its code needs.
constexpr const char* kInputPastEndOfFile = "Input past end of file";
constexpr const char* kNotANumber = "NOT A NUMBER: ";
constexpr const char* kOutOfRange = "NUMBER OUT OF RANGE: ";
// Longest piece of a refused item shown in the report.
constexpr std::size_t kShownItemLength = 40;

// An item ends after this many characters, as a line of the parameter file
// could hold: a file that never ends an item (a device such as /dev/zero
// given as the file name) must not be read for ever.
constexpr std::size_t kMaxItemLength = 255;

bool IsBlank(int ch) { return ch == ' ' || ch == '\t'; }
bool IsLineEnd(int ch) { return ch == '\r' || ch == '\n'; }

// The items of one parameter file.
class ItemReader {
 public:
  explicit ItemReader(ParameterSource& source) : source_(source) {}

  // The number in the next item; 0 for an empty item. `what` names the item
  // in a report.
  double Real(const std::string& what) {
    std::string text;
    BeginItem(what);
    while (text.size() < kMaxItemLength && !AtItemEnd(Peek(), true)) {
      text.push_back(static_cast<char>(Take()));
    }
    EndItem();
    return ToNumber(text, what);
  }

  // The next item rounded to a 16-bit integer.
  std::int16_t Integer(const std::string& what) {
    return RoundToInt16(Real(what));
  }

  // The next text item, without its leading and trailing blanks.
  std::string Text(const std::string& what) {
    std::string text;
    BeginItem(what);
    while (text.size() < kMaxItemLength && !AtItemEnd(Peek(), false)) {
      text.push_back(static_cast<char>(Take()));
    }
    while (!text.empty() && IsBlank(text.back())) text.pop_back();
    EndItem();
    return text;
  }

 private:
  // The next byte without consuming it; kEndOfFile at the end of the file or
  // from a Ctrl-Z on.
  int Peek() {
    if (!havePeeked_) {
      peeked_ = atEnd_ ? kEndOfFile : source_.ReadByte();
      if (peeked_ == kCtrlZ) peeked_ = kEndOfFile;
      if (peeked_ == kEndOfFile) atEnd_ = true;
      havePeeked_ = true;
    }
    return peeked_;
  }
  int Take() {
    const int ch = Peek();
    if (ch != kEndOfFile) havePeeked_ = false;
    return ch;
  }

  static bool AtItemEnd(int ch, bool numeric) {
    return ch == kEndOfFile || ch == ',' || IsLineEnd(ch) ||
           (numeric && IsBlank(ch));
  }

  // Skips the blanks before an item. The item must exist: at the end of the
  // file the input has run out, which is reported with the item wanted.
  void BeginItem(const std::string& what) {
    while (IsBlank(Peek())) Take();
    if (Peek() == kEndOfFile) {
      throw ParameterFileFailure{source_.Name(), what, kInputPastEndOfFile};
    }
  }

  // Skips blanks, then one comma or one line end.
  void EndItem() {
    while (IsBlank(Peek())) Take();
    const int ch = Peek();
    if (ch == ',') {
      Take();
    } else if (ch == '\r') {
      Take();
      if (Peek() == '\n') Take();
    } else if (ch == '\n') {
      Take();
    }
  }

  double ToNumber(const std::string& text, const std::string& what) const {
    if (text.empty()) return 0.0;
    format::DecimalNumber number;
    if (!format::ParseDecimal(text, number)) Refuse(kNotANumber, text, what);
    // The C locale's decimal point, whatever locale the program runs in.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    const double value = strtod_l(format::DecimalText(number).c_str(), nullptr, cLocale);
    if (!std::isfinite(value)) Refuse(kOutOfRange, text, what);
    return value;
  }

  [[noreturn]] void Refuse(const char* why, const std::string& text,
                           const std::string& what) const {
    throw ParameterFileFailure{source_.Name(), what,
                               why + text.substr(0, kShownItemLength)};
  }

  // Nearest integer, a half to the even neighbour; saturated to 16 bits.
  static std::int16_t RoundToInt16(double value) {
    constexpr double kLow = std::numeric_limits<std::int16_t>::min();
    constexpr double kHigh = std::numeric_limits<std::int16_t>::max();
    double rounded = std::floor(value);
    const double fraction = value - rounded;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0)) {
      rounded += 1.0;
    }
    if (rounded < kLow) return std::numeric_limits<std::int16_t>::min();
    if (rounded > kHigh) return std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(rounded);
  }

  ParameterSource& source_;
  int peeked_ = 0;
  bool havePeeked_ = false;
  bool atEnd_ = false;
};

enum class Hemisphere { kLatitude, kLongitude };

// Degrees, minutes, seconds and a hemisphere letter. The sign comes from the
// letter only: "N" for a latitude, "E" for a longitude (either case) are
// positive, any other text is negative.
double ReadAngleGroup(ItemReader& reader, Hemisphere kind,
                      const std::string& what) {
  const double degrees = reader.Real("DEGREES OF " + what);
  const double minutes = reader.Real("MINUTES OF " + what);
  const double seconds = reader.Real("SECONDS OF " + what);
  const std::string letter = format::UpperAscii(reader.Text("THE HEMISPHERE OF " + what));
  const char* positive = kind == Hemisphere::kLatitude ? "N" : "E";
  const double sign = letter == positive ? 1.0 : -1.0;
  return DmsToDegrees(sign, degrees, minutes, seconds);
}

// One item of a family's parameter file.
double ReadItem(ItemReader& reader, const ParameterItem& item) {
  switch (item.form) {
    case ItemForm::kScaleFactor:
      return reader.Real(item.what);
    case ItemForm::kLatitude:
      return ReadAngleGroup(reader, Hemisphere::kLatitude, item.what);
    case ItemForm::kLongitude:
      return ReadAngleGroup(reader, Hemisphere::kLongitude, item.what);
  }
  return 0.0;
}

// Steps 1 to 5.
ParameterRead ReadItems(ItemReader& reader, ProjectionParameters& p) {
  double* param = p.param;
  for (int i = 1; i <= 8; ++i) param[i] = 0.0;                 // 1.
  p.code = reader.Integer("THE PROJECTION CODE");              // 2.
  param[1] = reader.Real("THE SEMI-MAJOR AXIS");               // 3.
  param[2] = reader.Real("THE SEMI-MINOR AXIS");               // 4.
  const ProjectionCode* entry = FindCode(p.code);              // 5.
  if (entry == nullptr) return ParameterRead::kInvalidCode;
  int slot = kFirstFamilySlot;
  for (const ParameterItem& item : entry->family->items) {
    param[slot++] = ReadItem(reader, item);
  }
  return ParameterRead::kRead;
}

}  // namespace

double DmsToDegrees(double sign, double degrees, double minutes,
                    double seconds) {
  return (std::fabs(degrees) + std::fabs(minutes) / kMinutesPerDegree +
          std::fabs(seconds) / kSecondsPerDegree) *
         sign;
}

ParameterRead ReadParameterItems(ParameterSource& source, ProjectionParameters& p) {
  ItemReader reader(source);
  return ReadItems(reader, p);
}

}  // namespace quintaro::projlib
