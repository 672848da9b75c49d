// The run: the title once, then one cycle per database until the operator
// answers the database prompt with nothing, and the ways out of a run.
#include "driver/driver.h"

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "console/answers.h"
#include "console/terminal.h"
#include "driver/console_report.h"
#include "driver/error_trap.h"
#include "driver/header_dialogues.h"
#include "driver/map_extent.h"
#include "driver/open_database.h"
#include "driver/output_files.h"
#include "driver/parameter_file.h"
#include "driver/run_state.h"
#include "driver/texts.h"
#include "driver/title_screen.h"
#include "export/grass_files.h"
#include "mapdb/records.h"
#include "projlib/parameters.h"

namespace quintaro::driver {
namespace {

std::string_view OperationVerb(files::Operation operation) {
  switch (operation) {
    case files::Operation::kOpen: return texts::kOpening;
    case files::Operation::kRead: return texts::kReading;
    case files::Operation::kWrite: return texts::kWriting;
    case files::Operation::kClose: return texts::kClosing;
    case files::Operation::kDelete: return texts::kDeleting;
    case files::Operation::kRename: return texts::kRenaming;
  }
  return texts::kUsing;
}

// The database prompt; the end of the input here is an empty answer.
std::string AskDatabaseName(console::Console& console) {
  try {
    return console::AskText(console, texts::kDatabasePrompt);
  } catch (const console::InputEnded&) {
    return {};
  }
}

// Steps 9 and 10 of a cycle for a geodetic database: the parameter file,
// asked for until it opens, then read (which closes it).
void ReadProjectionFile(RunState& run) {
  do {
    run.errorFlag = kOpened;
    run.projectionFileName = console::AskText(run.console, texts::kProjectionPrompt);
    ErrorTrap(run, ProjectionFileTrap, [&] {
      run.channels.OpenForReading(kProjectionChannel, run.projectionFileName);
    });
  } while (run.errorFlag == kNotOpened);
  const int row = run.console.Screen().Row();
  const int column = run.console.Screen().Column();
  ReadProjectionParameters(run.channels, kProjectionChannel,
                           run.projection.Parameters(), run.console);
  // The invalid-code report waits on the status row; the lines that follow
  // (the projection's messages, the corners) go back under the prompt
  // rather than into the status row, where they would be cut off.
  if (run.console.Screen().Row() == console::kStatusRow) {
    run.console.Locate(row, column);
  }
}

// The end of a database: line mode shows its summary line now (a terminal
// run writes them all when it ends, its screen having been cleared).
void EndDatabase(RunState& run) {
  if (run.console.LiveProgress()) return;
  // On a line of its own, also after an answer that ended none (an
  // overwrite declined).
  if (run.console.Screen().Column() != 1) run.console.LineEnd();
  run.console.WriteLine(RunReport::SummaryLine(*run.report.Current()));
}

// The database header: the item count and the four stored corners, read
// again for every parameter file. false when a file no longer holds them
// (it shrank since it was opened): the reason has been shown.
bool ReadHeaderAndCorners(RunState& run) {
  const mapdb::HeaderStatus status = run.database->RereadHeader();
  if (status != mapdb::HeaderStatus::kRead) {
    ShowUnreadable(run.console, status);
    run.report.Current()->Unreadable(status);
    return false;
  }
  run.corners.storedCorner = run.database->Header().storedCorner;
  return true;
}

// Asks for database names until one opens. false when the run is to end
// (an empty name).
bool OpenNextDatabase(RunState& run) {
  for (;;) {
    run.databaseName = AskDatabaseName(run.console);
    if (run.databaseName.empty()) return false;
    run.database.reset();
    OpenedDatabase opened = OpenDatabase(run.channels, run.console, run.databaseName,
                                         run.indexSource, run.coordinateSource);
    if (opened.outcome == OpenOutcome::kOpened) {
      run.database.emplace(std::move(*opened.database));
      run.report.Begin(run.databaseName);
      return true;
    }
    if (opened.outcome == OpenOutcome::kUnreadable) {
      run.report.Begin(run.databaseName).Unreadable(opened.problem);
      EndDatabase(run);
    }
  }
}

// One database, from its name to the closed files. Returns an exit status
// when the run ends inside the cycle.
std::optional<int> ConvertOneDatabase(RunState& run) {
  console::Console& console = run.console;
  console.Clear();
  if (!OpenNextDatabase(run)) return kExitNormal;
  DatabaseReport& report = *run.report.Current();

  // The parameters, the header and the corners. When the parameters of a
  // geodetic database project not one of its corners, the map has no
  // extent: the parameter file is asked for again, and the next one starts
  // from a fresh set-up, with the header and the corners read anew.
  const bool geodetic = run.database->Kind() == mapdb::DatabaseKind::kGeodetic;
  for (;;) {
    if (geodetic) ReadProjectionFile(run);
    // Every database, and every parameter file, gets a fresh set-up.
    run.projection.Reset();
    if (!ReadHeaderAndCorners(run)) {
      run.channels.CloseAll();
      EndDatabase(run);
      return std::nullopt;
    }
    report.lines.clear();
    const int cornersInExtent = ComputeMapExtent(run);
    ShowCorners(console, run.corners, &report.lines);
    if (!geodetic || cornersInExtent > 0) break;
    ShowNoCornerProjected(console);
  }

  // The output of the run: the GRASS text files.
  exporter::GrassFiles output(run.channels);
  if (!CreateOutputFiles(run, output)) {
    EndDatabase(run);
    return kExitNormal;
  }

  output.WriteDigitHeader(AskDigitHeader(console), run.corners);
  output.WriteSiteHeader(AskSiteHeader(console));

  ConvertItemsOnConsole(run, output, report);

  run.channels.CloseAll();
  EndDatabase(run);
  return std::nullopt;
}

// Closes every channel, ignoring failures: the run is ending on a failure
// already reported, or the input has ended.
void CloseQuietly(files::Channels& channels) {
  for (int channel = files::kFirstChannel; channel <= files::kLastChannel;
       ++channel) {
    try {
      channels.Close(channel);
    } catch (const files::FileFailure&) {
      // The file keeps what reached it; the first failure has been shown.
    }
  }
}

// The stop on a failure that nothing traps: what failed and where, then a
// key (or the end of the input).
int StopOnFailure(RunState& run, const std::string& what,
                  const std::string& where) {
  console::Console& console = run.console;
  // The report starts on a row of its own, above the status row.
  if (console.Screen().Row() == console::kStatusRow) {
    console.Locate(console::kLastScrollRow, 1);
    console.LineEnd();
  } else if (console.Screen().Column() != 1) {
    console.LineEnd();
  }
  console.WriteLine(what);
  console.WriteLine(where);
  console.Write(texts::kHitKeyToReturn);
  console.Flush();
  CloseQuietly(run.channels);
  console.WaitKey();
  return kExitFileFailure;
}

int StopOnFileFailure(RunState& run, const files::FileFailure& failure) {
  std::string what = files::FailureText(failure.code);
  if (what.empty()) what = std::string(texts::kErrorNumber) + std::to_string(failure.code);
  const std::string where = std::string(texts::kWhile) +
                            std::string(OperationVerb(failure.operation)) + " " +
                            failure.fileName;
  return StopOnFailure(run, what, where);
}

int StopOnParameterFailure(RunState& run,
                           const projlib::ParameterFileFailure& failure) {
  const std::string where = std::string(texts::kReadingItem) + failure.item +
                            std::string(texts::kFromFile) + failure.fileName;
  return StopOnFailure(run, failure.text, where);
}

int StopOnInputEnded(RunState& run, const console::InputEnded& ended) {
  CloseQuietly(run.channels);
  console::RestoreTerminal();
  std::fprintf(stderr, texts::kInputEndedFormat, ended.question.c_str());
  return kExitInputEnded;
}

int Run(RunState& run) {
  try {
    ShowTitleScreen(run.console);
    for (;;) {
      if (const std::optional<int> status = ConvertOneDatabase(run)) {
        // A run that met damage and nothing worse says so.
        return *status == kExitNormal && run.report.AnyDamage() ? kExitDamaged : *status;
      }
    }
  } catch (const files::FileFailure& failure) {
    return StopOnFileFailure(run, failure);
  } catch (const projlib::ParameterFileFailure& failure) {
    return StopOnParameterFailure(run, failure);
  } catch (const console::InputEnded& ended) {
    return StopOnInputEnded(run, ended);
  }
}

}  // namespace

int RunConverter(console::Console& console, files::Channels& channels, RunReport* report) {
  RunState run(console, channels);
  const int status = Run(run);
  if (report != nullptr) *report = run.report;
  return status;
}

}  // namespace quintaro::driver
