// Reading the operator's answers: text answers, 16-bit integers and 4-byte
// reals, with "Redo from start" and "Overflow" for refused lines.
#pragma once

#include <cstdint>
#include <exception>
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

// The pure rules for one line (no console involved).
ParseStatus ParseTextAnswer(std::string_view line, std::string& answer);
ParseStatus ParseIntegerAnswer(std::string_view line, std::int16_t& answer);
ParseStatus ParseSingleAnswer(std::string_view line, float& answer);

// Writes the prompt at the cursor and reads until a line is accepted.
// Throws InputEnded when the input ends.
std::string AskText(Console& console, std::string_view prompt,
                    bool lineEndAfter = true);
std::int16_t AskInteger(Console& console, std::string_view prompt);
float AskSingle(Console& console, std::string_view prompt);

// One key wait; throws InputEnded{what} when the input ends.
void WaitForKey(Console& console, std::string_view what);

}  // namespace quintaro::console
