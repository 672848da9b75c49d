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
#include "mapdb/mapdb.h"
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

// The database header: the item count and the four stored corners.
void ReadHeaderAndCorners(RunState& run) {
  const mapdb::DatabaseHeader header =
      mapdb::ReadDatabaseHeader(run.channels, run.databaseKind);
  run.itemCount = header.itemCount;
  for (int i = 1; i <= kCornerCount; ++i) {
    for (int k = 1; k <= kCornerValues; ++k) {
      run.corners.storedCorner[i][k] = header.storedCorner[i][k];
    }
  }
}

// One database, from its name to the closed files. Returns an exit status
// when the run ends inside the cycle.
std::optional<int> ConvertOneDatabase(RunState& run) {
  console::Console& console = run.console;
  console.Clear();
  std::optional<char> kind;
  do {
    run.databaseName = AskDatabaseName(console);
    if (run.databaseName.empty()) return kExitNormal;
    kind = OpenDatabase(run.channels, console, run.databaseName);
  } while (!kind);
  run.databaseKind = *kind;

  // The parameters, the header and the corners. When the parameters of a
  // geodetic database project not one of its corners, the map has no
  // extent: the parameter file is asked for again, and the next one starts
  // from a fresh set-up, with the header and the corners read anew.
  const bool geodetic = run.databaseKind == mapdb::kGeodetic;
  for (;;) {
    if (geodetic) ReadProjectionFile(run);
    // Every database, and every parameter file, gets a fresh set-up.
    run.previousProjectionCode = 0;
    ReadHeaderAndCorners(run);
    const int cornersInExtent = ComputeMapExtent(run);
    ShowCorners(console, run.corners);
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

  exporter::ConsoleMessages messages(console);
  exporter::Conversion conversion{
      run.channels,          console,   run.databaseKind, run.itemCount,
      run.parameters,        run.previousProjectionCode,  run.setup,
      messages,              run.points,
  };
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

}  // namespace

int RunConverter(console::Console& console, files::Channels& channels) {
  RunState run(console, channels);
  try {
    ShowTitleScreen(console);
    for (;;) {
      if (const std::optional<int> status = ConvertOneDatabase(run)) {
        return *status;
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

}  // namespace quintaro::driver
