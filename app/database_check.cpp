// Checking one database on the program's channels.
#include "app/database_check.h"

#include <stdexcept>
#include <utility>

#include "app/texts.h"
#include "files/channel_source.h"
#include "files/folder_read.h"

namespace quintaro::app {

namespace {

// The channels each database is read on.
constexpr int kIndexChannel = 2;
constexpr int kCoordinateChannel = 3;

mapdb::CheckAsked Asked(const CheckOptions& options) {
  mapdb::CheckAsked asked;
  asked.items.listDamaged = options.items;
  asked.items.judgePoints = options.points;
  asked.kind = options.kind;
  asked.kindHint = kCheckKindHint;
  return asked;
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

}  // namespace

// The files of one database on the channels, a file of the folder held
// open opened by its entry in it, without fstat(2) when the folder's
// listing gives it as a regular file.
class DatabaseChecker::ChannelSources final : public mapdb::CheckSources {
 public:
  ChannelSources(files::Channels& channels, const std::string& folder, int folderFd,
                 const files::ListedFiles* listed, const mapdb::DatabaseInFolder& database)
      : channels_(channels),
        folder_(folder),
        folderFd_(folderFd),
        listed_(listed),
        database_(database) {}

  void OpenIndex(const std::string& path) override {
    Open(kIndexChannel, path, database_.indexEntry);
  }
  void OpenCoordinates(const std::string& path) override {
    Open(kCoordinateChannel, path, database_.coordinateEntry);
  }
  std::uint64_t IndexBytes() override { return channels_.OpenedStatus(kIndexChannel).size; }
  std::uint64_t CoordinateBytes() override {
    return channels_.OpenedStatus(kCoordinateChannel).size;
  }
  std::optional<Identity> IndexIdentity() override {
    const files::FileStatus& opened = channels_.OpenedStatus(kIndexChannel);
    return Identity{opened.device, opened.inode};
  }
  files::ByteSource& Index() override { return index_; }
  files::ByteSource& Coordinates() override { return coordinates_; }
  bool IsFolder(const std::string& path) override { return files::IsFolder(path); }

 private:
  // Opens the file at `path` on `channel`: as its entry in the folder held
  // open when it is one, without fstat(2) when the listing tells what the
  // database's entry `entry` is.
  void Open(int channel, const std::string& path, std::optional<std::size_t> entry) {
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

  files::Channels& channels_;
  const std::string& folder_;
  int folderFd_;
  const files::ListedFiles* listed_;
  const mapdb::DatabaseInFolder& database_;
  files::ChannelSource index_{channels_, kIndexChannel};
  files::ChannelSource coordinates_{channels_, kCoordinateChannel};
};

DatabaseChecker::DatabaseChecker(const CheckOptions& options)
    : options_(options), checks_(Asked(options)) {}

std::optional<CheckResult> DatabaseChecker::Check(const std::string& folder, int folderFd,
                                                  const files::ListedFiles* listed,
                                                  const mapdb::DatabaseInFolder& database) {
  const ClosedAfter closed(channels_);
  ChannelSources sources(channels_, folder, folderFd, listed, database);
  std::optional<CheckResult> r = checks_.Check(folder, database, sources);
  if (!r || !options_.sha256 || r->status == CheckStatus::kAmbiguous) return r;
  try {
    if (!digest_) digest_.emplace();
    if (channels_.IsOpen(kIndexChannel)) r->ndxSha256 = digest_->Sha256(channels_, kIndexChannel);
    if (channels_.IsOpen(kCoordinateChannel)) {
      r->lsfSha256 = digest_->Sha256(channels_, kCoordinateChannel);
    }
  } catch (const files::FileFailure& failure) {
    if (r->status != CheckStatus::kUnreadable) {
      r->reason = mapdb::FailureReason(failure, files::IsFolder(failure.fileName));
    }
    r->status = CheckStatus::kUnreadable;
  } catch (const std::runtime_error&) {
    if (r->status != CheckStatus::kUnreadable) r->reason = r->database + std::string(kCheckNoDigest);
    r->status = CheckStatus::kUnreadable;
  }
  return r;
}

}  // namespace quintaro::app
