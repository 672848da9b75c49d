// The full-screen backend (ncurses). Internal to the console layer.
#pragma once

#include <memory>

#include "console/console.h"

namespace quintaro::console {

// The terminal console on standard input and output, or nullptr when the
// terminal cannot hold the 80x25 screen or cannot be driven (the reason is
// written as one line on standard error).
std::unique_ptr<Console> MakeTerminalConsole();

}  // namespace quintaro::console
