// The two handlers of the error trap.
#include "driver/error_trap.h"

#include "console/answers.h"
#include "driver/texts.h"
#include "format/plain.h"

namespace quintaro::driver {

// Handlers run only when the guarded open fails and report through the run's error flag, so the
// flag must be set before the attempt, as ReadProjectionFile does.
void OutputProbeTrap(RunState& run, std::int16_t code) {
  if (code == files::kFileNotFound) {
    run.errorFlag = kNotOpened;
    return;
  }
  console::Console& console = run.console;
  console.Locate(kFileMessageRow, 1);
  console.Write(texts::kProbeErrorBefore);
  console.NextPrintZone();
  console.Write(format::PlainNumber(static_cast<double>(code)));
  console.NextPrintZone();
  console.Write(texts::kProbeErrorAfter);
  console.Locate(kFileQuestionRow, 1);
  console.Write(texts::kHitKeyToRetry);
  console::WaitForKey(console, texts::kHitKeyToRetry);
  run.errorFlag = kRetry;
}

// kNotOpened, whatever the failure code, sends ReadProjectionFile round its loop to ask for
// another name.
void ProjectionFileTrap(RunState& run, std::int16_t /*code*/) {
  run.console.WriteLine(texts::kProjectionOpenFailed);
  run.console.WriteLine(texts::kReturningForReentry);
  run.errorFlag = kNotOpened;
}

}  // namespace quintaro::driver
