// The error trap of the guarded opens: one open attempted with a handler
// armed, and the two handlers of the run.
#pragma once

#include <cstdint>

#include "driver/run_state.h"
#include "files/channels.h"

namespace quintaro::driver {

// Where the output-file messages go.
constexpr int kFileMessageRow = 22;
constexpr int kFileQuestionRow = 23;

// A handler of the error trap: receives the failure code of the guarded
// operation and records the outcome in the run's error flag.
using TrapHandler = void (*)(RunState& run, std::int16_t code);

// Runs the one guarded open `attempt` with `handler` armed: a file failure
// of it is abandoned and handed to the handler, and the flow goes on after
// the attempt. The handler is disarmed when the attempt is over; every other
// file operation of the run has no handler.
template <typename Attempt>
void ErrorTrap(RunState& run, TrapHandler handler, Attempt&& attempt) {
  try {
    attempt();
  } catch (const files::FileFailure& failure) {
    handler(run, failure.code);
  }
}

// Armed while an output file is probed: code 53 means the file does not
// exist; any other failure is shown on rows 22 and 23 and a key is awaited.
void OutputProbeTrap(RunState& run, std::int16_t code);
// Armed while the projection-parameter file is opened: any failure writes
// two lines at the cursor.
void ProjectionFileTrap(RunState& run, std::int16_t code);

}  // namespace quintaro::driver
