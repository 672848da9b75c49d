// The conversion driver: a whole run, from the title screen to the ways out,
// and its exit statuses.
#pragma once

#include <string>

#include "console/console.h"
#include "console/terminal.h"
#include "driver/run_report.h"
#include "files/channels.h"

namespace quintaro::driver {

constexpr int kExitNormal = 0;
constexpr int kExitFileFailure = 1;
constexpr int kExitInputEnded = 2;
// The run ended normally, but a database was damaged: a file ends before
// a record that it should hold (the lines that said so were written).
constexpr int kExitDamaged = 3;
constexpr int kExitInterrupted = console::kInterruptStatus;  // Ctrl-C

// Runs the converter until the operator ends it; returns the exit status.
// What each database reported is left in `report` when it is given.
int RunConverter(console::Console& console, files::Channels& channels,
                 RunReport* report = nullptr);

}  // namespace quintaro::driver
