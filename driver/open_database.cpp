// Opening a DORVA database on its channels, with the kind question.
#include "driver/open_database.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <utility>

#include "console/answers.h"
#include "driver/run_report.h"
#include "driver/texts.h"
#include "files/folder_listing.h"
#include "format/upper.h"
#include "mapdb/database_files.h"
#include "mapdb/records.h"

namespace quintaro::driver {

namespace {

// Takes a typed database name through a fixed series of checks and ends with either a database
// read over two open channels or an outcome that says why not. OpenDatabase looks up both names,
// opens the index, settles the kind, and only then opens the coordinates and reads the rest.
// Guards close the channels on the early ways out, and are released once both headers are read.
// Missing counts only a path that does not exist; a stat that fails for another reason is left to
// the open that follows, which reports it.
bool Missing(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) != 0 && errno == ENOENT;
}

// Repeats until an answer of exactly one character names a kind. An empty or longer answer is
// refused without being looked up, and the answer is put in upper case first, so the operator may
// type either case.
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
  // Runs on the early returns of OpenDatabase as well as on exceptions. A failure to close is
  // dropped, since an exception leaving a destructor would end the program.
  ~CloseOnExit() {
    if (armed_) {
      try {
        channels_.Close(channel_);
      } catch (const files::FileFailure&) {
      }
    }
  }
  // A copy would close the same channel a second time.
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

// The outcomes for a missing, ambiguous or unreadable database write their own messages;
// kKindUntold writes nothing, so telling the operator is left to the caller.
OpenedDatabase OpenDatabase(files::Channels& channels, console::Console& console,
                            const std::string& databaseName, files::ByteSource& index,
                            files::ByteSource& coordinates, const UntoldKind& untold) {
  // Shown and looked for as typed; the file actually opened may differ in
  // case, and a name not found is opened as typed (which says it is missing).
  const std::string indexName = databaseName + std::string(mapdb::kIndexExtension);
  const std::string coordinateName = databaseName + std::string(mapdb::kCoordinateExtension);
  const files::PathInFolder at = files::SplitPath(databaseName);
  files::PosixFolder folder(at.folder);
  // The path references below point into this result, so it has to live as long as they are used.
  const mapdb::DatabaseFileLookup found = mapdb::FindDatabaseFiles(folder, at.name);
  const std::string& indexPath = found.index.path;
  const std::string& coordinatePath = found.coordinates.path;

  auto notFound = [&](const std::string& name) {
    console.WriteLine(std::string(texts::kNotFound) + name);
    OpenedDatabase missing;
    missing.outcome = OpenOutcome::kMissing;
    missing.missingFile = name;
    return missing;
  };
  auto unreadable = [&](mapdb::HeaderStatus problem) {
    ShowUnreadable(console, problem);
    OpenedDatabase unread;
    unread.outcome = OpenOutcome::kUnreadable;
    unread.problem = problem;
    return unread;
  };

  auto ambiguous = [&](const std::string& name, const mapdb::NameLookup& lookup) {
    console.WriteLine(std::string(texts::kTwoFilesMatch) + name + ": " + lookup.first +
                      std::string(texts::kTwoFilesAnd) + lookup.second);
    OpenedDatabase several;
    several.outcome = OpenOutcome::kAmbiguous;
    several.missingFile = name;
    several.firstMatch = lookup.first;
    several.secondMatch = lookup.second;
    return several;
  };
  using Found = mapdb::NameLookup::Found;
  // Tested before any channel is opened, so there is nothing to close. When both names are
  // ambiguous, only the index is reported.
  if (found.index.found == Found::kSeveral) return ambiguous(indexName, found.index);
  if (found.coordinates.found == Found::kSeveral) {
    return ambiguous(coordinateName, found.coordinates);
  }

  try {
    channels.OpenRandom(kIndexChannel, indexPath);
  } catch (const files::FileFailure& failure) {
    // A file that is not there is an ordinary outcome; other failures go on to the caller as
    // exceptions.
    if (failure.code == files::kFileNotFound) return notFound(indexName);
    throw;
  }
  // Made only after the open has succeeded, so it never closes a channel that this call failed to
  // open.
  CloseOnExit closeIndex(channels, kIndexChannel);
  // Told before the kind question, which would be wasted on a half database.
  if (Missing(coordinatePath)) return notFound(coordinateName);

  // Channel 3 is not open yet at this call; the coordinate file is opened only when the kind is
  // known.
  mapdb::Opened<mapdb::DatabaseIndex> indexRead = mapdb::ReadIndexHeader(index, coordinates);
  if (indexRead.status != mapdb::HeaderStatus::kRead) return unreadable(indexRead.status);
  // The kind in the index wins, and `untold` is used only when there is none. With ask false and
  // no kind given, `told` stays empty: the result is kKindUntold and the guard closes channel 2.
  std::optional<mapdb::DatabaseKind> told = indexRead.next->Header().Kind();
  if (!told) told = untold.ask ? AskKind(console) : untold.given;
  if (!told) {
    OpenedDatabase untoldKind;
    untoldKind.outcome = OpenOutcome::kKindUntold;
    return untoldKind;
  }
  const mapdb::DatabaseKind kind = *told;

  try {
    channels.OpenRandom(kCoordinateChannel, coordinatePath);
  } catch (const files::FileFailure& failure) {
    // The file can still vanish between the test above and this open, for instance while the
    // operator answers the kind question, so the same outcome is given here.
    if (failure.code == files::kFileNotFound) return notFound(coordinateName);
    throw;
  }
  CloseOnExit closeCoordinates(channels, kCoordinateChannel);
  // The index model is moved from and gives way to the full database, so indexRead.next is not to
  // be used after this.
  mapdb::Opened<mapdb::Database> read = std::move(*indexRead.next).ReadHeader(kind);
  if (read.status != mapdb::HeaderStatus::kRead) return unreadable(read.status);

  // From here the channels stay open for the returned database, and closing them is up to the
  // caller.
  closeIndex.Release();
  closeCoordinates.Release();
  OpenedDatabase opened;
  opened.outcome = OpenOutcome::kOpened;
  opened.database.emplace(std::move(*read.next));
  return opened;
}

}  // namespace quintaro::driver
