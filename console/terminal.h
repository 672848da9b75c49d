// The full-screen backend (ncurses): made by MakeConsole (console/backends.h),
// and restored by RestoreTerminal on the program's ways out.
#pragma once

#include <memory>

#include "console/console.h"

namespace quintaro::console {

// The exit status of a run that Ctrl-C ends (128 + SIGINT).
constexpr int kInterruptStatus = 130;

// The terminal console on standard input and output, or nullptr when the
// terminal cannot hold the 80x25 screen or cannot be driven (the reason is
// written as one line on standard error).
std::unique_ptr<Console> MakeTerminalConsole();

// Restores the terminal if the full-screen backend is active; safe to call
// from any way out, more than once.
void RestoreTerminal();

}  // namespace quintaro::console
