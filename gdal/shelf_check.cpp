// The check of a shelf's database, on the channels or through VSI.
#include "gdal/shelf_check.h"

#include <fcntl.h>

#include <cerrno>
#include <memory>
#include <utility>

#include "cpl_port.h"
#include "cpl_vsi.h"
#include "files/byte_source.h"
#include "files/channel_source.h"
#include "files/channels.h"
#include "files/failures.h"
#include "files/folder_read.h"
#include "gdal/vsi_folder.h"

namespace quintaro::gdal {

namespace {

constexpr int kIndexChannel = 2;
constexpr int kCoordinateChannel = 3;
constexpr int kParameterChannel = 4;

// A failure of a file under its name in the shelf: the channels name the
// file by the path they opened.
[[noreturn]] void Renamed(files::FileFailure failure, const std::string& name) {
  failure.fileName = name;
  throw failure;
}

// A source whose failures name its file relative to the shelf.
class NamedSource final : public files::ByteSource {
 public:
  explicit NamedSource(files::ByteSource& source) : source_(source) {}
  void Name(const std::string& name) { name_ = name; }
  std::optional<std::uint64_t> Size() override {
    try {
      return source_.Size();
    } catch (const files::FileFailure& failure) {
      Renamed(failure, name_);
    }
  }
  std::optional<std::size_t> Read(std::uint64_t offset, std::span<std::uint8_t> out) override {
    try {
      return source_.Read(offset, out);
    } catch (const files::FileFailure& failure) {
      Renamed(failure, name_);
    }
  }

 private:
  files::ByteSource& source_;
  std::string name_;
};

// A file through VSI, its failures thrown as the file layer's.
class VsiSource final : public files::ByteSource {
 public:
  VsiSource() = default;
  ~VsiSource() override {
    if (file_ != nullptr) VSIFCloseL(file_);
  }
  VsiSource(const VsiSource&) = delete;
  VsiSource& operator=(const VsiSource&) = delete;

  void Open(const std::string& path, const std::string& name) {
    path_ = path;
    name_ = name;
    errno = 0;
    file_ = VSIFOpenL(path.c_str(), "rb");
    if (file_ == nullptr) Fail(files::Operation::kOpen);
    if (VSIFSeekL(file_, 0, SEEK_END) != 0) Fail(files::Operation::kRead);
    size_ = VSIFTellL(file_);
  }
  std::uint64_t OpenedSize() const { return size_; }
  std::optional<std::uint64_t> Size() override {
    if (VSIFSeekL(file_, 0, SEEK_END) != 0) Fail(files::Operation::kRead);
    return VSIFTellL(file_);
  }
  std::optional<std::size_t> Read(std::uint64_t offset, std::span<std::uint8_t> out) override {
    if (VSIFSeekL(file_, offset, SEEK_SET) != 0) Fail(files::Operation::kRead);
    return VSIFReadL(out.data(), 1, out.size(), file_);
  }

 private:
  // The system's reason when it gave one; a virtual file system that gives
  // none: not found when the name is not there, else an I/O error.
  [[noreturn]] void Fail(files::Operation operation) const {
    int err = errno;
    if (err == 0) {
      VSIStatBufL st;
      err = VSIStatExL(path_.c_str(), &st, VSI_STAT_EXISTS_FLAG) != 0 ? ENOENT : EIO;
    }
    files::FailErrno(err, name_, operation);
  }

  VSILFILE* file_ = nullptr;
  std::string path_;
  std::string name_;
  std::uint64_t size_ = 0;
};

// The paths of a database's files: `relative` to the shelf, opened at the
// shelf's path.
class ShelfPaths {
 public:
  explicit ShelfPaths(const std::string& shelf) : shelf_(shelf) {}
  std::string PathOf(const std::string& relative) const {
    return shelf_.empty() ? relative : shelf_ + "/" + relative;
  }

