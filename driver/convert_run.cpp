// One database converted with no dialogue: the checks before anything is
// read, the steps of a cycle of the dialogue with the answers given
// beforehand, and the files staged and renamed into place.
#include "driver/convert_run.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "driver/console_report.h"
#include "driver/convert_texts.h"
#include "driver/map_extent.h"
#include "driver/open_database.h"
#include "driver/parameter_file.h"
#include "driver/run_report.h"
#include "driver/run_state.h"
#include "driver/staged_output.h"
#include "driver/texts.h"
#include "export/grass_files.h"
#include "files/failures.h"
#include "files/folder_listing.h"
#include "files/folder_read.h"
#include "mapdb/database_files.h"
#include "projlib/parameters.h"

namespace quintaro::driver {
namespace {

using namespace convert_texts;

// A console with no operator: the screen model alone, nothing shown and
// nothing read. A key wait passes at once, as a pressed key would (after
// the report of an invalid projection code); a question would find the
// input ended, and none is asked.
class NoOperatorConsole final : public console::Console {
 public:
  std::optional<std::string> ReadLine(bool /*lineEndAfter*/) override { return std::nullopt; }
  bool WaitKey() override { return true; }
  void Pause(int /*milliseconds*/) override {}
  bool LiveProgress() const override { return false; }
};

void Say(std::FILE* err, const std::string& text) {
  std::fprintf(err, "%.*s%s\n", static_cast<int>(kLineStart.size()), kLineStart.data(),
               text.c_str());
}

int Stop(std::FILE* err, int status, const std::string& text) {
  Say(err, text);
  return status;
}

// The database that `given` names: NAME itself, or NAME when it names
// one of the database's files by its extension (C01.NDX, c01.lsf, as a
// shell's glob gives them), unless the folder holds a database of the whole
// name (C01.NDX.NDX).
std::string DatabaseNamed(const std::string& given) {
  const files::PathInFolder at = files::SplitPath(given);
  const std::optional<mapdb::DatabaseFile> file = mapdb::DatabaseFileOf(at.name);
  if (!file) return given;
  files::PosixFolder folder(at.folder);
  const mapdb::NameLookup whole =
      mapdb::FindName(folder, at.name + std::string(mapdb::kIndexExtension));
  if (whole.found != mapdb::NameLookup::Found::kNone) return given;
  const std::size_t extension = *file == mapdb::DatabaseFile::kIndex
                                    ? mapdb::kIndexExtension.size()
                                    : mapdb::kCoordinateExtension.size();
  return given.substr(0, given.size() - extension);
}

std::string ExistingLine(const std::vector<std::string>& existing) {
  std::string line;
  for (const std::string& path : existing) {
    if (!line.empty()) line += kAnd;
    line += path;
  }
  return line + std::string(existing.size() == 1 ? kOutputExists : kOutputsExist);
}

// Writes what the run shows; false when standard output failed.
bool Show(std::FILE* out, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) std::fprintf(out, "%s\n", line.c_str());
  return std::fflush(out) == 0 && std::ferror(out) == 0;
}

bool ShowReport(std::FILE* out, const RunReport& report) {
  report.Print(out);
  return std::ferror(out) == 0;
}

// The conversion once the answers are taken; throws the failures of the
// files and of the parameter file.
int Convert(const ConvertRequest& request, RunState& run, StagedOutput& staged,
            exporter::GrassFiles& output, std::FILE* out, std::FILE* err) {
  const std::string& name = request.databaseName;
  console::Console& console = run.console;
  OpenedDatabase opened =
      OpenDatabase(run.channels, console, name, run.indexSource, run.coordinateSource,
                   UntoldKind{.ask = false, .given = request.kind});
  switch (opened.outcome) {
    case OpenOutcome::kOpened: break;
    case OpenOutcome::kMissing:
      return Stop(err, kConvertFailed, opened.missingFile + ": " +
                                           files::FailureText(files::kFileNotFound));
    case OpenOutcome::kAmbiguous:
      return Stop(err, kConvertFailed, opened.missingFile + std::string(kTwoFilesMatch) +
                                           opened.firstMatch + std::string(kTwoFilesAnd) + opened.secondMatch);
    case OpenOutcome::kUnreadable:
      run.report.Begin(name).Unreadable(opened.problem);
      if (!ShowReport(out, run.report)) {
        return Stop(err, kConvertFailed, std::string(kStandardOutput));
      }
      return Stop(err, kConvertFailed,
                  name + ": " + std::string(HeaderProblemText(opened.problem)));
    case OpenOutcome::kKindUntold:
      return Stop(err, kConvertRefused, name + std::string(kNoKind));
  }
  run.database.emplace(std::move(*opened.database));
  DatabaseReport& report = run.report.Begin(name);

  const bool geodetic = run.database->Kind() == mapdb::DatabaseKind::kGeodetic;
  if (geodetic) {
    if (!request.parameterFile) {
      return Stop(err, kConvertRefused, name + std::string(kNoParameters));
    }
    run.projectionFileName = *request.parameterFile;
    run.channels.OpenForReading(kProjectionChannel, run.projectionFileName);
    ReadProjectionParameters(run.channels, kProjectionChannel, run.projection.Parameters(),
                             console);
  } else if (request.parameterFile) {
    Say(err, name + std::string(kParametersNotUsed) + *request.parameterFile);
  }
  run.projection.Reset();
  run.corners.storedCorner = run.database->Header().storedCorner;
  const int cornersInExtent = ComputeMapExtent(run);
  ShowCorners(console, run.corners, &report.lines);
  if (geodetic && cornersInExtent == 0) {
    report.lines.emplace_back(texts::kNoCornerProjected);
    if (!Show(out, report.lines)) return Stop(err, kConvertFailed, std::string(kStandardOutput));
    return Stop(err, kConvertFailed, name + std::string(kNoCorner) + run.projectionFileName);
  }

  staged.RemoveLeftovers();
  staged.Create();
  output.WriteDigitHeader(request.answers.digit, run.corners);
  output.WriteSiteHeader(request.answers.site);
  ConvertItemsOnConsole(run, output, report);
  staged.Commit(request.replace);
  run.channels.CloseAll();

  if (!ShowReport(out, run.report)) return Stop(err, kConvertFailed, std::string(kStandardOutput));
  return report.Damaged() ? kConvertDamaged : kConvertClean;
}

}  // namespace

