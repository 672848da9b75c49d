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
// open opened by its entry in it.
class DatabaseChecker::ChannelSources final : public mapdb::CheckSources {
 public:
  ChannelSources(files::Channels& channels, const std::string& folder, int folderFd)
      : channels_(channels), folder_(folder), folderFd_(folderFd) {}

  void OpenIndex(const std::string& path) override {
    channels_.OpenRandom(kIndexChannel, path, PlaceOf(path));
  }
  void OpenCoordinates(const std::string& path) override {
    channels_.OpenRandom(kCoordinateChannel, path, PlaceOf(path));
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
  // Where the file at `path` is opened: its entry in the folder held open,
  // when it is one.
  files::OpenPlace PlaceOf(const std::string& path) const {
    if (folderFd_ == AT_FDCWD || path.size() <= folder_.size() ||
        path.compare(0, folder_.size(), folder_) != 0) {
      return {};
    }
    return {folderFd_, path.c_str() + folder_.size()};
  }

  files::Channels& channels_;
  const std::string& folder_;
  int folderFd_;
  files::ChannelSource index_{channels_, kIndexChannel};
  files::ChannelSource coordinates_{channels_, kCoordinateChannel};
};

DatabaseChecker::DatabaseChecker(const CheckOptions& options)
    : options_(options), checks_(Asked(options)) {}

std::optional<CheckResult> DatabaseChecker::Check(const std::string& folder, int folderFd,
                                                  const mapdb::DatabaseInFolder& database) {
  const ClosedAfter closed(channels_);
  ChannelSources sources(channels_, folder, folderFd);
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