 private:
  const std::string& shelf_;
};

// A database of the file system on the channels, as --check reads it: a
// file of a folder held open by its entry in it, without fstat(2) when the
// listing tells what it is.
class ChannelSources final : public mapdb::CheckSources {
 public:
  ChannelSources(files::Channels& channels, const std::string& shelf,
                 const mapdb::ShelfDatabase& database, int folderFd,
                 const files::ListedFiles* listed)
      : channels_(channels),
        paths_(shelf),
        database_(database),
        folderFd_(folderFd),
        listed_(listed) {}
  ~ChannelSources() override {
    for (const int channel : {kIndexChannel, kCoordinateChannel}) {
      try {
        channels_.Close(channel);
      } catch (const files::FileFailure&) {
      }
    }
  }
  ChannelSources(const ChannelSources&) = delete;
  ChannelSources& operator=(const ChannelSources&) = delete;

  void OpenIndex(const std::string& path) override {
    Open(kIndexChannel, path, database_.indexEntry, index_);
  }
  void OpenCoordinates(const std::string& path) override {
    Open(kCoordinateChannel, path, database_.coordinateEntry, coordinates_);
  }
  std::uint64_t IndexBytes() override { return channels_.OpenedStatus(kIndexChannel).size; }
  std::uint64_t CoordinateBytes() override {
    return channels_.OpenedStatus(kCoordinateChannel).size;
  }
  std::optional<Identity> IndexIdentity() override {
    // Each member of the shelf is a feature of its catalog, whatever other
    // name its files have.
    return std::nullopt;
  }
  files::ByteSource& Index() override { return index_; }
  files::ByteSource& Coordinates() override { return coordinates_; }
  bool IsFolder(const std::string& path) override {
    return files::IsFolder(paths_.PathOf(path));
  }

 private:
  // Opens the file at `path` (relative to the shelf) on `channel`: as its
  // entry in the folder held open when it is one, without fstat(2) when
  // the listing tells what the listing's entry `entry` is.
  void Open(int channel, const std::string& path, std::optional<std::size_t> entry,
            NamedSource& source) {
    source.Name(path);
    const std::string& folder = database_.folder;
    if (folderFd_ != AT_FDCWD && path.size() > folder.size() &&
        path.compare(0, folder.size(), folder) == 0) {
      // The file named by its path in the shelf, opened in its folder.
      const files::OpenPlace place{folderFd_, path.c_str() + folder.size()};
      const std::optional<files::FileIdentity> file =
          listed_ != nullptr && entry ? listed_->At(*entry) : std::nullopt;
      if (file) return channels_.OpenRandomListed(channel, path, place, *file);
      return channels_.OpenRandom(channel, path, place);
    }
    try {
      channels_.OpenRandom(channel, paths_.PathOf(path));
    } catch (const files::FileFailure& failure) {
      Renamed(failure, path);
    }
  }

  files::Channels& channels_;
  ShelfPaths paths_;
  const mapdb::ShelfDatabase& database_;
  int folderFd_;
  const files::ListedFiles* listed_;
  files::ChannelSource indexChannel_{channels_, kIndexChannel};
  files::ChannelSource coordinateChannel_{channels_, kCoordinateChannel};
  NamedSource index_{indexChannel_};
  NamedSource coordinates_{coordinateChannel_};
};

// A parameter file open for random reading on a channel, read a block at
// a time from its start.
class ChannelParameterSource final : public projlib::ParameterSource {
 public:
  ChannelParameterSource(files::Channels& channels, std::string name)
      : channels_(channels), name_(std::move(name)) {}

  int ReadByte() override {
    if (next_ == have_) {
      if (atEnd_) return -1;
      try {
        have_ = channels_.ReadAt(kParameterChannel, offset_, block_);
      } catch (const files::FileFailure&) {
        have_ = 0;
      }
      offset_ += have_;
      next_ = 0;
      if (have_ == 0) {
        atEnd_ = true;
        return -1;
      }
    }
    return block_[next_++];
  }
  const std::string& Name() const override { return name_; }

 private:
  // A parameter file is a few lines; a file that never ends an item is cut
  // off by the item reader's own limit.
  static constexpr std::size_t kBlockSize = 4096;

