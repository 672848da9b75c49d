// Checking one database: its files, its header, its items.
#include "app/database_check.h"

#include <filesystem>
#include <stdexcept>
#include <utility>

#include "app/texts.h"
#include "files/channel_source.h"
#include "files/folder_read.h"
#include "format/upper.h"
#include "mapdb/check.h"
#include "mapdb/database.h"

namespace quintaro::app {

namespace {

// The channels each database is read on.
constexpr int kIndexChannel = 2;
constexpr int kCoordinateChannel = 3;

// The reason for a file that cannot be opened or read.
std::string FailureReason(const files::FileFailure& failure) {
  // A folder opens but holds no records: say what it is.
  if (failure.operation == files::Operation::kOpen &&
      failure.code == files::kPathFileAccessError && files::IsFolder(failure.fileName)) {
    return failure.fileName + std::string(kCheckIsAFolder);
  }
  std::string text = files::FailureText(failure.code);
  if (text.empty()) text = "error " + std::to_string(failure.code);
  return failure.fileName + std::string(kCheckCannot) + files::OperationName(failure.operation) +
         ": " + text;
}

// Closes both channels on the way out (read-only files: nothing is lost).
class ClosedAfter {
 public:
  explicit ClosedAfter(files::Channels& channels) : channels_(channels) {}
  ~ClosedAfter() {
    for (const int channel : {kIndexChannel, kCoordinateChannel}) {
      try {
        channels_.Close(channel);
      } catch (const files::FileFailure&) {
      }
    }
  }
  ClosedAfter(const ClosedAfter&) = delete;
  ClosedAfter& operator=(const ClosedAfter&) = delete;

