// The answer rules: a text answer (quoted or up to a comma), and the
// numeric answers read exactly from their decimal digits, then rounded to
// their type; the prompt repeated until a line is accepted.
#include "console/answers.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

#include "console/texts.h"
#include "format/decimal.h"

namespace quintaro::console {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

using format::DecimalNumber;

// A numeric answer: the number's grammar with blanks around it. false: not
// a number (a comma makes the line two fields, which is not one either).
bool ParseNumber(std::string_view line, DecimalNumber& number, Refusal* why) {
  if (format::ParseDecimal(TrimBlanks(line), number)) return true;
  if (why != nullptr) {
    *why = line.find(',') != std::string_view::npos ? Refusal::kCommaOutsideQuotes
                                                    : Refusal::kNotANumber;
  }
  return false;
}

ParseStatus Refuse(ParseStatus status, Refusal reason, Refusal* why) {
  if (why != nullptr) *why = reason;
  return status;
}

}  // namespace

ParseStatus ParseTextAnswer(std::string_view line, std::string& answer, Refusal* why) {
  std::size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i < line.size() && line[i] == '"') {
    const std::size_t close = line.find('"', i + 1);
    if (close == std::string_view::npos) {
      answer.assign(line.substr(i + 1));
      return ParseStatus::kOk;
    }
    for (std::size_t j = close + 1; j < line.size(); ++j) {
      if (!IsBlank(line[j])) return Refuse(ParseStatus::kRedo, Refusal::kTextAfterQuote, why);
    }
    answer.assign(line.substr(i + 1, close - i - 1));
    return ParseStatus::kOk;
  }
  std::string_view rest = line.substr(i);
  if (rest.find(',') != std::string_view::npos) {
    return Refuse(ParseStatus::kRedo, Refusal::kCommaOutsideQuotes, why);
  }
  while (!rest.empty() && IsBlank(rest.back())) rest.remove_suffix(1);
  answer.assign(rest);
  return ParseStatus::kOk;
}

ParseStatus ParseIntegerAnswer(std::string_view line, std::int16_t& answer, Refusal* why) {
  if (TrimBlanks(line).empty()) {
    answer = 0;
    return ParseStatus::kOk;
  }
  DecimalNumber number;
  if (!ParseNumber(line, number, why)) return ParseStatus::kRedo;
  const int count = static_cast<int>(number.digits.size());
  if (count == 0) {
    answer = 0;
    return ParseStatus::kOk;
  }
  // Digits before the point: count + exponent.
  const int wholeDigits = count + number.exponent;
  constexpr int kMaxWholeDigits = 5;  // 32768 has five
  if (wholeDigits > kMaxWholeDigits) return Refuse(ParseStatus::kOverflow, Refusal::kTooLarge, why);
  long whole = 0;
  for (int i = 0; i < wholeDigits; ++i) {
    whole = whole * 10 + (i < count ? number.digits[static_cast<std::size_t>(i)] - '0' : 0);
  }
  // The fraction: digits from index wholeDigits on (with -wholeDigits
  // implied zeros in front when negative).
  const int first = wholeDigits;  // index of the first fraction digit
  const char firstDigit =
      (first >= 0 && first < count) ? number.digits[static_cast<std::size_t>(first)] : '0';
  bool restNonZero = false;
  for (int i = std::max(first + 1, 0); i < count; ++i) {
    if (number.digits[static_cast<std::size_t>(i)] != '0') restNonZero = true;
  }
  if (first < 0) {
    // Everything is below one tenth: at most a fraction under a half.
    restNonZero = false;
  }
  if (firstDigit > '5' || (firstDigit == '5' && (restNonZero || whole % 2 == 1))) ++whole;
  const long value = number.negative ? -whole : whole;
  if (value < std::numeric_limits<std::int16_t>::min() ||
      value > std::numeric_limits<std::int16_t>::max()) {
    return Refuse(ParseStatus::kOverflow, Refusal::kTooLarge, why);
  }
  answer = static_cast<std::int16_t>(value);
  return ParseStatus::kOk;
}

ParseStatus ParseSingleAnswer(std::string_view line, float& answer, Refusal* why) {
  if (TrimBlanks(line).empty()) {
    answer = 0.0f;
    return ParseStatus::kOk;
  }
  DecimalNumber number;
  if (!ParseNumber(line, number, why)) return ParseStatus::kRedo;
  if (number.digits.empty()) {
    answer = 0.0f;
    return ParseStatus::kOk;
  }
  std::string text = number.digits;
  text += 'e';
  text += std::to_string(number.exponent);
  float value = 0.0f;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  if (r.ec == std::errc::result_out_of_range) {
    // Too small underflows to zero; too large is an overflow.
    const long magnitude = static_cast<long>(number.digits.size()) + number.exponent;
    if (magnitude > 0) return Refuse(ParseStatus::kOverflow, Refusal::kTooLarge, why);
    value = 0.0f;
  } else if (r.ec != std::errc()) {
    return Refuse(ParseStatus::kRedo, Refusal::kNotANumber, why);
  }
  answer = number.negative ? -value : value;
  if (answer == 0.0f) answer = 0.0f;  // no negative zero
  return ParseStatus::kOk;
}

void AskUntilTaken(Console& console, std::string_view prompt, bool lineEndAfter,
                   const AnswerRule& take) {
  for (;;) {
    console.Write(prompt);
    const std::optional<std::string> line = console.ReadLine(lineEndAfter);
    if (!line) throw InputEnded{std::string(prompt)};
    const ParseStatus status = take(*line);
    if (status == ParseStatus::kOk) return;
    if (console.Screen().Column() != 1) console.LineEnd();
    if (status == ParseStatus::kOverflow) console.WriteLine(kOverflowText);
    console.WriteLine(kRedoText);
  }
}

std::string AskText(Console& console, std::string_view prompt, bool lineEndAfter) {
  std::string answer;
  AskUntilTaken(console, prompt, lineEndAfter,
                [&](std::string_view line) { return ParseTextAnswer(line, answer); });
  return answer;
}

std::int16_t AskInteger(Console& console, std::string_view prompt) {
  std::int16_t answer = 0;
  AskUntilTaken(console, prompt, true,
                [&](std::string_view line) { return ParseIntegerAnswer(line, answer); });
  return answer;
}

float AskSingle(Console& console, std::string_view prompt) {
  float answer = 0.0f;
  AskUntilTaken(console, prompt, true,
                [&](std::string_view line) { return ParseSingleAnswer(line, answer); });
  return answer;
}

void WaitForKey(Console& console, std::string_view what) {
  if (!console.WaitKey()) throw InputEnded{std::string(what)};
}

}  // namespace quintaro::console
