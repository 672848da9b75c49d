// Opening a DORVA database on its channels, with the kind question.
#include "driver/open_database.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "console/answers.h"
#include "driver/run_report.h"
#include "driver/texts.h"
#include "format/upper.h"
#include "mapdb/records.h"

namespace quintaro::driver {

namespace {

constexpr const char* kIndexExtension = ".NDX";
constexpr const char* kCoordinateExtension = ".LSF";

bool Missing(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) != 0 && errno == ENOENT;
}

mapdb::DatabaseKind AskKind(console::Console& console) {
  for (;;) {
    console.LineEnd();
    const std::string answer = format::UpperAscii(console::AskText(console, texts::kKindPrompt));
    if (answer.size() == 1) {
      if (const auto kind = mapdb::KindFromLetter(answer[0])) return *kind;
    }
    console.WriteLine(texts::kInvalidKind);
  }
}

// Closes `channel` if an exception leaves the scope before Release().
class CloseOnExit {
 public:
  CloseOnExit(files::Channels& channels, int channel) : channels_(channels), channel_(channel) {}
  ~CloseOnExit() {
    if (armed_) {
      try {
        channels_.Close(channel_);
      } catch (const files::FileFailure&) {
      }
    }
  }
  CloseOnExit(const CloseOnExit&) = delete;
  CloseOnExit& operator=(const CloseOnExit&) = delete;
  void Release() { armed_ = false; }

 private:
  files::Channels& channels_;
  int channel_;
  bool armed_ = true;
};

}  // namespace

void ShowUnreadable(console::Console& console, mapdb::HeaderStatus problem) {
  console.WriteLine(HeaderProblemText(problem));
  console.WriteLine(texts::kReturningForReentry);
}

OpenedDatabase OpenDatabase(files::Channels& channels, console::Console& console,
                            const std::string& databaseName, mapdb::Database& database) {
  // Shown and looked for as typed; the file actually opened may differ in case.
  const std::string indexName = databaseName + kIndexExtension;
  const std::string coordinateName = databaseName + kCoordinateExtension;
  const std::string indexPath = files::ResolveIgnoringCase(indexName);
  const std::string coordinatePath = files::ResolveIgnoringCase(coordinateName);

  OpenedDatabase opened;
  auto notFound = [&](const std::string& name) {
    console.WriteLine(std::string(texts::kNotFound) + name);
    opened.outcome = OpenOutcome::kMissing;
    return opened;
  };
  auto unreadable = [&](mapdb::HeaderStatus problem) {
    ShowUnreadable(console, problem);
    opened.outcome = OpenOutcome::kUnreadable;
    opened.problem = problem;
    return opened;
  };

  try {
    channels.OpenRandom(kIndexChannel, indexPath);
  } catch (const files::FileFailure& failure) {
    if (failure.code == files::kFileNotFound) return notFound(indexName);
    throw;
  }
  CloseOnExit closeIndex(channels, kIndexChannel);
  // Told before the kind question, which would be wasted on a half database.
  if (Missing(coordinatePath)) return notFound(coordinateName);

  mapdb::IndexHeader header;
  const mapdb::HeaderStatus indexStatus = database.ReadIndexHeader(header);
  if (indexStatus != mapdb::HeaderStatus::kRead) return unreadable(indexStatus);
  const mapdb::DatabaseKind kind = header.Kind() ? *header.Kind() : AskKind(console);

  try {
    channels.OpenRandom(kCoordinateChannel, coordinatePath);
  } catch (const files::FileFailure& failure) {
    if (failure.code == files::kFileNotFound) return notFound(coordinateName);
    throw;
  }
  CloseOnExit closeCoordinates(channels, kCoordinateChannel);
  mapdb::DatabaseHeader full;
  const mapdb::HeaderStatus status = database.ReadHeader(kind, full);
  if (status != mapdb::HeaderStatus::kRead) return unreadable(status);

  closeIndex.Release();
  closeCoordinates.Release();
  opened.outcome = OpenOutcome::kOpened;
  opened.kind = kind;
  return opened;
}

}  // namespace quintaro::driver
