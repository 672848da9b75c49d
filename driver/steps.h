// The steps of a conversion run, shared by RunConverter and its tests: the
// run's state, the title screen, the map extent and corner lines, the error
// trap with its two handlers, and the creation of the output files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "driver/channel_records.h"
#include "driver/open_database.h"
#include "driver/run_report.h"
#include "export/export.h"
#include "files/channels.h"
#include "projlib/projlib.h"

namespace quintaro::driver {

// Prompts and messages of the run.
constexpr std::string_view kDatabasePrompt = "ENTER DORVA DATA BASE NAME: ";
constexpr std::string_view kProjectionPrompt =
    "ENTER FILENAME OF PROJECTION PARAMETERS: ";
constexpr std::string_view kProjectionOpenFailed =
    "AN ERROR HAS OCCURRED OPENING PROJECTION PARAMETERS FILE";
constexpr std::string_view kReturningForReentry = "RETURNING TO ALLOW RE-ENTRY.";
constexpr std::string_view kCornerTemplate =
    "CORNERS(METERS) = ########.##   ########.##";
// The corner line of a corner that the projection refused.
constexpr std::string_view kCornerNotProjected =
    "CORNERS(METERS) = CANNOT BE PROJECTED";
// After the corner lines of a geodetic database of which no corner could be
// projected, followed by kReturningForReentry and the parameter prompt.
constexpr std::string_view kNoCornerProjected =
    "NO MAP CORNER CAN BE PROJECTED WITH THESE PARAMETERS";
constexpr std::string_view kFileExistsBefore = "A FILE WITH THE NAME OF ";
constexpr std::string_view kFileExistsAfter = " ALREADY EXISTS";
constexpr std::string_view kContinuePrompt = "DO YOU WANT TO CONTINUE(Y/N)? ";
constexpr std::string_view kProbeErrorBefore = "AN ERROR ";
constexpr std::string_view kProbeErrorAfter = " HAS OCCURRED(SEE BASICA MANUAL";
constexpr std::string_view kHitKeyToRetry = "HIT ANY KEY TO RETRY";
constexpr std::string_view kHitKeyToReturn = "Hit any key to return to system";

// Where the output-file messages go.
constexpr int kFileMessageRow = 22;
constexpr int kFileQuestionRow = 23;

// The title screen: the text colours and the one-second pause.
constexpr std::uint8_t kTextForeground = console::kBrightWhite;
constexpr std::uint8_t kTextBackground = console::kBlue;
constexpr int kTitlePauseMilliseconds = 1000;

// The map has four corners, each a pair of values.
constexpr int kCornerCount = 4;
constexpr int kCornerValues = 2;

// The extent starts from these plain numbers, not from infinities.
constexpr double kExtentSeed = 1e+23;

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

// Everything a run keeps. One record per run; each cycle overwrites what
// the cycle before left.
struct RunState {
  RunState(console::Console& c, files::Channels& ch) : console(c), channels(ch) {}

  console::Console& console;
  files::Channels& channels;
  // The database of the cycle, read through channels 2 and 3; made anew
  // for every database.
  ChannelRecords indexSource{channels, kIndexChannel};
  ChannelRecords coordinateSource{channels, kCoordinateChannel};
  std::optional<mapdb::Database> database;
  // What every database of the run reported.
  RunReport report;

  std::string databaseName;
  char databaseKind = 0;
  std::string projectionFileName;
  projlib::ProjectionParameters parameters;
  std::int16_t previousProjectionCode = 0;
  projlib::ProjectionSetup setup;
  projlib::TransformInput transformInput;
  projlib::TransformOutput transformOutput;
  exporter::MapCorners corners;
  float itemCount = 0;
  exporter::PointBuffer points;
  ErrorFlag errorFlag = kOpened;
};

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

// Screen set-up, title and disclaimer, then the pause.
void ShowTitleScreen(console::Console& console);

// Corners in metres and the extent, from the stored corners; a geodetic
// corner goes through the projection. A corner that is refused, or that
// comes out as no finite point, is left out of the extent. Returns the
// number of corners in the extent (0 to 4); with none, the edges keep their
// seeds.
int ComputeMapExtent(RunState& run);

// The four corner lines at the cursor (a copy of each kept in `kept` when
// given).
void ShowCorners(console::Console& console, const exporter::MapCorners& corners,
                 std::vector<std::string>* kept = nullptr);

// The two lines at the cursor after the corner lines when not one corner of
// a geodetic database could be projected: the parameters are asked for
// again.
void ShowNoCornerProjected(console::Console& console);

// Creates `fileName` empty, open for writing on `channel`, asking before an
// existing file is replaced. Returns false when the operator keeps the
// existing file: every channel is then closed and the run is to end.
[[nodiscard]] bool CreateOutputFile(RunState& run, const std::string& fileName,
                                    int channel);

}  // namespace quintaro::driver
