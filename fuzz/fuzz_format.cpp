// The template formatter on arbitrary reals, field shapes and templates.
//
// A number field holds exactly its width, or (overflowing) "%" and the
// number, or "*" in every column for a value that is not finite; the written
// number is the value rounded to the field's decimals. The plain console
// form reads back as the same value.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "format/fast.h"
#include "format/plain.h"
#include "format/template.h"
#include "fuzz/support/fuzz_support.h"

namespace {

using namespace quintaro::format;
using quintaro::fuzz::Require;

// Turns the fuzzer's bytes into values, field shapes and templates and checks the formatter's
// output against rules worked out here. The entry point loops until the bytes are used up; a round
// runs either CheckTemplate, or CheckNumberField and CheckPlain on the same value. PickReal
// supplies the reals: listed edge cases, decimals near a rounding half, or raw bit patterns.
// Broken rules are reported through Require, mostly with a description of the number case built by
// Show.
double PickReal(FuzzedDataProvider& in) {
  static const double kSpecial[] = {
      0.0, -0.0, std::numeric_limits<double>::quiet_NaN(),
      -std::numeric_limits<double>::quiet_NaN(),
      std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
      std::numeric_limits<double>::min(), 1e308, -1e308, std::numeric_limits<double>::max(),
      0.5, -0.5, 0.005, 0.015, 0.125, 2.5, 99999999.995, -9999999.995, 1e23, 1e16,
      static_cast<double>(std::numeric_limits<float>::max()), 0x1p52, 0x1p53 + 2};
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
      return kSpecial[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kSpecial) - 1)];
    case 1: {  // a decimal-looking value near a rounding half
      const double whole = static_cast<double>(in.ConsumeIntegral<std::int32_t>());
      // Thousandths often land on or beside a half: 7 + 125 / 1000.0 is 7.125, exactly halfway
      // between two neighbours at two decimals.
      return whole + in.ConsumeIntegralInRange(0, 1000) / 1000.0;
    }
    default: {
      const auto bits = in.ConsumeIntegral<std::uint64_t>();
      double v;
      // Any bit pattern can come out, including subnormals, infinities and NaNs with odd payloads,
      // so callers must expect values that are not finite.
      std::memcpy(&v, &bits, sizeof v);
      return v;
    }
  }
}

std::string Show(double v, int width, int decimals, bool single, std::string_view got) {
  char head[160];
  // 17 significant digits identify a double, and %a shows its exact binary value, so a failing
  // case can be repeated from the message.
  std::snprintf(head, sizeof head, "value %.17g (%a) width %d decimals %d single %d: ",
                v, v, width, decimals, single ? 1 : 0);
  return std::string(head) + "[" + std::string(got) + "]";
}

void CheckNumberField(double value, bool single, int width, int decimals,
                      Overflow overflow) {
  // The same room that the string overload reserves, so the check on the end pointer tests the
  // bound which that overload relies on.
  std::vector<char> buffer(static_cast<std::size_t>(std::max(width, 0)) + kNumberFieldSlack);
  char* end = FormatNumberField(buffer.data(), value, single, width, decimals, overflow);
  Require(end >= buffer.data() && end <= buffer.data() + buffer.size(),
          "field written outside its buffer");
  const std::string got(buffer.data(), end);
  std::string viaString;
  FormatNumberField(viaString, value, single, width, decimals, overflow);
  Require(got == viaString, "the two field formatters disagree",
          Show(value, width, decimals, single, got + " / " + viaString));

  // A single is judged against the float it narrows to: 0.1 becomes about 0.100000001, and
  // comparing with the double would report a false error.
  const double v = single ? static_cast<double>(static_cast<float>(value)) : value;
  if (!std::isfinite(v)) {
    // A zero or negative width has no columns, so the expected text is then empty.
    Require(got == std::string(static_cast<std::size_t>(std::max(width, 0)), '*'),
            "a value that is not finite must fill its field with *",
            Show(value, width, decimals, single, got));
    return;
  }
  // The entry point also passes decimals below 0 and above the maximum; the field is expected to
  // behave as if they were clamped.
  const int d = std::clamp(decimals, 0, kMaxFieldDecimals);
  const bool marked = !got.empty() && got[0] == '%';
  Require(overflow == Overflow::kMarked || !marked, "unmarked overflow wrote a %",
          Show(value, width, decimals, single, got));
  if (!marked) {
    Require(static_cast<int>(got.size()) >= width, "field shorter than its width",
            Show(value, width, decimals, single, got));
    // Without the marker, only kUnmarked may run past the width; kMarked must then fit it exactly.
    Require(overflow == Overflow::kUnmarked || static_cast<int>(got.size()) == width,
            "a number wider than its field has no %",
            Show(value, width, decimals, single, got));
  }
  std::string_view body(got);
  if (marked) body.remove_prefix(1);
  while (!body.empty() && body.front() == ' ') body.remove_prefix(1);
  Require(!marked || got.size() > 1, "a bare % marker", Show(value, width, decimals, single, got));

  // Exponent notation is accepted only behind the marker. An 'E' in an unmarked field reaches the
  // digit scan below and fails there.
  if (marked && body.find('E') != std::string_view::npos) {
    // Far too wide: the shortest form in exponent notation, exactly the value.
    const std::string s(body);
    char* stop = nullptr;
    // The text of a single must be read by strtof: its short digits name the float, and strtod
    // would usually give a different double.
    const double back = single ? std::strtof(s.c_str(), &stop) : std::strtod(s.c_str(), &stop);
    Require(*stop == '\0' && back == v, "exponent form does not read back as the value",
            Show(value, width, decimals, single, got));
    return;
  }
  // [-]digits[.d digits], nothing else.
  std::size_t i = 0;
  if (i < body.size() && body[i] == '-') ++i;
  const std::size_t intStart = i;
  while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i;
  const std::size_t intDigits = i - intStart;
  // With decimals the integer part may be missing, so ".50" passes; without them at least one
  // digit is required.
  if (d > 0) {
    Require(i < body.size() && body[i] == '.', "no decimal point",
            Show(value, width, decimals, single, got));
    ++i;
    std::size_t frac = 0;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++frac;
    Require(frac == static_cast<std::size_t>(d), "wrong number of decimals",
            Show(value, width, decimals, single, got));
  } else {
    Require(intDigits > 0, "no digits", Show(value, width, decimals, single, got));
  }
  Require(i == body.size(), "stray characters in a number field",
          Show(value, width, decimals, single, got));
  // "0.5" passes with its one integer digit, "00.5" and "07" do not.
  Require(!(intDigits > 1 && body[intStart] == '0'), "leading zero",
          Show(value, width, decimals, single, got));
  const bool minus = !body.empty() && body[0] == '-';
  // Negative zero is not below 0 and must show no minus, while -0.001 at two decimals must keep
  // its minus although its digits round to zero.
  Require(minus == (v < 0), "the minus sign does not match the value's sign",
          Show(value, width, decimals, single, got));
  // The digits are the value rounded to d decimals: within half a unit of
  // the last place, plus the distance between the binary value and its
  // shortest decimal form.
  const std::string s(body);
  const long double back = std::strtold(s.c_str(), nullptr);
  const long double half = 0.5L * std::pow(10.0L, -static_cast<long double>(d));
  // The double nearest 0.015 lies just below it, so .02, rounded up from the shortest form, is
  // slightly more than the half unit of 0.005 away. The slack grows with the value and is wider
  // for singles, whose shortest form can lie further off.
  const long double slack =
      std::fabs(static_cast<long double>(v)) * (single ? 0x1p-22L : 0x1p-50L);
  const long double diff = std::fabs(back - static_cast<long double>(v));
  Require(diff <= half * (1 + 1e-12L) + slack, "field value is not the rounded value",
          Show(value, width, decimals, single, got));
}

