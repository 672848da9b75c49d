// The conversion driver: the run flow, the output-file checks and the error
// trap.
#pragma once

#include <string>

#include "console/console.h"
#include "files/channels.h"

namespace quintaro::driver {

constexpr int kExitNormal = 0;
constexpr int kExitFileFailure = 1;
constexpr int kExitInputEnded = 2;
constexpr int kExitInterrupted = 130;

// Runs the converter until the operator ends it; returns the exit status.
int RunConverter(console::Console& console, files::Channels& channels);

}  // namespace quintaro::driver
