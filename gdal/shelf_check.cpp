// The check of a shelf's database, on the channels or through VSI.
#include "gdal/shelf_check.h"

#include <fcntl.h>

#include <cerrno>
#include <memory>

#include "cpl_port.h"
#include "cpl_vsi.h"
#include "files/byte_source.h"
#include "files/channel_source.h"
#include "files/channels.h"
#include "files/failures.h"
#include "files/folder_read.h"

namespace quintaro::gdal {

namespace {

constexpr int kIndexChannel = 2;
constexpr int kCoordinateChannel = 3;

bool Virtual(const std::string& path) { return STARTS_WITH(path.c_str(), "/vsi"); }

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
// file of a folder held open by its entry in it.
class ChannelSources final : public mapdb::CheckSources {
 public:
  ChannelSources(const std::string& shelf, const std::string& folder, int folderFd)
      : paths_(shelf), folder_(folder), folderFd_(folderFd) {}
  ~ChannelSources() override {
    for (const int channel : {kIndexChannel, kCoordinateChannel}) {
      try {
        channels_.Close(channel);
      } catch (const files::FileFailure&) {
      }
    }
  }

  void OpenIndex(const std::string& path) override { Open(kIndexChannel, path, index_); }
  void OpenCoordinates(const std::string& path) override {
    Open(kCoordinateChannel, path, coordinates_);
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
  void Open(int channel, const std::string& path, NamedSource& source) {
    source.Name(path);
    if (folderFd_ != AT_FDCWD && path.compare(0, folder_.size(), folder_) == 0) {
      // The file named by its path in the shelf, opened in its folder.
      channels_.OpenRandom(channel, path, {folderFd_, path.c_str() + folder_.size()});
      return;
    }
    try {
      channels_.OpenRandom(channel, paths_.PathOf(path));
    } catch (const files::FileFailure& failure) {
      Renamed(failure, path);
    }
  }

  ShelfPaths paths_;
  const std::string& folder_;
  int folderFd_;
  files::Channels channels_;
  files::ChannelSource indexChannel_{channels_, kIndexChannel};
  files::ChannelSource coordinateChannel_{channels_, kCoordinateChannel};
  NamedSource index_{indexChannel_};
  NamedSource coordinates_{coordinateChannel_};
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
    VSIStatBufL st;
    return VSIStatL(paths_.PathOf(path).c_str(), &st) == 0 && VSI_ISDIR(st.st_mode);
  }

 private:
  ShelfPaths paths_;
  VsiSource index_;
  VsiSource coordinates_;
};

}  // namespace

int HeldFolders::Descriptor(const std::string& folder) {
  if (Virtual(shelf_)) return AT_FDCWD;
  if (!held_ || folder != folder_) {
    held_.reset();
    folder_ = folder;
    const std::string path = folder.empty() ? shelf_ : shelf_ + "/" + folder;
    held_ = std::make_unique<files::HeldFolder>(path);
  }
  return held_->Descriptor();
}

mapdb::CheckResult CheckShelfDatabase(mapdb::DatabaseChecks& checks, HeldFolders& held,
                                      const std::string& shelf,
                                      const mapdb::ShelfDatabase& database) {
  std::unique_ptr<mapdb::CheckSources> sources;
  if (Virtual(shelf)) {
    sources = std::make_unique<VsiSources>(shelf);
  } else {
    sources = std::make_unique<ChannelSources>(shelf, database.folder,
                                               held.Descriptor(database.folder));
  }
  std::optional<mapdb::CheckResult> result = checks.Check(database.folder, database.found, *sources);
  if (result) return *result;
  // Checked under another name of the shelf: that name's files in a
  // folder, which only a listing that repeats a name gives.
  mapdb::CheckResult r;
  r.database = database.Name();
  r.reason = r.database + ": listed twice";
  return r;
}

}  // namespace quintaro::gdal
