// Console backends: the choice between the full-screen terminal (ncurses,
// console/terminal.h) and plain lines for scripted runs.
#pragma once

#include <cstdio>
#include <memory>

#include "console/console.h"

namespace quintaro::console {

// The terminal backend when standard input and output are both terminals of
// at least 80x25 (saying so in one line when the terminal is too small), the
// line backend otherwise.
std::unique_ptr<Console> MakeConsole();

// Plain lines: what the screen receives goes to `out` as lines in the order
// written; each answer and each key wait takes one line of `in`.
std::unique_ptr<Console> MakeLineConsole(std::FILE* in, std::FILE* out);

// The plain-line rule of the line backend: a move of the cursor to another
// row, or back on the same row (text about to be overwritten), ends the open
// line; a move forward on the same row continues it.
bool MoveEndsLine(int fromRow, int fromColumn, int toRow, int toColumn);

}  // namespace quintaro::console