void CheckPlain(double value, bool single) {
  const std::string text = PlainNumberText(value, single);
  // Narrowed as in CheckNumberField, so that the value read back is compared with the float
  // itself.
  const double v = single ? static_cast<double>(static_cast<float>(value)) : value;
  if (!std::isfinite(v)) return;
  char* stop = nullptr;
  const double back = single ? std::strtof(text.c_str(), &stop) : std::strtod(text.c_str(), &stop);
  Require(*stop == '\0' && back == v, "plain number does not read back as the value",
          Show(value, 0, 0, single, text));
  const std::string framed = single ? PlainNumber(static_cast<float>(value)) : PlainNumber(value);
  // A number without a minus needs one more character in front and a blank behind, so "5" makes 3
  // characters; "-5" gains only the blank and also makes 3.
  Require(framed.size() == text.size() + (text[0] == '-' ? 1 : 2) && framed.back() == ' ',
          "plain number frame", framed);
}

void CheckTemplate(FuzzedDataProvider& in) {
  const std::string templ = in.ConsumeRandomLengthString(200);
  std::vector<std::string> texts;
  std::vector<FieldValue> values;
  const int count = in.ConsumeIntegralInRange(0, 8);
  // The values hold views into these strings. Growing the vector would move them, and a short
  // string may keep its characters inside the object, so the room for all of them is reserved
  // first.
  texts.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    switch (in.ConsumeIntegralInRange(0, 2)) {
      case 0: values.push_back(FieldValue::Real(PickReal(in))); break;
      case 1: values.push_back(FieldValue::Single(static_cast<float>(PickReal(in)))); break;
      default:
        texts.push_back(in.ConsumeRandomLengthString(40));
        values.push_back(FieldValue::Text(texts.back()));
    }
  }
  const Overflow overflow = in.ConsumeBool() ? Overflow::kMarked : Overflow::kUnmarked;
  // Starts with text in place, so that overwriting or clearing the string shows.
  std::string out = "keep";
  FormatTemplate(out, templ, values, overflow);
  Require(out.compare(0, 4, "keep") == 0, "FormatTemplate must append");
  // Every template character yields at most one field's worth of output.
  Require(out.size() <= 4 + templ.size() + values.size() * (kNumberFieldSlack + 80),
          "template output far longer than its fields");
  if (values.empty()) {
    // With no value the line stops at the first field: a prefix of the template.
    Require(templ.compare(0, out.size() - 4, out, 4) == 0,
            "with no values the output is the template up to its first field");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  // A round takes at least the byte of its first choice, so the loop ends. If the bytes run out
  // within a round, the provider still returns values in range and the round finishes.
  while (in.remaining_bytes() > 0) {
    if (in.ConsumeIntegralInRange(0, 3) == 0) {
      CheckTemplate(in);
      continue;
    }
    const double value = PickReal(in);
    const bool single = in.ConsumeBool();
    // Negative widths are included to exercise the handling of a field without columns.
    const int width = in.ConsumeIntegralInRange(-2, 40);
    const int decimals = in.ConsumeIntegralInRange(-2, kMaxFieldDecimals + 3);
    const Overflow overflow = in.ConsumeBool() ? Overflow::kMarked : Overflow::kUnmarked;
    CheckNumberField(value, single, width, decimals, overflow);
    CheckPlain(value, single);
  }
  return 0;
}
