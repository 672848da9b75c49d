// The title screen shown once at the start of a run.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace quintaro::driver {

// The text colours and the one-second pause.
constexpr std::uint8_t kTextForeground = console::kBrightWhite;
constexpr std::uint8_t kTextBackground = console::kBlue;
constexpr int kTitlePauseMilliseconds = 1000;

// Screen set-up, title and disclaimer, then the pause.
void ShowTitleScreen(console::Console& console);

}  // namespace quintaro::driver
