// The texts the console itself shows the operator: the refusal of an answer
// line, and the word on standard error when the full screen cannot be used.
#pragma once

namespace quintaro::console {

// A numeric answer beyond its type's range, before the redo line.
constexpr const char* kOverflowText = "Overflow";
// An answer line refused: the prompt is asked again.
constexpr const char* kRedoText = "Redo from start";

constexpr const char* kTerminalTooSmallText =
    "QUINTARO: THE TERMINAL IS SMALLER THAN 80 X 25, USING LINE MODE\n";
constexpr const char* kNoFullScreenText =
    "QUINTARO: THE TERMINAL CANNOT SHOW THE FULL SCREEN, USING LINE MODE\n";

}  // namespace quintaro::console
