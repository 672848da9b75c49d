// The creation of the output files of a database, each checked first: an
// existing file is replaced only when the operator says so.
#pragma once

#include <string>

#include "driver/run_state.h"
#include "export/map_output.h"

namespace quintaro::driver {

// Creates `fileName` empty, open for writing on `channel`, asking before an
// existing file is replaced. Returns false when the operator keeps the
// existing file: every channel is then closed and the run is to end.
[[nodiscard]] bool CreateOutputFile(RunState& run, const std::string& fileName,
                                    int channel);

// Creates the files of `output` for the run's database, in their order, as
// CreateOutputFile does; false as soon as one is kept.
[[nodiscard]] bool CreateOutputFiles(RunState& run, const exporter::MapOutput& output);

}  // namespace quintaro::driver