 private:
  files::Channels& channels_;
};

std::string AmbiguousReason(const mapdb::NameLookup& lookup, bool index,
                            const std::string& database) {
  return lookup.first + std::string(kCheckBoth) + lookup.second +
         std::string(index ? kCheckBothIndex : kCheckBothCoordinates) + database +
         std::string(kCheckOnlyCase);
}

}  // namespace

const char* StatusName(CheckStatus status) {
  switch (status) {
    case CheckStatus::kClean: return kCheckCleanStatus;
    case CheckStatus::kDamaged: return kCheckDamagedStatus;
    case CheckStatus::kAmbiguous: return kCheckAmbiguousStatus;
    case CheckStatus::kUnreadable: break;
  }
  return kCheckUnreadableStatus;
}

bool DatabaseChecker::Seen(const std::string& key) {
  return !seenNames_.insert(std::filesystem::path(key).lexically_normal().string()).second;
}

void DatabaseChecker::Open(int channel, const std::string& path,
                           std::optional<std::size_t> entry) {
  if (folderFd_ == AT_FDCWD || path.size() <= folder_.size() ||
      path.compare(0, folder_.size(), folder_) != 0) {
    return channels_.OpenRandom(channel, path);
  }
  const files::OpenPlace place{folderFd_, path.c_str() + folder_.size()};
  const std::optional<files::FileIdentity> file =
      listed_ != nullptr && entry ? listed_->At(*entry) : std::nullopt;
  if (file) return channels_.OpenRandomListed(channel, path, place, *file);
  channels_.OpenRandom(channel, path, place);
}

std::optional<CheckResult> DatabaseChecker::Check(const std::string& folder, int folderFd,
                                                  const files::ListedFiles* listed,
                                                  const mapdb::DatabaseInFolder& database) {
  folder_ = folder;
  folderFd_ = folderFd;
  listed_ = listed;
  CheckResult r;
  r.database = folder + database.name;
  r.parameters = database.parameters;
  if (database.index.Exists()) r.location = database.index.path;
  if (database.coordinates.Exists()) r.coordinateLocation = database.coordinates.path;

  const bool indexUnclear = database.index.found == mapdb::NameLookup::Found::kSeveral;
  if (indexUnclear || database.coordinates.found == mapdb::NameLookup::Found::kSeveral) {
    const mapdb::NameLookup& unclear = indexUnclear ? database.index : database.coordinates;
    if (Seen(folder + format::UpperAscii(database.name))) return std::nullopt;
    r.status = CheckStatus::kAmbiguous;
    r.reason = AmbiguousReason(unclear, indexUnclear, r.database);
    return r;
  }

  const ClosedAfter closed(channels_);
  try {
    try {
      Open(kIndexChannel, database.index.path, database.indexEntry);
    } catch (const files::FileFailure&) {
      if (Seen(folder + format::UpperAscii(database.name))) return std::nullopt;
      throw;
    }
    const files::FileStatus& opened = channels_.OpenedStatus(kIndexChannel);
    if (!seenFiles_.insert({opened.device, opened.inode}).second) return std::nullopt;
    r.ndxBytes = opened.size;
    ReadDatabase(r, database);
  } catch (const files::FileFailure& failure) {
    r.status = CheckStatus::kUnreadable;
    r.reason = FailureReason(failure);
  }

  if (options_.sha256) {
    try {
      if (!digest_) digest_.emplace();
      if (channels_.IsOpen(kIndexChannel)) r.ndxSha256 = digest_->Sha256(channels_, kIndexChannel);
      if (channels_.IsOpen(kCoordinateChannel)) {
        r.lsfSha256 = digest_->Sha256(channels_, kCoordinateChannel);
      }
    } catch (const files::FileFailure& failure) {
      if (r.status != CheckStatus::kUnreadable) r.reason = FailureReason(failure);
      r.status = CheckStatus::kUnreadable;
    } catch (const std::runtime_error&) {
      if (r.status != CheckStatus::kUnreadable) r.reason = r.database + std::string(kCheckNoDigest);
      r.status = CheckStatus::kUnreadable;
    }
  }
  return r;
}

void DatabaseChecker::ReadDatabase(CheckResult& r, const mapdb::DatabaseInFolder& database) {
  r.status = CheckStatus::kUnreadable;
  // The paths the files were found under, or looked for under when one is
  // missing (its open names it).
  const std::string& indexPath = database.index.path;
  const std::string& coordinatePath = database.coordinates.path;
  files::ChannelSource index(channels_, kIndexChannel);
  files::ChannelSource coordinates(channels_, kCoordinateChannel);
  const auto unreadable = [&](const std::string& path, std::string_view why) {
    r.reason = path + ": " + std::string(why);
  };

  // Both files are opened first, so that the sizes of both are known
  // whatever the index holds; a coordinate file that does not open is
  // reported once the index has said what it could.
  std::optional<files::FileFailure> coordinatesFailed;
  try {
    Open(kCoordinateChannel, coordinatePath, database.coordinateEntry);
    r.lsfBytes = channels_.OpenedStatus(kCoordinateChannel).size;
  } catch (const files::FileFailure& failure) {
    coordinatesFailed = failure;
  }

  mapdb::Opened<mapdb::DatabaseIndex> indexRead = mapdb::ReadIndexHeader(index, coordinates);
  if (indexRead.status != mapdb::HeaderStatus::kRead) {
    return indexRead.status == mapdb::HeaderStatus::kIndexEndsBeforeHeader
               ? unreadable(indexPath, kCheckIndexEndsBeforeHeader)
               : unreadable(indexPath, kCheckReadFailed);
  }
  const mapdb::IndexHeader header = indexRead.next->Header();
  r.headerItems = header.itemCount;
  r.kind = header.Kind() ? header.Kind() : options_.kind;
  if (!r.kind) return unreadable(indexPath, kCheckNoKind);

  if (coordinatesFailed) throw *coordinatesFailed;
  mapdb::Opened<mapdb::Database> read = std::move(*indexRead.next).ReadHeader(*r.kind);
  if (read.status != mapdb::HeaderStatus::kRead) {
    return read.status == mapdb::HeaderStatus::kCoordinatesEndBeforeCorners
               ? unreadable(coordinatePath, kCheckCoordinatesEndBeforeCorners)
               : unreadable(coordinatePath, kCheckReadFailed);
  }
  r.title = read.next->Header().title;
  r.corners = read.next->Header().storedCorner;

  mapdb::CheckRequest request;
  request.listDamaged = options_.items;
  request.judgePoints = options_.points;
  mapdb::DatabaseCheck check = mapdb::CheckItems(*read.next, request);
  if (check.failed) return unreadable(coordinatePath, kCheckReadFailed);
  r.status = check.Damaged() ? CheckStatus::kDamaged : CheckStatus::kClean;
  r.items = std::move(check);
}

}  // namespace quintaro::app