  files::Channels& channels_;
  std::string name_;
  std::uint8_t block_[kBlockSize] = {};
  std::uint64_t offset_ = 0;
  std::size_t have_ = 0;
  std::size_t next_ = 0;
  bool atEnd_ = false;
};

// A database of GDAL's virtual file systems, through VSI.
class VsiSources final : public mapdb::CheckSources {
 public:
  explicit VsiSources(const std::string& shelf) : paths_(shelf) {}

  void OpenIndex(const std::string& path) override { index_.Open(paths_.PathOf(path), path); }
  void OpenCoordinates(const std::string& path) override {
    coordinates_.Open(paths_.PathOf(path), path);
  }
  std::uint64_t IndexBytes() override { return index_.OpenedSize(); }
  std::uint64_t CoordinateBytes() override { return coordinates_.OpenedSize(); }
  std::optional<Identity> IndexIdentity() override { return std::nullopt; }
  files::ByteSource& Index() override { return index_; }
  files::ByteSource& Coordinates() override { return coordinates_; }
  bool IsFolder(const std::string& path) override {
    return IsVsiFolder(paths_.PathOf(path));
  }

 private:
  ShelfPaths paths_;
  VsiSource index_;
  VsiSource coordinates_;
};

}  // namespace

bool ShelfOnFileSystem(const std::string& path) { return !STARTS_WITH(path.c_str(), "/vsi"); }

ShelfChecks::ShelfChecks(std::string shelf, mapdb::CheckAsked asked,
                         std::vector<std::uint64_t> fileInodes)
    : shelf_(std::move(shelf)),
      onFileSystem_(ShelfOnFileSystem(shelf_)),
      checks_(asked),
      fileInodes_(std::move(fileInodes)) {}

ShelfChecks::~ShelfChecks() = default;

void ShelfChecks::Hold(const std::string& folder) {
  if (folder_ == folder) return;
  listed_.reset();
  held_.reset();
  folder_ = folder;
  const std::string path = folder.empty() ? shelf_ : shelf_ + "/" + folder;
  held_ = std::make_unique<files::HeldFolder>(path);
  // The inode numbers of the whole listing: a database's entries are its
  // places in it (mapdb::ShelfDatabase::indexEntry).
  listed_ = std::make_unique<files::ListedFiles>(fileInodes_, held_->Descriptor());
}

bool ShelfChecks::ReadParameters(const mapdb::ShelfDatabase& database, const std::string& path,
                                 const std::function<void(projlib::ParameterSource&)>& read) {
  if (!onFileSystem_ || !database.found.parameters || !database.parametersEntry) return false;
  const std::string& relative = *database.found.parameters;
  const std::string& folder = database.folder;
  if (relative.size() <= folder.size() || relative.compare(0, folder.size(), folder) != 0) {
    return false;
  }
  Hold(folder);
  const std::optional<files::FileIdentity> file = listed_->At(*database.parametersEntry);
  if (held_->Descriptor() == AT_FDCWD || !file) return false;
  try {
    channels_.OpenRandomListed(kParameterChannel, relative,
                               {held_->Descriptor(), relative.c_str() + folder.size()}, *file);
  } catch (const files::FileFailure&) {
    return false;
  }
  ChannelParameterSource source(channels_, path);
  try {
    read(source);
  } catch (...) {
    try {
      channels_.Close(kParameterChannel);
    } catch (const files::FileFailure&) {
    }
    throw;
  }
  try {
    channels_.Close(kParameterChannel);
  } catch (const files::FileFailure&) {
  }
  return true;
}

mapdb::CheckResult ShelfChecks::Check(const mapdb::ShelfDatabase& database) {
  std::optional<mapdb::CheckResult> result;
  if (onFileSystem_) {
    Hold(database.folder);
    ChannelSources sources(channels_, shelf_, database, held_->Descriptor(), listed_.get());
    result = checks_.Check(database.folder, database.found, sources);
  } else {
    VsiSources sources(shelf_);
    result = checks_.Check(database.folder, database.found, sources);
  }
  if (result) return *result;
  // Checked under another name of the shelf: that name's files in a
  // folder, which only a listing that repeats a name gives.
  mapdb::CheckResult r;
  r.database = database.Name();
  r.reason = r.database + ": listed twice";
  return r;
}

}  // namespace quintaro::gdal
