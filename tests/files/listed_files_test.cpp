// What a folder's listing tells of its regular files in place of fstat(2):
// the inode numbers of ReadFolder, the identities of ListedFiles, and the
// channel opened on a listed file, whose first read tells its size.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/channels.h"
#include "files/folder_read.h"
#include "files/listed_files.h"
#include "files/random_reader.h"
#include "tests/files/channel_fixtures.h"
#include "tests/support/temp_dir.h"

namespace quintaro::files {
namespace {

using fixtures::FailureOf;
using fixtures::Pattern;
using fixtures::ReadAtAsString;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

FileIdentity StatIdentity(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// A folder held open for the test.
class OpenFolder {
 public:
  explicit OpenFolder(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY)) {}
  ~OpenFolder() { ::close(fd_); }
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

TEST(ListedFiles, RegularFilesByTheirListedIdentityNothingElse) {
  TempDir dir;
  WriteFileBytes(dir / "MAP.NDX", "x");
  WriteFileBytes(dir / "MAP.LSF", "yy");
  ASSERT_EQ(::link((dir / "MAP.NDX").c_str(), (dir / "HARD.NDX").c_str()), 0);
  ASSERT_TRUE(std::filesystem::create_directory(dir / "FOLD.NDX"));
  std::filesystem::create_symlink("MAP.NDX", dir / "LINK.NDX");
  ASSERT_EQ(::mkfifo((dir / "FIFO.NDX").c_str(), 0644), 0);
  const FolderRead read = ReadFolder(dir.Path());
  ASSERT_TRUE(read.listed);
  ASSERT_EQ(read.fileInodes.size(), read.names.size());

  const OpenFolder folder(dir.Path());
  const ListedFiles listed(read.fileInodes, folder.fd());
  const bool told = ListingsGiveFileIdentity(folder.fd());
  for (std::size_t i = 0; i < read.names.size(); ++i) {
    const std::string& name = read.names[i];
    SCOPED_TRACE(name);
    const bool regular = name == "MAP.NDX" || name == "MAP.LSF" || name == "HARD.NDX";
    // The listing's inode number of a regular file is the one stat gives.
    EXPECT_EQ(read.fileInodes[i], regular ? StatIdentity(dir / name).inode : 0u);
    const std::optional<FileIdentity> identity = listed.At(i);
    ASSERT_EQ(identity.has_value(), told && regular);
    if (identity) {
      EXPECT_EQ(identity->device, StatIdentity(dir / name).device);
      EXPECT_EQ(identity->inode, StatIdentity(dir / name).inode);
    }
  }
  EXPECT_FALSE(listed.At(read.names.size()));
  // Without a folder held open nothing is told.
  EXPECT_FALSE(ListingsGiveFileIdentity(AT_FDCWD));
  EXPECT_FALSE(ListedFiles(read.fileInodes, AT_FDCWD).At(0));
}

// A listed file opens with no fstat: its first read gives its size (short
// files) and serves its first read; a file as long as that read, or longer,
// is asked its size; the identity is the listing's.
TEST(RandomChannel, ListedFileSizeFromItsFirstRead) {
  TempDir dir;
  const OpenFolder folder(dir.Path());
  const FileIdentity listed{7, 42};  // as a listing might give it
  const std::size_t first = RandomReader::kFirstBytes;
  for (const std::size_t size : {std::size_t{0}, std::size_t{80}, first - 1, first, first + 100}) {
    SCOPED_TRACE(size);
    const std::string path = dir / "R.DAT";
    const std::string bytes = Pattern(size);
    WriteFileBytes(path, bytes);
    Channels channels;
    channels.OpenRandomListed(2, path, {folder.fd(), "R.DAT"}, listed);
    const FileStatus status = channels.OpenedStatus(2);
    EXPECT_EQ(status.size, size);
    const bool asked = size >= first;  // fstat(2): its identity
    EXPECT_EQ(status.inode, asked ? StatIdentity(path).inode : listed.inode);
    EXPECT_EQ(status.device, asked ? StatIdentity(path).device : listed.device);
    EXPECT_EQ(channels.FileSize(2), size);
    // Every read as from the file: the first (from the bytes read at the
    // open), and those after it.
    EXPECT_EQ(ReadAtAsString(channels, 2, 0, size + 16), bytes);
    EXPECT_EQ(ReadAtAsString(channels, 2, 0, 16), bytes.substr(0, 16));
    EXPECT_EQ(ReadAtAsString(channels, 2, size / 2, size), bytes.substr(size / 2));
    EXPECT_EQ(ReadAtAsString(channels, 2, size, 16), "");
    channels.Close(2);
  }
}

// Only the first read comes from the bytes read at the open: a read after
// it sees the file as it stands, and so does one that reaches beyond them.
TEST(RandomChannel, ListedFileReadsAfterTheFirstGoToTheFile) {
  TempDir dir;
  const OpenFolder folder(dir.Path());
  const std::string path = dir / "R.DAT";
  const std::string bytes = Pattern(100);
  WriteFileBytes(path, bytes);
  Channels channels;
  channels.OpenRandomListed(1, path, {folder.fd(), "R.DAT"}, {1, 2});
  ASSERT_EQ(::truncate(path.c_str(), 50), 0);
  EXPECT_EQ(ReadAtAsString(channels, 1, 10, 20), bytes.substr(10, 20));  // read at the open
  EXPECT_EQ(ReadAtAsString(channels, 1, 10, 60), bytes.substr(10, 40));  // the file now
  EXPECT_EQ(channels.FileSize(1), 100u);  // the first time: the open's
  EXPECT_EQ(channels.FileSize(1), 50u);
  EXPECT_EQ(channels.OpenedStatus(1).size, 100u);

  // A first read beyond the bytes read at the open goes to the file.
  const std::string big = Pattern(RandomReader::kFirstBytes + 10);
  WriteFileBytes(path, big);
  channels.OpenRandomListed(2, path, {folder.fd(), "R.DAT"}, {1, 2});
  EXPECT_EQ(ReadAtAsString(channels, 2, 8, RandomReader::kFirstBytes),
            big.substr(8, RandomReader::kFirstBytes));
  channels.CloseAll();
}

// An entry listed as a regular file that is not one when it opens (it was
// replaced after the listing) fails the open as any other open does.
TEST(RandomChannel, ListedEntryThatIsNoRegularFileFailsTheOpen) {
  TempDir dir;
  const OpenFolder folder(dir.Path());
  ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  for (const char* name : {"folder", "fifo", "missing"}) {
    SCOPED_TRACE(name);
    Channels channels;
    const std::string path = dir / name;
    const FileFailure failure =
        FailureOf([&] { channels.OpenRandomListed(2, path, {folder.fd(), name}, {1, 2}); });
    EXPECT_EQ(failure.code, std::string(name) == "missing" ? kFileNotFound : kPathFileAccessError);
    EXPECT_EQ(failure.fileName, path);
    EXPECT_EQ(failure.operation, Operation::kOpen);
    EXPECT_FALSE(channels.IsOpen(2));
  }
}

// The fault hook sees the open and every read of a listed file, the first
// one too, and fails them as it fails any other.
TEST(RandomChannel, ListedFileOpenAndFirstReadGoToTheFaultHook) {
  TempDir dir;
  const OpenFolder folder(dir.Path());
  const std::string path = dir / "R.DAT";
  WriteFileBytes(path, Pattern(100));
  for (const Operation failing : {Operation::kOpen, Operation::kRead}) {
    std::vector<Operation> seen;
    Channels channels;
    channels.SetFaultHook([&](Operation op, int, const std::string&, std::uint64_t) -> int16_t {
      seen.push_back(op);
      return op == failing ? kDeviceIoError : 0;
    });
    const FileFailure failure = FailureOf([&] {
      channels.OpenRandomListed(3, path, {folder.fd(), "R.DAT"}, {1, 2});
      ReadAtAsString(channels, 3, 0, 100);
    });
    EXPECT_EQ(failure.code, kDeviceIoError);
    EXPECT_EQ(failure.operation, failing);
    EXPECT_EQ(seen.back(), failing);
  }
}

}  // namespace
}  // namespace quintaro::files
