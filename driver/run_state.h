// Everything a conversion run keeps from one step to the next: the console
// and the file channels, the database of the cycle, the projection with its
// set-up, the corners, the error flag of the guarded opens and what every
// database reported.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/console.h"
#include "driver/open_database.h"
#include "driver/run_report.h"
#include "export/map_output.h"
#include "files/channel_source.h"
#include "files/channels.h"
#include "mapdb/database.h"
#include "projlib/projection.h"

namespace quintaro::driver {

// The channel of the projection-parameter file (the site file's channel,
// free until the output files are created).
constexpr int kProjectionChannel = 5;

// What the last guarded open left: set to kOpened before each attempt, the
// other values by the handlers.
enum ErrorFlag : std::int16_t {
  kOpened = 0,    // the guarded open succeeded
  kNotOpened = 1, // the output file does not exist, or the parameter file
                  // could not be opened
  kRetry = 2,     // a failure was shown and acknowledged; try again
};

// One record per run; each cycle overwrites what the cycle before left.
struct RunState {
  RunState(console::Console& c, files::Channels& ch) : console(c), channels(ch) {}

  console::Console& console;
  files::Channels& channels;
  // The database of the cycle, read through channels 2 and 3; made anew
  // for every database.
  files::ChannelSource indexSource{channels, kIndexChannel};
  files::ChannelSource coordinateSource{channels, kCoordinateChannel};
  std::optional<mapdb::Database> database;
  // What every database of the run reported.
  RunReport report;

  std::string databaseName;
  std::string projectionFileName;
  // The parameter file's items and the set-up they give.
  projlib::Projection projection;
  exporter::MapCorners corners;
  ErrorFlag errorFlag = kOpened;
};

}  // namespace quintaro::driver
