// Reading the operator's answers: text answers, 16-bit integers and 4-byte
// reals, with "Redo from start" and "Overflow" for refused lines.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "console/console.h"

namespace quintaro::console {

// Thrown when the input ends at a prompt or a key wait; `question` names it.
struct InputEnded : std::exception {
  explicit InputEnded(std::string asked) : question(std::move(asked)) {}
  const char* what() const noexcept override { return "the input ended"; }

  std::string question;
};

enum class ParseStatus { kOk, kRedo, kOverflow };

// Why a line was refused, for a caller that names the reason (the console
// shows only "Redo from start", after "Overflow" for kTooLarge).
enum class Refusal {
  kNone,
  kCommaOutsideQuotes,  // more than one field
  kTextAfterQuote,      // text after the closing double quote
  kNotANumber,
  kTooLarge,            // beyond the range of the answer's type
};

// The pure rules for one line (no console involved). A refused line leaves
// `answer` as it was and, when `why` is given, says why there.
ParseStatus ParseTextAnswer(std::string_view line, std::string& answer,
                            Refusal* why = nullptr);
ParseStatus ParseIntegerAnswer(std::string_view line, std::int16_t& answer,
                               Refusal* why = nullptr);
ParseStatus ParseSingleAnswer(std::string_view line, float& answer, Refusal* why = nullptr);

// The rule a prompt takes its answer by: kOk when it has taken the line.
using AnswerRule = std::function<ParseStatus(std::string_view line)>;

// Writes the prompt at the cursor and reads lines until `take` accepts one,
// showing "Overflow" and "Redo from start" for each refused line. Throws
// InputEnded when the input ends.
void AskUntilTaken(Console& console, std::string_view prompt, bool lineEndAfter,
                   const AnswerRule& take);

// Writes the prompt at the cursor and reads until a line is accepted.
// Throws InputEnded when the input ends.
std::string AskText(Console& console, std::string_view prompt,
                    bool lineEndAfter = true);
std::int16_t AskInteger(Console& console, std::string_view prompt);
float AskSingle(Console& console, std::string_view prompt);

// One key wait; throws InputEnded{what} when the input ends.
void WaitForKey(Console& console, std::string_view what);

}  // namespace quintaro::console
