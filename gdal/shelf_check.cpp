// The check of a shelf's database through VSI.
#include "gdal/shelf_check.h"

#include <cerrno>

#include "cpl_port.h"
#include "cpl_vsi.h"
#include "files/byte_source.h"
#include "files/channel_source.h"
#include "files/channels.h"
#include "files/failures.h"

namespace quintaro::gdal {

namespace {

// A file of the database, read through VSI; a failure is thrown as the file
// layer's, under the file's name in the report.
class ThrowingSource final : public files::ByteSource {
 public:
  ThrowingSource(std::string path, std::string name)
      : path_(std::move(path)), name_(std::move(name)) {}
  ~ThrowingSource() override {
    if (file_ != nullptr) VSIFCloseL(file_);
  }
  ThrowingSource(const ThrowingSource&) = delete;
  ThrowingSource& operator=(const ThrowingSource&) = delete;

  void Open() {
    errno = 0;
    file_ = VSIFOpenL(path_.c_str(), "rb");
    if (file_ == nullptr) Fail(files::Operation::kOpen);
  }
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

  std::string path_;
  std::string name_;
  VSILFILE* file_ = nullptr;
};

class VsiCheckedFiles final : public mapdb::CheckedFiles {
 public:
  VsiCheckedFiles(ThrowingSource& index, ThrowingSource& coordinates)
      : index_(index), coordinates_(coordinates) {}
  void Open() override {
    index_.Open();
    coordinates_.Open();
  }
  files::ByteSource& Index() override { return index_; }
  files::ByteSource& Coordinates() override { return coordinates_; }

 private:
  ThrowingSource& index_;
  ThrowingSource& coordinates_;
};

// The files of a database on the file system, on the channels that --check
// reads them on: the same opens and reads, the same failures.
class ChannelCheckedFiles final : public mapdb::CheckedFiles {
 public:
  static constexpr int kIndexChannel = 2;
  static constexpr int kCoordinateChannel = 3;

  ChannelCheckedFiles(const std::string& indexPath, const std::string& coordinatePath)
      : indexPath_(indexPath), coordinatePath_(coordinatePath) {}
  void Open() override {
    channels_.OpenRandom(kIndexChannel, indexPath_);
    channels_.OpenRandom(kCoordinateChannel, coordinatePath_);
  }
  files::ByteSource& Index() override { return index_; }
  files::ByteSource& Coordinates() override { return coordinates_; }

 private:
  const std::string& indexPath_;
  const std::string& coordinatePath_;
  files::Channels channels_;
  files::ChannelSource index_{channels_, kIndexChannel};
  files::ChannelSource coordinates_{channels_, kCoordinateChannel};
};

// A path of GDAL's virtual file systems (/vsizip/, /vsimem/, ...), which
// only VSI reads.
bool Virtual(const std::string& path) { return STARTS_WITH(path.c_str(), "/vsi"); }

}  // namespace

mapdb::CheckReport CheckShelfDatabase(const std::string& database,
                                      const std::string& indexPath,
                                      const std::string& coordinatePath,
                                      const std::string& indexName,
                                      const std::string& coordinateName,
                                      std::optional<mapdb::DatabaseKind> givenKind) {
  if (Virtual(indexPath) || Virtual(coordinatePath)) {
    ThrowingSource index(indexPath, indexName);
    ThrowingSource coordinates(coordinatePath, coordinateName);
    VsiCheckedFiles files(index, coordinates);
    return mapdb::CheckDatabase(database, indexName, coordinateName, files, givenKind);
  }
  ChannelCheckedFiles files(indexPath, coordinatePath);
  mapdb::CheckReport report =
      mapdb::CheckDatabase(database, indexName, coordinateName, files, givenKind);
  // The channels name a file by its path; the report by its name in the shelf.
  if (report.failure.fileName == indexPath) report.failure.fileName = indexName;
  if (report.failure.fileName == coordinatePath) report.failure.fileName = coordinateName;
  return report;
}

}  // namespace quintaro::gdal
