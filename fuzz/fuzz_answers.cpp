// The answer reader on arbitrary lines: the three parsers never crash, what
// they accept is sane and reads back the same way, and what they refuse
// leaves the answer as it was and names its reason.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/answers.h"
#include "fuzz/support/fuzz_support.h"
#include "tests/support/scripted_console.h"

namespace {

using namespace quintaro::console;
using quintaro::testsupport::ScriptedConsole;
using quintaro::fuzz::Require;

// A refusal names its reason, and only a refusal does; "too large" is the
// reason exactly of an overflow.
void CheckReason(ParseStatus status, Refusal why, std::string_view line) {
  Require((status == ParseStatus::kOk) == (why == Refusal::kNone),
          "a reason without a refusal, or a refusal without one", line);
  Require((status == ParseStatus::kOverflow) == (why == Refusal::kTooLarge),
          "an overflow's reason is not too large", line);
}

void CheckText(std::string_view line) {
  std::string answer = "unchanged";
  Refusal why = Refusal::kNone;
  const ParseStatus status = ParseTextAnswer(line, answer, &why);
  CheckReason(status, why, line);
  Require(status != ParseStatus::kOverflow, "a text answer cannot overflow");
  if (status != ParseStatus::kOk) {
    Require(answer == "unchanged", "a refused text line changed the answer", line);
    // Refused only for a comma outside quotes or text after a closing quote.
    Require(line.find(',') != std::string_view::npos || line.find('"') != std::string_view::npos,
            "a text line refused without a comma or a quote", line);
    return;
  }
  Require(answer.size() <= line.size(), "a text answer longer than its line", line);
  Require(line.find(answer) != std::string_view::npos, "a text answer not taken from its line",
          line);
  if (answer.find('"') == std::string::npos) {
    // Quoted, any answer without a quote reads back as itself.
    std::string again;
    Require(ParseTextAnswer("\"" + answer + "\"", again) == ParseStatus::kOk && again == answer,
            "a quoted answer does not read back", answer);
    const bool plain = answer.find(',') == std::string::npos &&
                       (answer.empty() || (answer.front() != ' ' && answer.front() != '\t' &&
                                           answer.back() != ' ' && answer.back() != '\t'));
    if (plain) {
      Require(ParseTextAnswer(answer, again) == ParseStatus::kOk && again == answer,
              "a plain answer does not read back", answer);
    }
  }
}

void CheckInteger(std::string_view line) {
  std::int16_t value = 12345;
  Refusal why = Refusal::kNone;
  const ParseStatus status = ParseIntegerAnswer(line, value, &why);
  CheckReason(status, why, line);
  if (status != ParseStatus::kOk) {
    Require(value == 12345, "a refused integer line changed the answer", line);
    return;
  }
  std::int16_t again = 0;
  const std::string text = std::to_string(value);
  Require(ParseIntegerAnswer(text, again) == ParseStatus::kOk && again == value,
          "an accepted integer does not read back", text);
  // A plain decimal number is rounded half to even, as a float would show.
  double exact = 0;
  const std::string_view t = line;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), exact);
  if (r.ec == std::errc() && r.ptr == t.data() + t.size() && std::fabs(exact) < 32767) {
    Require(std::fabs(exact - value) <= 0.5, "integer answer is not the rounded number", line);
  }
}

void CheckSingle(std::string_view line) {
  float value = 1.5f;
  Refusal why = Refusal::kNone;
  const ParseStatus status = ParseSingleAnswer(line, value, &why);
  CheckReason(status, why, line);
  if (status != ParseStatus::kOk) {
    Require(value == 1.5f, "a refused real line changed the answer", line);
    return;
  }
  Require(std::isfinite(value), "an accepted real is not finite", line);
  Require(!(value == 0 && std::signbit(value)), "an accepted real is a negative zero", line);
  char text[64];
  const auto r = std::to_chars(text, text + sizeof text, value);
  float again = 0;
  Require(ParseSingleAnswer(std::string_view(text, static_cast<std::size_t>(r.ptr - text)),
                            again) == ParseStatus::kOk &&
              again == value,
          "an accepted real does not read back", std::string(text, r.ptr));
  double exact = 0;
  const auto q = std::from_chars(line.data(), line.data() + line.size(), exact);
  if (q.ec == std::errc() && q.ptr == line.data() + line.size() &&
      std::fabs(exact) < 3e38) {
    Require(value == static_cast<float>(std::strtof(std::string(line).c_str(), nullptr)),
            "real answer is not the nearest float", line);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One line per LF; a line of the input is one answer.
  std::string_view all(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  while (!all.empty()) {
    const std::size_t end = all.find('\n');
    const std::string_view line = all.substr(0, end);
    CheckText(line);
    CheckInteger(line);
    CheckSingle(line);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    all.remove_prefix(end + 1);
  }
  // The asking loops on the same lines: each takes answers until one is
  // accepted or the lines run out, and always ends.
  ScriptedConsole console(lines, false);
  try {
    for (;;) {
      (void)AskText(console, "T: ");
      (void)AskInteger(console, "I: ");
      (void)AskSingle(console, "S: ");
    }
  } catch (const InputEnded&) {
  }
  return 0;
}