int RunConversion(const ConvertRequest& given, files::Channels& channels, std::FILE* out,
                  std::FILE* err) {
  ConvertRequest request = given;
  request.databaseName = DatabaseNamed(given.databaseName);
  NoOperatorConsole console;
  RunState run(console, channels);
  run.databaseName = request.databaseName;

  // The files go beside the database, as the dialogue's do, or into the
  // output folder, named after the database.
  const files::PathInFolder at = files::SplitPath(request.databaseName);
  std::string folder = at.folder;
  if (request.outputFolder) {
    folder = *request.outputFolder;
    if (!files::IsFolder(folder)) return Stop(err, kConvertRefused, folder + std::string(kNotAFolder));
    if (folder.back() != '/') folder += '/';
  }
  exporter::GrassFiles output(channels);
  StagedOutput staged(channels, output, folder, at.name);
  if (!request.replace) {
    const std::vector<std::string> existing = staged.Existing();
    if (!existing.empty()) return Stop(err, kConvertRefused, ExistingLine(existing));
  }

  try {
    return Convert(request, run, staged, output, out, err);
  } catch (const files::FileFailure& failure) {
    staged.Abandon();
    try {
      channels.CloseAll();
    } catch (const files::FileFailure&) {
      // The database's files were only read; the failure to tell is this one.
    }
    // A file that appeared under an output's name while the conversion ran.
    if (failure.operation == files::Operation::kRename &&
        failure.code == files::kFileAlreadyExists) {
      return Stop(err, kConvertRefused, ExistingLine({failure.fileName}));
    }
    return Stop(err, kConvertFailed, files::DescribeFailure(failure));
  } catch (const projlib::ParameterFileFailure& failure) {
    return Stop(err, kConvertFailed,
                failure.fileName + ": " + failure.text + std::string(kWhileReading) + failure.item);
  }
}

int ConvertCommand(std::span<char* const> args) {
  const ParsedConvert parsed = ParseConvertArguments(args);
  if (!parsed.request) {
    Say(stderr, parsed.error);
    if (parsed.showUsage) std::fwrite(kUsage.data(), 1, kUsage.size(), stderr);
    return kConvertRefused;
  }
  files::Channels channels;
  return RunConversion(*parsed.request, channels, stdout, stderr);
}

}  // namespace quintaro::driver
