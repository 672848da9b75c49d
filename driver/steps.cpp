// The title screen, the map extent, the corner lines, the error trap's
// handlers and the creation of the output files.
#include <cmath>
#include <string>

#include "console/answers.h"
#include "driver/steps.h"
#include "files/channels.h"
#include "format/plain.h"
#include "format/template.h"
#include "projlib/support.h"

namespace quintaro::driver {
namespace {

// Holds the screen steps of a run and the handlers for its guarded opens. ShowTitleScreen draws a
// table of positioned texts; ComputeMapExtent fills the run's corners, which ShowCorners then
// prints, so it has to run first. The two trap handlers speak to their callers only through
// run.errorFlag: CreateOutputFile clears the flag, probes the name, and then retries, asks or
// creates according to what it finds there.
struct TitleLine {
  int row;
  int column;
  std::string_view text;
  // When false, the cursor stays behind the text, and the next Locate or the pause follows
  // directly.
  bool lineEnd;
};

constexpr TitleLine kTitleLines[] = {
    {4, 29, "   Q U I N T A R O", true},
    {6, 29, "    Version X.XX      ", true},
    {7, 29, "  Open File XX-XXXX", true},
    {10, 23, "   Ruth O. Baxley", true},
    {11, 29, "Northfield Mapping Unit", true},
    {14, 29, "     DISCLAIMER          ", true},
    {16, 10, "Although program tests have been made, no guarantee (expressed", false},
    {17, 10, "or implied) is made by the author regarding program correctness,", false},
    {18, 10, "accuracy, or proper execution on all computer systems.", false},
};

}  // namespace

// Blocks for the length of the pause, and no key is read here.
void ShowTitleScreen(console::Console& console) {
  // The screen model has no function-key legend, so row 25 is free already;
  // the point buffer is part of the run's state and starts at 0.0.
  console.SetColours(kTextForeground, kTextBackground);
  console.Clear();
  for (const TitleLine& line : kTitleLines) {
    console.Locate(line.row, line.column);
    console.Write(line.text);
    if (line.lineEnd) console.LineEnd();
  }
  // Flushed before the pause, so that the whole title is visible while the program waits.
  console.Flush();
  console.Pause(kTitlePauseMilliseconds);
}

// Works on the run's shared transform input, output and set-up, so a geodetic database leaves the
// values of its last corner there. Returns how many corners widened the extent; 0 means that the
// edges still hold their seeds and are no real extent.
int ComputeMapExtent(RunState& run) {
  exporter::MapCorners& c = run.corners;
  c.westEdge = kExtentSeed;
  c.eastEdge = -kExtentSeed;
  c.southEdge = kExtentSeed;
  c.northEdge = -kExtentSeed;
  DatabaseReport* report = run.report.Current();
  exporter::ConsoleMessages messages(run.console, report != nullptr ? &report->lines : nullptr);

  int inExtent = 0;
  for (int i = 1; i <= kCornerCount; ++i) {
    double x = 0.0;
    double y = 0.0;
    bool projected = true;
    // Only 'G' goes through the projection; the stored corners of any other kind are taken as x
    // and y in metres as they stand.
    if (run.databaseKind == 'G') {
      run.transformInput.longitude = c.storedCorner[i][2];
      run.transformInput.latitude = c.storedCorner[i][1];
      projected = projlib::TransformPoint(
          run.transformInput, run.transformOutput, run.previousProjectionCode,
          run.parameters.code, projlib::kForward, run.parameters.param,
          run.setup, messages);
      // Scaled before the finite test below, so a product that overflows is refused as well.
      x = run.transformOutput.x * exporter::kOutputScale;
      y = run.transformOutput.y * exporter::kOutputScale;
    } else {
      x = c.storedCorner[i][1];
      y = c.storedCorner[i][2];
    }
    // A refused corner (its message is on the screen) or one that projects
    // to no finite point takes no part in the extent.
    projected = projected && std::isfinite(x) && std::isfinite(y);
    c.cornerProjected[i] = projected;
    if (!projected) {
      // Zeros replace whatever an earlier database left in this corner. They are not a position:
      // cornerProjected tells whether the pair may be used.
      c.cornerMeters[i][1] = 0.0;
      c.cornerMeters[i][2] = 0.0;
      continue;
    }
    c.cornerMeters[i][1] = x;
    c.cornerMeters[i][2] = y;
    // With northings of 4000000 and then 4100000, southEdge stays at 4000000 and northEdge moves
    // up to 4100000. A single usable corner gives an extent of no width or height.
    c.westEdge = projlib::MinOf(c.westEdge, x);
    c.southEdge = projlib::MinOf(c.southEdge, y);
    c.eastEdge = projlib::MaxOf(c.eastEdge, x);
    c.northEdge = projlib::MaxOf(c.northEdge, y);
    ++inExtent;
  }
  return inExtent;
}

// Corners count from 1, as in ComputeMapExtent. A refused corner still gets a line, so the
// position of a line tells which corner it belongs to.
void ShowCorners(console::Console& console, const exporter::MapCorners& corners,
                 std::vector<std::string>* kept) {
  exporter::ConsoleMessages lines(console, kept);
  std::string line;
  for (int i = 1; i <= kCornerCount; ++i) {
    if (!corners.cornerProjected[i]) {
      lines.Line(kCornerNotProjected);
      continue;
    }
    const format::FieldValue values[] = {
        format::FieldValue::Real(corners.cornerMeters[i][1]),
        format::FieldValue::Real(corners.cornerMeters[i][2]),
    };
    line.clear();
    format::FormatTemplate(line, kCornerTemplate, values,
                           format::Overflow::kMarked);
    lines.Line(line);
  }
}

void ShowNoCornerProjected(console::Console& console) {
  console.WriteLine(kNoCornerProjected);
  console.WriteLine(kReturningForReentry);
}

// For an output file, not being found is the good case: the name is free, and nothing is shown.
// Any other code is shown to the operator, and kRetry is set only after a key is pressed, so the
// probe does not run again before the cause can be put right.
void OutputProbeTrap(RunState& run, std::int16_t code) {
  if (code == files::kFileNotFound) {
    run.errorFlag = kNotOpened;
    return;
  }
  console::Console& console = run.console;
  console.Locate(kFileMessageRow, 1);
  console.Write(kProbeErrorBefore);
  console.NextPrintZone();
  console.Write(format::PlainNumber(static_cast<double>(code)));
  console.NextPrintZone();
  console.Write(kProbeErrorAfter);
  console.Locate(kFileQuestionRow, 1);
  console.Write(kHitKeyToRetry);
  console::WaitForKey(console, kHitKeyToRetry);
  run.errorFlag = kRetry;
}

// Every failure gets the same two lines whatever its code, and there is no retry from here:
// kNotOpened leaves the next step to the caller.
void ProjectionFileTrap(RunState& run, std::int16_t /*code*/) {
  run.console.WriteLine(kProjectionOpenFailed);
  run.console.WriteLine(kReturningForReentry);
  run.errorFlag = kNotOpened;
}

// Opening for reading serves as the test for an existing file, since it does not change the
// contents.
bool CreateOutputFile(RunState& run, const std::string& fileName, int channel) {
  files::Channels& channels = run.channels;
  console::Console& console = run.console;
  do {
    // Has to be reset for each try: the handlers set only the other two values, so after one
    // failure a successful open would still read kRetry and the loop would go on.
    run.errorFlag = kOpened;
    ErrorTrap(run, OutputProbeTrap,
              [&] { channels.OpenForReading(channel, fileName); });
  } while (run.errorFlag == kRetry);

  if (run.errorFlag == kOpened) {
    // The probe's own channel is freed before the question, so the file is not held open when it
    // is deleted.
    channels.Close(channel);
    console.Locate(kFileMessageRow, 1);
    console.Write(kFileExistsBefore);
    console.Write(fileName);
    console.Write(kFileExistsAfter);
    console.Locate(kFileQuestionRow, 1);
    const std::string answer =
        console::AskText(console, kContinuePrompt, /*lineEndAfter=*/false);
    // An empty answer, or one beginning with N (N, NO, n), keeps the file.
    if (answer.empty() || answer.front() == 'N' || answer.front() == 'n') {
      // Closes the database's channels too, not just this one, so the run cannot go on after a
      // false return.
      channels.CloseAll();
      return false;
    }
    // Reached with any other answer, so "Y" and "X" both replace the file.
    channels.Delete(fileName);
  }
  // Both paths meet here. After a replacement the channel has already been closed above, so this
  // close must be harmless on a closed channel.
  channels.Close(channel);
  channels.OpenForWriting(channel, fileName);
  return true;
}

}  // namespace quintaro::driver
