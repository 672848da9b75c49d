// The run: the title once, then one cycle per database until the operator
// answers the database prompt with nothing, and the ways out of a run.
#include "driver/driver.h"

#include <cstdio>
#include <optional>
#include <string>

#include "console/answers.h"
#include "console/terminal.h"
#include "driver/open_database.h"
#include "driver/parameter_file.h"
#include "driver/steps.h"
#include "export/export.h"
#include "mapdb/records.h"
#include "projlib/parameters.h"

namespace quintaro::driver {
namespace {

// The output files of a database, in the order they are created.
struct OutputFile {
  std::string_view extension;
  int channel;
};
constexpr OutputFile kOutputFiles[] = {
    {".DIG", exporter::kDigitChannel},
    {".ATT", exporter::kAttributeChannel},
    {".SIT", exporter::kSiteChannel},
};

const char* OperationVerb(files::Operation operation) {
  switch (operation) {
    case files::Operation::kOpen: return "OPENING";
    case files::Operation::kRead: return "READING";
    case files::Operation::kWrite: return "WRITING";
    case files::Operation::kClose: return "CLOSING";
    case files::Operation::kDelete: return "DELETING";
  }
  return "USING";
}

// The database prompt; the end of the input here is an empty answer.
std::string AskDatabaseName(console::Console& console) {
  try {
    return console::AskText(console, kDatabasePrompt);
  } catch (const console::InputEnded&) {
    return {};
  }
}

// Steps 9 and 10 of a cycle for a geodetic database: the parameter file,
// asked for until it opens, then read (which closes it).
void ReadProjectionFile(RunState& run) {
  do {
    run.errorFlag = kOpened;
    run.projectionFileName = console::AskText(run.console, kProjectionPrompt);
    ErrorTrap(run, ProjectionFileTrap, [&] {
      run.channels.OpenForReading(kProjectionChannel, run.projectionFileName);
    });
  } while (run.errorFlag == kNotOpened);
  const int row = run.console.Screen().Row();
  const int column = run.console.Screen().Column();
  ReadProjectionParameters(run.channels, kProjectionChannel,
                           run.parameters, run.console);
  // The invalid-code report waits on the status row; the lines that follow
  // (the projection's messages, the corners) go back under the prompt
  // rather than into the status row, where they would be cut off.
  if (run.console.Screen().Row() == console::kStatusRow) {
    run.console.Locate(row, column);
  }
}

// The database header: the item count and the four stored corners, read
// again for every parameter file. false when a file no longer holds them
// (it shrank since it was opened): the reason has been shown.
bool ReadHeaderAndCorners(RunState& run) {
  mapdb::DatabaseHeader header;
  const mapdb::HeaderStatus status = run.database->ReadHeader(run.databaseKind, header);
  if (status != mapdb::HeaderStatus::kRead) {
    ShowUnreadable(run.console, status);
    run.report.Current()->unreadable = true;
    return false;
  }
  run.itemCount = header.itemCount;
  for (int i = 1; i <= kCornerCount; ++i) {
    for (int k = 1; k <= kCornerValues; ++k) {
      run.corners.storedCorner[i][k] = header.storedCorner[i][k];
    }
  }
  return true;
}

// Asks for database names until one opens. false when the run is to end
// (an empty name).
bool OpenNextDatabase(RunState& run) {
  for (;;) {
    run.databaseName = AskDatabaseName(run.console);
    if (run.databaseName.empty()) return false;
    run.database.emplace(run.indexSource, run.coordinateSource);
    const OpenedDatabase opened =
        OpenDatabase(run.channels, run.console, run.databaseName, *run.database);
    if (opened.outcome == OpenOutcome::kOpened) {
      run.databaseKind = opened.kind;
      run.report.Begin(run.databaseName);
      return true;
    }
    if (opened.outcome == OpenOutcome::kUnreadable) {
      DatabaseReport& report = run.report.Begin(run.databaseName);
      report.unreadable = true;
      report.lines.emplace_back(HeaderProblemText(opened.problem));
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
  const bool geodetic = run.databaseKind == mapdb::kGeodetic;
  for (;;) {
    if (geodetic) ReadProjectionFile(run);
    // Every database, and every parameter file, gets a fresh set-up.
    run.previousProjectionCode = 0;
    if (!ReadHeaderAndCorners(run)) {
      run.channels.CloseAll();
      return std::nullopt;
    }
    report.lines.clear();
    const int cornersInExtent = ComputeMapExtent(run);
    ShowCorners(console, run.corners, &report.lines);
    if (!geodetic || cornersInExtent > 0) break;
    ShowNoCornerProjected(console);
  }

  for (const OutputFile& file : kOutputFiles) {
    const std::string fileName = run.databaseName + std::string(file.extension);
    if (!CreateOutputFile(run, fileName, file.channel)) return kExitNormal;
  }

  const exporter::DigitHeader digitHeader = exporter::AskDigitHeader(console);
  exporter::WriteDigitHeader(run.channels, digitHeader, run.corners);
  const exporter::SiteHeader siteHeader = exporter::AskSiteHeader(console);
  exporter::WriteSiteHeader(run.channels, siteHeader);

  exporter::ConsoleMessages messages(console, &report.lines);
  exporter::Conversion conversion{
      run.channels,   *run.database,  console,
      run.databaseKind, run.itemCount, run.parameters,
      run.previousProjectionCode, run.setup, messages,
      run.points,     report.figures,
  };
  report.converted = true;
  exporter::ConvertItems(conversion);

  run.channels.CloseAll();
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
  console.Write(kHitKeyToReturn);
  console.Flush();
  CloseQuietly(run.channels);
  console.WaitKey();
  return kExitFileFailure;
}

int StopOnFileFailure(RunState& run, const files::FileFailure& failure) {
  std::string what = files::FailureText(failure.code);
  if (what.empty()) what = "ERROR " + std::to_string(failure.code);
  const std::string where = std::string("WHILE ") +
                            OperationVerb(failure.operation) + " " +
                            failure.fileName;
  return StopOnFailure(run, what, where);
}

int StopOnParameterFailure(RunState& run,
                           const projlib::ParameterFileFailure& failure) {
  const std::string where =
      "WHILE READING " + failure.item + " FROM " + failure.fileName;
  return StopOnFailure(run, failure.text, where);
}

int StopOnInputEnded(RunState& run, const console::InputEnded& ended) {
  CloseQuietly(run.channels);
  console::RestoreTerminal();
  std::fprintf(stderr, "quintaro: the input ended at \"%s\"\n",
               ended.question.c_str());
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
